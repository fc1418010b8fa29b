// Painting: inside a paint event a CPaintDC paints on the window; a WM_PAINT sent from code
// paints on an image of the window's size, which the window keeps for inspection.
#include <QPainter>

#include "WndImpl.h"

CDC::CDC()
    : m_pImpl(std::make_unique<Impl>())
{
}

CDC::~CDC() = default;

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    if (!m_pImpl->pOwnPainter || !hIcon || hIcon->big.isNull())
        return FALSE;
    m_pImpl->pOwnPainter->drawPixmap(QRect(x, y, 32, 32), hIcon->big);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* pWnd)
{
    m_pImpl->pWnd = pWnd;
    QWidget* w = pWnd ? pWnd->GetWidget() : nullptr;
    if (!w)
        return;
    if (pWnd->m_pImpl->bInPaintEvent) {
        m_pImpl->pOwnPainter = std::make_unique<QPainter>(w);
    } else {
        m_pImpl->image = QImage(w->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        m_pImpl->image.fill(Qt::transparent);
        m_pImpl->pOwnPainter = std::make_unique<QPainter>(&m_pImpl->image);
    }
    m_hDC = reinterpret_cast<HDC>(m_pImpl->pOwnPainter.get());
}

CPaintDC::~CPaintDC()
{
    if (m_pImpl->pOwnPainter)
        m_pImpl->pOwnPainter->end();
    if (!m_pImpl->image.isNull() && m_pImpl->pWnd)
        m_pImpl->pWnd->m_pImpl->lastOffscreenPaint = m_pImpl->image;
    m_hDC = nullptr;
}
