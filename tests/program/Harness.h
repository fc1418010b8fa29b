// Drives the real CSimulatorApp and CSimulatorDlg: runs the program's start-up with a test body
// inside the main dialog's modal loop, talks to it over real TCP, clicks its controls and
// confirms its message boxes the way a person would.
#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "TestClient.h"
#include "app/Kestro.h"
#include "res/resource.h"
#include "support/Frame.h"
#include "ui/KestroDlg.h"

class QWidget;

// The program's resources, plus a template for the probe windows of the tests.
constexpr UINT IDD_TEST_PROBE = 900;
void InstallTestResources();

// Frames as a client expects them, computed apart from the program's own checksum.
using wire::Frame;
using wire::kKeepAlive;

// The radio buttons of each sensor, by level.
inline constexpr int kShakeButtons[] = { IDC_SHAKE_NO, IDC_SHAKE_YES };
inline constexpr int kStrokeButtons[] = { IDC_STROKE_NO, IDC_STROKE_LOW, IDC_STROKE_MID, IDC_STROKE_STRONG };
inline constexpr int kPressButtons[] = { IDC_PRESS_NO, IDC_PRESS_LOW, IDC_PRESS_MID, IDC_PRESS_STRONG };

// What a person sees of a modal box.
struct SeenBox {
    std::string title;
    std::string text;
    int icon = 0; // QMessageBox::Icon
};

// Watches for modal boxes while it lives. Each new message box goes to the handler once; the
// default handler notes it and clicks OK. A handler may pump, talk TCP, even meet nested boxes.
class ModalWatcher {
public:
    // Returns TRUE when it took the widget (and closed it, or will).
    using Handler = std::function<bool(QWidget*)>;
    ModalWatcher();
    ~ModalWatcher();
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    std::vector<SeenBox> boxes;

    // Notes a message box in boxes and clicks its OK button.
    void NoteAndConfirm(QWidget* pBox);

private:
    void Check();
    QTimer m_timer;
    Handler m_handler;
    std::vector<QPointer<QWidget>> m_seen;
};

SeenBox Describe(QWidget* pBox);
// Clicks the push button labelled text in a dialog or message box.
bool ClickButton(QWidget* pDialog, const char* pszText);

// Test fixture: each test runs one program start-up and leaves theApp as it found it.
class ProgramTest : public testing::Test {
protected:
    void TearDown() override;

    // Runs theApp.InitInstance(); body runs inside the main dialog's modal loop once the window
    // is shown, and the dialog is ended after it (unless it has ended already).
    void RunProgram(const std::function<void()>& body);
    // The same start-up as InitInstance, but keeps the dialog's end code; body must end it.
    INT_PTR RunDialogForEndCode(const std::function<void()>& body);

    CSimulatorDlg& Dlg() { return *theApp.m_pDlg; }
    QWidget* Control(int nID);
    void Click(int nID);
    std::string PaneText();
    // Connects a client and waits until the program has accepted it as the one it serves.
    bool ConnectServed(TestClient& client);

    ModalWatcher watcher;
    bool m_bEnded = false;
};

// The records added to the pane since a snapshot of its text, top first, time stamps checked and
// cut off; an LF inside a record shows as a line of its own.
std::vector<std::string> NewPaneLines(const std::string& before, const std::string& after);
