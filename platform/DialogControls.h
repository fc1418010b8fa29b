// Internal to the platform (and its tests): the Qt stand-ins for a dialog's group boxes and auto
// radio buttons, where Qt's own look or keys differ from a dialog's.
#pragma once

#include <QGroupBox>
#include <QRadioButton>

namespace afx_ui {

// A group box as a dialog draws it: the frame's top line runs through the middle of the caption,
// and the whole of the template's rectangle below that line is the frame's inside.
class GroupBox : public QGroupBox {
public:
    GroupBox(const QString& title, QWidget* pParent);

    // In the box's own coordinates.
    QRect FrameRect() const;
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};

// An auto radio button of a group (its QButtonGroup). The arrow keys move to the next or previous
// button of the group, round at its ends, and click the button reached.
class RadioButton : public QRadioButton {
public:
    RadioButton(const QString& text, QWidget* pParent);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
};

} // namespace afx_ui
