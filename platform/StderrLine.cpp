#include "StderrLine.h"

#include <QCoreApplication>
#include <cstdio>

#include "App.h"
#include "WndImpl.h"

namespace afx_ui {

std::string EscapedLine(std::string_view strText)
{
    std::string strOut;
    strOut.reserve(strText.size());
    for (const char ch : strText) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r')
            strOut += "\\r";
        else if (c == '\n')
            strOut += "\\n";
        else if (c < 0x20 || c >= 0x7F) {
            char sz[5];
            std::snprintf(sz, sizeof sz, "\\x%02X", c);
            strOut += sz;
        } else
            strOut += ch;
    }
    return strOut;
}

void SayOnStderr(std::string_view strText)
{
    std::string strName;
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pszAppName)
        strName = pApp->m_pszAppName;
    else if (QCoreApplication::instance())
        strName = FromQt(QCoreApplication::applicationName()).GetString();
    const std::string strLine = EscapedLine(strName) + ": " + EscapedLine(strText) + "\n";
    std::fputs(strLine.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace afx_ui
