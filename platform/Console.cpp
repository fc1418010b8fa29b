#include "Console.h"

#include <QCoreApplication>
#include <cstdio>

#include "App.h"
#include "WndImpl.h"

namespace {

// One line in one write, so that nothing in between can split it.
void WriteLine(const std::string& strEscaped)
{
    const std::string strLine = strEscaped + "\n";
    std::fwrite(strLine.data(), 1, strLine.size(), stderr);
    std::fflush(stderr);
}

} // namespace

std::string afx_ui::ApplicationName()
{
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pszAppName)
        return pApp->m_pszAppName;
    return QCoreApplication::instance() ? afx_ui::FromQt(QCoreApplication::applicationName()).GetString()
                                        : std::string();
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
    WriteLine(EscapeControlChars(name) + ": " + EscapeControlChars(text));
}

void afx_ui::EscapeQtMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& strMessage) {
        WriteLine(
            EscapeControlChars(qFormatLogMessage(type, context, strMessage).toLocal8Bit().toStdString()));
    });
}

void AfxConsoleMessage(LPCTSTR lpszText)
{
    afx_ui::ConsoleLine(afx_ui::ApplicationName(), lpszText ? lpszText : "");
}
