#include "ModalLoops.h"

#include <QDialog>

#include "Wnd.h"
#include <algorithm>
#include <vector>

namespace afx_modal {
namespace {
std::vector<Loop*>& Stack()
{
    static std::vector<Loop*> s;
    return s;
}
} // namespace

void Push(Loop* pLoop)
{
    Stack().push_back(pLoop);
}

void Pop(Loop* pLoop)
{
    auto& s = Stack();
    s.erase(std::remove(s.begin(), s.end(), pLoop), s.end());
    if (!s.empty()) {
        Loop* pTop = s.back();
        if (pTop->bEndRequested && pTop->bRunning)
            Finish(pTop);
    }
}

Loop* Find(const CDialog* pDialog)
{
    auto& s = Stack();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if ((*it)->pDialog == pDialog)
            return *it;
    return nullptr;
}

bool IsInnermost(const Loop* pLoop)
{
    return !Stack().empty() && Stack().back() == pLoop;
}

QWidget* InnermostWidget()
{
    auto& s = Stack();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if ((*it)->widget)
            return (*it)->widget;
    return nullptr;
}

QWidget* OwnerWidget(const CWnd* pOwner)
{
    if (!pOwner || !pOwner->GetWidget())
        return nullptr;
    QWidget* pInner = InnermostWidget();
    return pInner ? pInner : pOwner->GetWidget();
}

void Finish(Loop* pLoop)
{
    if (auto* pDialog = qobject_cast<QDialog*>(pLoop->widget.data()))
        pDialog->done(pLoop->nResult);
}

} // namespace afx_modal
