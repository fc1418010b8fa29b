// Message maps: a class's own entries first, then its base's, then the default handling.
#include <gtest/gtest.h>

#include "GuiKit.h"

namespace {

constexpr UINT WM_FIRST = WM_USER + 10;
constexpr UINT WM_SECOND = WM_USER + 11;

class CBaseWnd : public CWnd {
public:
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }
    static const AFX_MSGMAP* GetThisMessageMap()
    {
        static const AFX_MSGMAP_ENTRY entries[] = {
            MapMessage<CBaseWnd>(WM_FIRST, &CBaseWnd::OnFirst),
            MapMessage<CBaseWnd>(WM_SECOND, &CBaseWnd::OnSecond),
        };
        static const AFX_MSGMAP map { CWnd::GetThisMessageMap(), entries, int(std::size(entries)) };
        return &map;
    }
    LRESULT OnFirst(WPARAM w, LPARAM) { return LRESULT(10 + w); }
    LRESULT OnSecond(WPARAM, LPARAM l) { return LRESULT(11 + l); }
};

class CDerivedWnd : public CBaseWnd {
public:
    const AFX_MSGMAP* GetMessageMap() const override
    {
        static const AFX_MSGMAP_ENTRY entries[] = {
            MapMessage<CDerivedWnd>(WM_FIRST, &CDerivedWnd::OnFirstAgain),
            MapBnClicked<CDerivedWnd>(5, &CDerivedWnd::OnFive),
        };
        static const AFX_MSGMAP map { CBaseWnd::GetThisMessageMap(), entries, int(std::size(entries)) };
        return &map;
    }
    LRESULT OnFirstAgain(WPARAM, LPARAM) { return 100; }
    void OnFive() { ++m_nFives; }
    int m_nFives = 0;
};

// A dialog that only records how its commands ended; it never opens a window.
class CRecordingDlg : public CDialog {
public:
    CRecordingDlg()
        : CDialog(guitest::IDD_SMALL)
    {
    }
    std::vector<const char*> m_calls;

protected:
    void OnOK() override { m_calls.push_back("OnOK"); }
    void OnCancel() override { m_calls.push_back("OnCancel"); }
};

TEST(GuiMessageMap, OwnEntriesThenBaseThenDefault)
{
    CDerivedWnd wnd;
    struct Case {
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT expected;
    };
    const Case cases[] = {
        { WM_FIRST, 7, 0, 100 }, // the derived map wins over the base's
        { WM_SECOND, 0, 4, 15 }, // only the base binds it
        { WM_USER, 0, 0, 0 }, // bound nowhere: the default answers 0
        { WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), 0, 0 }, // a click on control 5
        { WM_COMMAND, MAKEWPARAM(6, BN_CLICKED), 0, 0 }, // a control nobody binds
        { WM_COMMAND, MAKEWPARAM(5, 1), 0, 0 }, // another notification of control 5
    };
    for (const Case& c : cases)
        EXPECT_EQ(wnd.SendMessage(c.nMessage, c.wParam, c.lParam), c.expected) << std::hex << c.nMessage;
    EXPECT_EQ(wnd.m_nFives, 1);

    // The base class alone answers with its own handler.
    CBaseWnd base;
    EXPECT_EQ(base.SendMessage(WM_FIRST, 7, 0), 17);
}

TEST(GuiMessageMap, DialogRoutesCloseAndCommandsToItsVirtualHandlers)
{
    CRecordingDlg dlg;
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The close box: a system command, then WM_CLOSE, then the cancel command.
    dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    dlg.SendMessage(WM_CLOSE);
    // Moving and sizing have no default of their own; DM_GETDEFID is unbound here.
    dlg.SendMessage(WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(dlg.SendMessage(DM_GETDEFID), 0);
    EXPECT_EQ(dlg.m_calls, (std::vector<const char*> { "OnOK", "OnCancel", "OnCancel", "OnCancel" }));
}

} // namespace
