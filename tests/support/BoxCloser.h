// Closes every message box as soon as it shows, as an operator confirming it at once would: the box
// is accepted from a zero-delay timer, once its own loop runs. onShow is told of each box first.
#pragma once

#include <QObject>

#include <functional>
#include <utility>

class QMessageBox;

class BoxCloser : public QObject {
public:
    explicit BoxCloser(std::function<void(QMessageBox*)> onShow)
        : m_onShow(std::move(onShow))
    {
    }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    std::function<void(QMessageBox*)> m_onShow;
};
