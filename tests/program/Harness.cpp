#include "Harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <regex>

#include "net/ClientSocket.h"
#include "net/ListeningSocket.h"
#include "res/Resources.h"
#include "res/resource.h"

namespace {

// A plain window with a title, for the window-walk tests.
const AFX_DLGTEMPLATE kProbeTemplate { IDD_TEST_PROBE, WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT, 0, 0,
    0, 80, 30, "MS Sans Serif", 8, "probe", nullptr, 0 };

std::string Latin1(const QString& s)
{
    return s.toLatin1().toStdString();
}

} // namespace

void InstallTestResources()
{
    static std::vector<AFX_DLGTEMPLATE> templates;
    const AFX_RESOURCES& program = KestroResources();
    templates.assign(program.pTemplates, program.pTemplates + program.nTemplates);
    templates.push_back(kProbeTemplate);
    static AFX_RESOURCES resources = program;
    resources.pTemplates = templates.data();
    resources.nTemplates = int(templates.size());
    AfxSetResources(resources);
}

// ---- Modal boxes

SeenBox Describe(QWidget* pBox)
{
    SeenBox seen;
    seen.title = Latin1(pBox->windowTitle());
    if (auto* pMsg = qobject_cast<QMessageBox*>(pBox)) {
        seen.text = Latin1(pMsg->text());
        seen.icon = int(pMsg->icon());
    }
    return seen;
}

bool ClickButton(QWidget* pDialog, const char* pszText)
{
    for (QAbstractButton* pButton : pDialog->findChildren<QAbstractButton*>()) {
        QString text = pButton->text();
        text.remove('&');
        if (text == QLatin1String(pszText) && pButton->isVisible()) {
            QTest::mouseClick(pButton, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

ModalWatcher::ModalWatcher()
{
    m_handler = [this](QWidget* pWidget) {
        if (!qobject_cast<QMessageBox*>(pWidget))
            return false;
        NoteAndConfirm(pWidget);
        return true;
    };
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Check(); });
    m_timer.start(10);
}

ModalWatcher::~ModalWatcher()
{
    m_timer.stop();
}

void ModalWatcher::NoteAndConfirm(QWidget* pBox)
{
    boxes.push_back(Describe(pBox));
    if (!ClickButton(pBox, "OK")) {
        if (auto* pDialog = qobject_cast<QDialog*>(pBox))
            pDialog->accept();
    }
}

void ModalWatcher::Check()
{
    QWidget* pWidget = QApplication::activeModalWidget();
    if (!pWidget)
        return;
    if (theApp.m_pDlg && pWidget == theApp.m_pDlg->GetWidget())
        return;
    for (const auto& p : m_seen)
        if (p == pWidget)
            return;
    m_seen.emplace_back(pWidget);
    // Qt does not fire a timer again while its own slot runs, so the handler, which may pump and
    // meet further boxes, runs from a timer of its own.
    QPointer<QWidget> guarded(pWidget);
    QTimer::singleShot(0, &m_timer, [this, guarded] {
        if (guarded && !m_handler(guarded))
            std::erase(m_seen, guarded);
    });
}

// ---- The fixture

void ProgramTest::TearDown()
{
    theApp.StopTimer();
    theApp.m_nTimerID = 0;
    while (!theApp.m_listClients.IsEmpty()) {
        auto* pSocket = static_cast<CClientSocket*>(theApp.m_listClients.GetHead());
        theApp.m_listClients.RemoveAt(theApp.m_listClients.GetHeadPosition());
        delete pSocket;
    }
    theApp.m_pMainWnd = nullptr;
    delete theApp.m_pDlg;
    theApp.m_pDlg = nullptr;
    delete theApp.m_pListenSocket;
    theApp.m_pListenSocket = nullptr;
    // The end of the main window asks Qt to quit its application loop. No such loop runs here, so Qt
    // keeps the request and would end every later modal loop at once: one short application loop
    // takes it up.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    // Let deferred deletions of the run's widgets and timers happen before the next test.
    Pump(20);
}

namespace {

bool DialogShown()
{
    return theApp.m_pDlg && theApp.m_pDlg->GetWidget() && theApp.m_pDlg->GetWidget()->isVisible();
}

// Ends a run that hangs, so that a failing test fails instead of blocking the suite.
constexpr int kRunLimitMs = 60000;

} // namespace

namespace {
std::string BoxesSeen(const ModalWatcher& watcher)
{
    std::string s;
    for (const SeenBox& box : watcher.boxes)
        s += "; box \"" + box.text + "\"";
    return s;
}
} // namespace

void ProgramTest::RunProgram(const std::function<void()>& body)
{
    bool bRan = false;
    QTimer::singleShot(0, [&] {
        if (WaitUntil(DialogShown, 10000)) {
            body();
            bRan = true;
        }
        if (theApp.m_pDlg)
            theApp.m_pDlg->EndDialog(IDCANCEL);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the run did not end in time";
        if (theApp.m_pDlg)
            theApp.m_pDlg->EndDialog(IDCANCEL);
    });
    watchdog.start(kRunLimitMs);
    EXPECT_EQ(theApp.InitInstance(), FALSE);
    EXPECT_TRUE(bRan) << "the main dialog never showed" << BoxesSeen(watcher);
}

INT_PTR ProgramTest::RunDialogForEndCode(const std::function<void()>& body)
{
    theApp.m_strTitle.LoadString(IDS_TITLE);
    EXPECT_TRUE(theApp.CreateServer());
    theApp.m_pDlg = new CSimulatorDlg(nullptr);
    theApp.m_pMainWnd = theApp.m_pDlg;
    QTimer::singleShot(0, [&] {
        if (WaitUntil(DialogShown, 10000))
            body();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the dialog did not end in time";
        theApp.m_pDlg->EndDialog(-2);
    });
    watchdog.start(kRunLimitMs);
    return theApp.m_pDlg->DoModal(&theApp);
}

QWidget* ProgramTest::Control(int nID)
{
    CWnd* pWnd = Dlg().GetDlgItem(nID);
    return pWnd ? pWnd->GetWidget() : nullptr;
}

void ProgramTest::Click(int nID)
{
    QWidget* pWidget = Control(nID);
    ASSERT_NE(pWidget, nullptr) << nID;
    // Near the left edge: on a radio button that is its indicator.
    QTest::mouseClick(pWidget, Qt::LeftButton, {}, QPoint(6, pWidget->height() / 2));
}

std::string ProgramTest::PaneText()
{
    CString str;
    Dlg().GetDlgItem(IDC_LOG)->GetWindowText(str);
    return str.str();
}

bool ProgramTest::ConnectServed(TestClient& client)
{
    return client.Connect() && WaitUntil([] { return theApp.m_listClients.GetCount() == 1; }, 5000);
}

std::vector<std::string> NewPaneLines(const std::string& before, const std::string& after)
{
    std::vector<std::string> lines;
    // New records stand in front of the old text, which is left as it was.
    if (after.size() < before.size()
        || after.compare(after.size() - before.size(), before.size(), before) != 0) {
        ADD_FAILURE() << "the pane's earlier text changed";
        return lines;
    }
    const std::string added = after.substr(0, after.size() - before.size());
    static const std::regex kStamp("^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9]{3} - ");
    size_t pos = 0;
    while (pos < added.size()) {
        size_t end = added.find('\n', pos);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a record without its LF";
            end = added.size();
        }
        std::string line = added.substr(pos, end - pos);
        std::smatch m;
        if (std::regex_search(line, m, kStamp))
            line = line.substr(size_t(m.length(0)));
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}
