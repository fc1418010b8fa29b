// Dialog windows from the program's templates: a QDialog with its controls at absolute positions,
// converted from dialog units, in template order (the tab order; later controls lie above earlier
// ones, so group frames stay beneath their buttons).
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <strings.h>

#include "DialogControls.h"
#include "DialogWidget.h"
#include "WindowList.h"
#include "WndImpl.h"

namespace afx_ui {

QWidget* MakeRichEdit(CRichEditCtrl* pCtrl, QWidget* pParent, DWORD dwStyle);

namespace {

constexpr DWORD WS_DISABLED_STYLE = 0x08000000;

int MulDiv(int a, int b, int c)
{
    return c ? (a * b + (a * b >= 0 ? c / 2 : -c / 2)) / c : 0;
}

bool IsClass(const char* pszClass, const char* pszName)
{
    return pszClass && strcasecmp(pszClass, pszName) == 0;
}

// Without SS_NOPREFIX a static's "&" marks a mnemonic and "&&" stands for one ampersand.
QString StaticText(const char* psz, DWORD dwStyle)
{
    QString text = ToQt(psz);
    if (dwStyle & SS_NOPREFIX)
        return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

Qt::WindowFlags WindowFlagsFor(DWORD dwStyle)
{
    // A window with a minimise box is an application window; others are plain dialogs.
    Qt::WindowFlags flags = (dwStyle & WS_MINIMIZEBOX) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;
    if ((dwStyle & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    else
        flags |= Qt::FramelessWindowHint;
    if (dwStyle & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dwStyle & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

struct Builder {
    CDialog* pDlg;
    QWidget* pWindow;
    BaseUnits bu;
    QButtonGroup* pGroup = nullptr; // the radio group being filled
    QWidget* pLastFocusable = nullptr;

    QWidget* Button(CWnd* pCtrl, const AFX_DLGITEM& item)
    {
        const DWORD type = item.dwStyle & BS_TYPEMASK;
        CWnd::Impl& c = *pCtrl->m_pImpl;
        if (type == BS_GROUPBOX) {
            c.kind = Kind::GroupBox;
            return new GroupBox(ToQt(item.pszText), pWindow);
        }
        QAbstractButton* pButton = nullptr;
        if (type == BS_AUTORADIOBUTTON) {
            c.kind = Kind::RadioButton;
            auto* pRadio = new RadioButton(ToQt(item.pszText), pWindow);
            // Qt would join all sibling radios into one group: each WS_GROUP starts a group of ours.
            pRadio->setAutoExclusive(false);
            if (!pGroup || (item.dwStyle & WS_GROUP)) {
                pGroup = new QButtonGroup(pWindow);
                pGroup->setExclusive(true);
            }
            pGroup->addButton(pRadio);
            pButton = pRadio;
        } else {
            c.kind = Kind::PushButton;
            auto* pPush = new QPushButton(ToQt(item.pszText), pWindow);
            pPush->setAutoDefault(true);
            pPush->setDefault(type == BS_DEFPUSHBUTTON);
            pButton = pPush;
        }
        CDialog* pDlgLocal = pDlg;
        const int nID = item.nID;
        QObject::connect(pButton, &QAbstractButton::clicked, pButton, [pDlgLocal, pCtrl, nID] {
            pDlgLocal->SendMessage(WM_COMMAND, MAKEWPARAM(UINT(nID), BN_CLICKED), LPARAM(pCtrl->m_hWnd));
        });
        return pButton;
    }

    QWidget* Static(CWnd* pCtrl, const AFX_DLGITEM& item, QRect& rect)
    {
        CWnd::Impl& c = *pCtrl->m_pImpl;
        auto* pLabel = new QLabel(pWindow);
        if ((item.dwStyle & 0x1F) == SS_ICON) {
            c.kind = Kind::Icon;
            // An icon static takes the icon's size, whatever the template says.
            const char* psz = item.pszText ? item.pszText : "";
            HICON hIcon = IconFromResource(UINT(std::atoi(psz[0] == '#' ? psz + 1 : psz)));
            if (hIcon)
                pLabel->setPixmap(hIcon->big);
            rect.setSize(QSize(32, 32));
        } else {
            c.kind = Kind::Static;
            pLabel->setText(StaticText(item.pszText, item.dwStyle));
            pLabel->setTextFormat(Qt::PlainText);
            pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            pLabel->setWordWrap(true);
        }
        return pLabel;
    }

    void Add(const AFX_DLGITEM& item)
    {
        QRect rect = DialogUnitsToPixels(bu, item.x, item.y, item.cx, item.cy);
        std::unique_ptr<CWnd> pCtrl = IsClass(item.pszClass, "RICHEDIT") ? std::make_unique<CRichEditCtrl>()
                                                                         : std::make_unique<CWnd>();
        CWnd::Impl& c = *pCtrl->m_pImpl;
        c.nID = item.nID;
        c.dwStyle = item.dwStyle;
        c.pParent = pDlg;

        const bool bRadio
            = IsClass(item.pszClass, "BUTTON") && (item.dwStyle & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
        if (!bRadio && (item.dwStyle & WS_GROUP))
            pGroup = nullptr;

        QWidget* w = nullptr;
        if (IsClass(item.pszClass, "BUTTON"))
            w = Button(pCtrl.get(), item);
        else if (IsClass(item.pszClass, "STATIC"))
            w = Static(pCtrl.get(), item, rect);
        else if (IsClass(item.pszClass, "RICHEDIT")) {
            c.kind = Kind::RichEdit;
            w = MakeRichEdit(static_cast<CRichEditCtrl*>(pCtrl.get()), pWindow, item.dwStyle);
        } else
            w = new QWidget(pWindow); // a class the program does not use: an empty area

        BindWidget(pCtrl.get(), w);
        w->setGeometry(rect);
        if (!(item.dwStyle & WS_VISIBLE))
            w->hide();
        if (item.dwStyle & WS_DISABLED_STYLE)
            w->setEnabled(false);

        const bool bFocusable
            = c.kind == Kind::PushButton || c.kind == Kind::RadioButton || c.kind == Kind::RichEdit;
        if (!bFocusable)
            w->setFocusPolicy(Qt::NoFocus);
        else {
            w->setFocusPolicy((item.dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
            if (pLastFocusable)
                QWidget::setTabOrder(pLastFocusable, w);
            pLastFocusable = w;
        }
        pDlg->m_pImpl->controls.push_back(std::move(pCtrl));
    }
};

} // namespace

QFont DialogFont(const AFX_DLGTEMPLATE& t)
{
    // "MS Sans Serif" is not found on Linux: the first sans font present stands in, same size.
    QFont font;
    QStringList families;
    if (t.pszFont && *t.pszFont)
        families << QString::fromLatin1(t.pszFont);
    families << QStringLiteral("Microsoft Sans Serif") << QStringLiteral("Liberation Sans")
             << QStringLiteral("DejaVu Sans");
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(t.nPointSize > 0 ? t.nPointSize : 8);
    return font;
}

BaseUnits DialogBaseUnits(const AFX_DLGTEMPLATE& t)
{
    const QFontMetrics fm(DialogFont(t));
    const int nAlphabet
        = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return BaseUnits { (nAlphabet / 26 + 1) / 2, fm.height() };
}

QRect DialogUnitsToPixels(const BaseUnits& bu, int x, int y, int cx, int cy)
{
    return QRect(MulDiv(x, bu.cx, 4), MulDiv(y, bu.cy, 8), MulDiv(cx, bu.cx, 4), MulDiv(cy, bu.cy, 8));
}

bool CreateDialogWindow(CDialog* pDlg, const AFX_DLGTEMPLATE& t, QWidget* pOwnerWidget, CWnd* pOwner)
{
    if (!QCoreApplication::instance())
        return false;
    CWnd::Impl& d = *pDlg->m_pImpl;
    d.kind = Kind::Dialog;
    d.dwStyle = t.dwStyle;
    d.pOwner = pOwner;
    d.controls.clear();
    d.pSysMenu.reset();
    d.hIconBig = d.hIconSmall = nullptr;
    d.lastOffscreenPaint = QImage();

    auto* pWindow = new DialogWidget(pDlg, pOwnerWidget, WindowFlagsFor(t.dwStyle));
    pWindow->setFont(DialogFont(t));
    pWindow->setWindowModality(Qt::ApplicationModal);
    BindWidget(pDlg, pWindow);

    Builder b { pDlg, pWindow, DialogBaseUnits(t) };
    const QRect client = DialogUnitsToPixels(b.bu, 0, 0, t.cx, t.cy);
    SetClientSize(pWindow, client.size());
    for (int i = 0; i < t.nItems; ++i)
        b.Add(t.pItems[i]);

    pDlg->SetWindowText(t.pszCaption);
    return true;
}

void DestroyDialogWindow(CWnd* pWnd)
{
    CWnd::Impl& d = *pWnd->m_pImpl;
    afx_windows::Withdraw(pWnd);
    delete d.widget.data();
    d.controls.clear();
    d.pSysMenu.reset();
    pWnd->m_hWnd = nullptr;
}

} // namespace afx_ui
