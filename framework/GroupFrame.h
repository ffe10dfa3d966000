#pragma once

#include <QGroupBox>

// A group box drawn as a title over a thin frame line. Its inside is left to the
// dialog's own background, so that the controls on a white page sit on white and
// not on the shaded panel of the desktop's style.
class GroupFrame final : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override;
};
