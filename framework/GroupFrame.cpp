/*
 * Paints the group box with its style but without the style's frame panel, then draws the frame as
 * a one-pixel line in the palette's mid colour.
 */
#include "GroupFrame.h"

#include <QStyleOptionGroupBox>
#include <QStylePainter>

void GroupFrame::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QRect frame =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
    // A titled frame starts two pixels below the label's rectangle.
    if (!title().isEmpty())
        frame.setTop(
            style()
                ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this)
                .bottom() +
            2);
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}
