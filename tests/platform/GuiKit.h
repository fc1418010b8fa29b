// Shared by the window tests: small templates, strings and an icon of their own, and a script
// that drives modal windows the way a person would, from whatever loop is running.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <functional>
#include <vector>

#include "platform/Framework.h"

namespace guitest {

constexpr UINT IDD_PANEL = 200; // the sensor panel's shape: buttons, radio groups, a log pane
constexpr UINT IDD_SMALL = 201; // one button
constexpr UINT IDD_POPUP = 202; // a modal frame with an OK button
constexpr UINT IDI_TEST = 128; // 32 x 32: five red rows on top, blue below
constexpr UINT IDS_GREETING = 300;

constexpr int IDC_GROUP_A = 1005;
constexpr int IDC_A_NO = 1000;
constexpr int IDC_A_YES = 1001;
constexpr int IDC_GROUP_B = 1006;
constexpr int IDC_B_NO = 1002;
constexpr int IDC_B_LOW = 1003;
constexpr int IDC_B_MID = 1004;
constexpr int IDC_B_STRONG = 1007;
constexpr int IDC_SEND = 1013;
constexpr int IDC_PANE = 1027;

// Hands the test resources to the framework.
void UseResources();
const AFX_DLGTEMPLATE& Template(UINT nID);

// The innermost message box, or nullptr.
QMessageBox* ActiveBox();
// Clicks the box's OK button.
void Confirm(QMessageBox* pBox);

// A dialog on any test template that records its clicks and lets a test hook into its opening
// and its painting.
class CTestDlg : public CDialog {
public:
    explicit CTestDlg(UINT nIDTemplate = IDD_PANEL, CWnd* pParent = nullptr)
        : CDialog(nIDTemplate, pParent)
    {
    }
    const AFX_MSGMAP* GetMessageMap() const override;

    std::vector<int> m_clicks; // BN_CLICKED ids, in order
    std::function<void(CTestDlg&)> m_onInit;
    std::function<void(CTestDlg&)> m_onPaint;
    int m_nInitCalls = 0;
    BOOL m_bVisibleAtInit = TRUE;

protected:
    BOOL OnInitDialog() override;
    void OnPaint();
    template <int N> void OnClicked() { m_clicks.push_back(N); }
};

// Steps run in order, each once its condition holds; polled every few ms from whatever loop
// runs, so a step may open a modal window and the next steps still run inside it. Past the
// deadline the script closes every modal window it finds and reports a time-out.
class Script {
public:
    Script& When(std::function<bool()> condition, std::function<void()> action);
    Script& Then(std::function<void()> action);
    void Start(int nDeadlineMs = 20000);
    bool Done() const { return m_nNext >= m_steps.size(); }
    bool TimedOut() const { return m_bTimedOut; }

private:
    void Tick();
    struct Step {
        std::function<bool()> condition;
        std::function<void()> action;
    };
    std::vector<Step> m_steps;
    size_t m_nNext = 0;
    bool m_bTimedOut = false;
    qint64 m_nDeadline = 0;
    QObject m_context;
};

} // namespace guitest
