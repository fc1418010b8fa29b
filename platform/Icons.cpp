// Icons of the program's resources and the Latin-1 text bridge.
#include <QCoreApplication>
#include <map>

#include "WndImpl.h"

namespace afx_ui {

HICON IconFromResource(UINT nID)
{
    // Shared handles that live as long as the process. The map is never destroyed either: it
    // keeps them reachable to the very end, and no pixmap outlives the application in a destructor.
    static auto& s_icons = *new std::map<UINT, HICON__*>;
    if (auto it = s_icons.find(nID); it != s_icons.end())
        return it->second;
    const AFX_ICON* pRes = AfxFindIcon(nID);
    if (!pRes || pRes->nImages <= 0 || !QCoreApplication::instance())
        return nullptr;
    auto* pIcon = new HICON__;
    for (int i = 0; i < pRes->nImages; ++i) {
        QPixmap pix(pRes->ppImages[i]);
        if (pix.isNull())
            continue;
        pIcon->icon.addPixmap(pix);
        if (pix.width() == 32 || pIcon->big.isNull())
            pIcon->big = pix;
    }
    if (!pIcon->big.isNull() && pIcon->big.size() != QSize(32, 32))
        pIcon->big = pIcon->big.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    s_icons[nID] = pIcon;
    return pIcon;
}

QString ToQt(const char* psz)
{
    return QString::fromLatin1(psz ? psz : "");
}

QString ToQt(const CString& s)
{
    return QString::fromLatin1(s.GetString(), s.GetLength());
}

CString FromQt(const QString& s)
{
    const QByteArray bytes = s.toLatin1();
    return CString(bytes.constData(), int(bytes.size()));
}

} // namespace afx_ui
