#include "Console.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

#include "App.h"
#include "String.h"
#include "WndImpl.h"

namespace {

// Each second, at most this many texts of one kind are written whole, and no more bytes of such
// texts in all. The longest a client can make one (a 256-byte command whose bytes all escape to
// four) is a line of about 1,060 bytes: with the summaries, the console grows by under 2 KB a second
// however many texts arrive.
constexpr int kWholePerKind = 3;
constexpr std::size_t kBytesPerSecond = 1536;
constexpr std::chrono::milliseconds kSecond { 1000 };
// Qt's own messages are one kind; a peer might provoke them as well.
constexpr const char* kQtKind = "Qt";

// What the offscreen platform says whenever a box or a dialog asks it for something it does not
// do (size hints for a box, raising a window brought to the front, the keyboard for a menu).
// Nobody can act on it, so it is not said at all.
constexpr const char* kOffscreenNotices[] = {
    "This plugin does not support propagateSizeHints()",
    "This plugin does not support raise()",
    "This plugin does not support grabbing the keyboard",
};

// One line in one write, so that nothing in between can split it.
void WriteLine(const std::string& strEscaped)
{
    const std::string strLine = strEscaped + "\n";
    std::fwrite(strLine.data(), 1, strLine.size(), stderr);
    std::fflush(stderr);
}

std::string Line(std::string_view name, std::string_view text)
{
    return afx_ui::EscapeControlChars(name) + ": " + afx_ui::EscapeControlChars(text);
}

struct KindCount {
    std::string strLabel;
    int nWritten = 0;
    long long nLeftOut = 0;
};

// The second being counted: opened by the first bounded text after a quiet one, closed by a timer,
// so that its summary comes even when the texts stop, or by the first text after it has passed,
// should the timer be late. Qt may report from a thread of its own.
struct Second {
    std::mutex mutex;
    bool bOpen = false;
    // Which second a timer was started for: a late one must not close the next.
    unsigned nGeneration = 0;
    std::chrono::steady_clock::time_point opened;
    std::size_t nBytes = 0;
    std::vector<KindCount> kinds; // the kinds seen in this run, few
};

Second& TheSecond()
{
    // Never destroyed: Qt may still report while static objects go at exit.
    static Second* s_pSecond = new Second;
    return *s_pSecond;
}

std::string Grouped(long long n)
{
    std::string str = std::to_string(n);
    for (int i = int(str.size()) - 3; i > 0; i -= 3)
        str.insert(std::size_t(i), ",");
    return str;
}

// With the second's lock held.
void WriteSummaries(Second& s)
{
    const std::string strName = afx_ui::ApplicationName();
    for (KindCount& k : s.kinds) {
        if (k.nLeftOut > 0)
            WriteLine(Line(strName,
                Grouped(k.nLeftOut) + " more \"" + k.strLabel
                    + (k.nLeftOut == 1 ? "\" message" : "\" messages") + " in the last second"));
        k.nWritten = 0;
        k.nLeftOut = 0;
    }
    s.bOpen = false;
    s.nBytes = 0;
}

void CloseSecond(unsigned nGeneration)
{
    Second& s = TheSecond();
    const std::lock_guard lock(s.mutex);
    if (s.bOpen && s.nGeneration == nGeneration)
        WriteSummaries(s);
}

// A timer needs the application thread's event dispatcher, which Qt makes only after the platform
// is loaded: what the platform says while loading (an X display it cannot reach, say) comes before.
bool TimerCanRun()
{
    QCoreApplication* pApp = QCoreApplication::instance();
    return pApp && QAbstractEventDispatcher::instance(pApp->thread());
}

// The timer belongs to the application's thread, whichever thread opened the second.
void CloseSecondLater(unsigned nGeneration)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    auto start = [nGeneration] {
        QTimer::singleShot(
            kSecond, QCoreApplication::instance(), [nGeneration] { CloseSecond(nGeneration); });
    };
    if (QThread::currentThread() == pApp->thread())
        start();
    else
        QMetaObject::invokeMethod(pApp, start, Qt::QueuedConnection);
}

void WriteBounded(const std::string& strLabel, const std::string& strLine)
{
    // Until a timer can run no peer reaches us, and nothing would close the second.
    if (!TimerCanRun()) {
        WriteLine(strLine);
        return;
    }
    Second& s = TheSecond();
    std::optional<unsigned> nOpened;
    {
        const std::lock_guard lock(s.mutex);
        const auto now = std::chrono::steady_clock::now();
        if (s.bOpen && now - s.opened >= kSecond)
            WriteSummaries(s);
        if (!s.bOpen) {
            s.bOpen = true;
            s.opened = now;
            nOpened = ++s.nGeneration;
        }
        auto it = std::find_if(
            s.kinds.begin(), s.kinds.end(), [&](const KindCount& k) { return k.strLabel == strLabel; });
        if (it == s.kinds.end())
            it = s.kinds.insert(s.kinds.end(), KindCount { strLabel });
        const std::size_t nBytes = strLine.size() + 1;
        if (it->nWritten < kWholePerKind && s.nBytes + nBytes <= kBytesPerSecond) {
            ++it->nWritten;
            s.nBytes += nBytes;
            WriteLine(strLine);
        } else {
            ++it->nLeftOut;
        }
    }
    if (nOpened)
        CloseSecondLater(*nOpened);
}

// The kind as its string reads, the place of the variable part marked "...".
std::string KindLabel(UINT nIDKind)
{
    CString strLabel;
    if (!strLabel.LoadString(nIDKind))
        return "#" + std::to_string(nIDKind);
    strLabel.Replace("%1", "...");
    return strLabel.str();
}

bool IsOffscreenNotice(const QString& strMessage)
{
    return afx_ui::IsOffscreen()
        && std::any_of(std::begin(kOffscreenNotices), std::end(kOffscreenNotices),
            [&](const char* psz) { return strMessage == QLatin1String(psz); });
}

} // namespace

std::string afx_ui::ApplicationName()
{
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pszAppName)
        return pApp->m_pszAppName;
    return QCoreApplication::instance() ? afx_ui::FromQt(QCoreApplication::applicationName()).GetString()
                                        : afx_ui::ExecutableName(nullptr);
}

std::string afx_ui::EscapeControlChars(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto by = static_cast<unsigned char>(ch);
        if (by >= 0x20 && by < 0x7F) {
            out += ch;
        } else if (by == '\r') {
            out += "\\r";
        } else if (by == '\n') {
            out += "\\n";
        } else {
            out += "\\x";
            out += kHex[by >> 4];
            out += kHex[by & 0xF];
        }
    }
    return out;
}

void afx_ui::ConsoleLine(std::string_view name, std::string_view text)
{
    WriteLine(Line(name, text));
}

void afx_ui::ConsoleLine(std::string_view name, std::string_view text, UINT nIDKind)
{
    if (nIDKind == 0 || nIDKind == UINT(-1))
        ConsoleLine(name, text);
    else
        WriteBounded(KindLabel(nIDKind), Line(name, text));
}

void afx_ui::EscapeQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& strMessage) {
        if (IsOffscreenNotice(strMessage))
            return;
        const std::string strText = qFormatLogMessage(type, context, strMessage).toLocal8Bit().toStdString();
        // The last word before an abort is always said.
        if (type == QtFatalMsg)
            ConsoleLine(ApplicationName(), strText);
        else
            WriteBounded(kQtKind, Line(ApplicationName(), strText));
    });
}

void AfxConsoleMessage(LPCTSTR lpszText, UINT nIDKind)
{
    afx_ui::ConsoleLine(afx_ui::ApplicationName(), lpszText ? lpszText : "", nIDKind);
}
