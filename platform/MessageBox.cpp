#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "App.h"
#include "Console.h"
#include "ModalLoops.h"
#include "String.h"
#include "WndImpl.h"

namespace {

QMessageBox::Icon IconFor(UINT nType)
{
    switch (nType & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case 0x20: // question
        return QMessageBox::Question;
    case 0x40: // asterisk
        return QMessageBox::Information;
    default: // MB_OK alone: the framework adds the exclamation icon
        return QMessageBox::Warning;
    }
}

} // namespace

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    const std::string strName = afx_ui::ApplicationName();
    const char* pszText = lpszText ? lpszText : "";
    // Without a screen nobody sees the box: say it on stderr as well.
    const bool bWidgets = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!bWidgets || afx_ui::IsOffscreen())
        afx_ui::ConsoleLine(strName, pszText, nIDHelp);
    if (!bWidgets)
        return IDOK;

    // While the main window exists it owns the box, through its innermost modal pop-up.
    QWidget* pOwner = afx_modal::OwnerWidget(AfxGetMainWnd());

    QMessageBox box(
        IconFor(nType), afx_ui::ToQt(strName.c_str()), afx_ui::ToQt(pszText), QMessageBox::Ok, pOwner);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);

    afx_modal::Loop loop;
    loop.widget = &box;
    afx_modal::Push(&loop);
    loop.bRunning = true;
    box.exec();
    loop.bRunning = false;
    afx_modal::Pop(&loop);
    return IDOK;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString strText;
    strText.LoadString(nIDPrompt);
    return AfxMessageBox(strText, nType, nIDHelp);
}
