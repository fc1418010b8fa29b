// Resource ids.
#pragma once

// Dialog templates.
constexpr unsigned IDD_ABOUTBOX = 100;
constexpr unsigned IDD_SIMULATOR_DIALOG = 102;

// Strings.
constexpr unsigned IDS_ABOUTBOX = 101;
constexpr unsigned IDS_NO_SERVER = 103;
constexpr unsigned IDS_CONNECTION_LOST = 107;
constexpr unsigned IDS_DEVICE_ID = 108;
constexpr unsigned IDS_DEVICE_VERSION = 109;
constexpr unsigned IDS_OK = 110;
constexpr unsigned IDS_ERR = 111;
constexpr unsigned IDS_NOT_IMPLEMENTED = 112;
constexpr unsigned IDS_ONE_INSTANCE = 113;
constexpr unsigned IDS_ONE_CLIENT = 118;
constexpr unsigned IDS_TITLE = 119;

// Icon.
constexpr unsigned IDI_SIMULATOR = 128;

// System-menu command.
constexpr unsigned IDM_ABOUTBOX = 0x0010;

// Controls of the main dialog.
constexpr int IDC_SHAKE_NO = 1000;
constexpr int IDC_SHAKE_YES = 1001;
constexpr int IDC_STROKE_NO = 1002;
constexpr int IDC_STROKE_LOW = 1003;
constexpr int IDC_STROKE_MID = 1004;
constexpr int IDC_SHAKE_GROUP = 1005;
constexpr int IDC_STROKE_GROUP = 1006;
constexpr int IDC_STROKE_STRONG = 1007;
constexpr int IDC_PRESS_GROUP = 1008;
constexpr int IDC_PRESS_NO = 1009;
constexpr int IDC_PRESS_LOW = 1010;
constexpr int IDC_PRESS_MID = 1011;
constexpr int IDC_PRESS_STRONG = 1012;
constexpr int IDC_SEND_STATUS = 1013;
constexpr int IDC_LOG_BUTTON = 1021;
constexpr int IDC_LOG = 1027;
