/*
 * Paints a horizontal header view entirely from one skin picture. The constructor loads the
 * picture once and turns off clicking, moving, last-section stretching and highlighting.
 * paintEvent draws into an offscreen surface. It stretches the picture from column 2 onwards over
 * the viewport, then puts the picture's first two columns as a divider before each visible section
 * except the first. Each section's header text is drawn centred and elided, and one more divider
 * follows the last visible section.
 */
#include "CHeaderCtrlEx.h"

#include "CMemDC.h"
#include "GdiFont.h"
#include "SkinBitmap.h"

#include <QPainter>

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    LoadSkinBitmap(headerBitmap, SkinFiles::ListHeader);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setStretchLastSection(false);
    setHighlightSections(false);
}

void CHeaderCtrlEx::paintEvent(QPaintEvent*)
{
    // Without its picture the header shows neither picture nor texts.
    if (headerBitmap.isNull() || headerBitmap.width() < 3)
        return;
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    // Everything is drawn offscreen and copied to the viewport when dc is destroyed at the end of
    // the paint.
    CMemDC dc(client, &painter);
    const int w = headerBitmap.width();
    const int h = headerBitmap.height();
    // Skips the two divider columns, so only the background part is stretched.
    StretchCopy(dc, client, headerBitmap, QRect(2, 0, w - 2, h));

    const QFont font = CreateGdiFont(QStringLiteral("system"), 12, 5, 400);
    QRect last;
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i))
            continue;
        // Viewport positions keep the sections aligned with the scrolled columns.
        QRect r(sectionViewportPosition(i), 0, sectionSize(i), client.height());
        last = r;
        if (i != 0)
            StretchCopy(dc, QRect(r.left(), r.top(), 2, r.height()), headerBitmap,
                        QRect(0, 0, 2, h));
        dc.setFont(font);
        dc.setPen(Qt::black);
        r.adjust(2, 2, -2, -2);
        const QString text =
            model() != nullptr
                ? model()->headerData(i, orientation(), Qt::DisplayRole).toString().left(254)
                : QString();
        // Elided to the section width less 2 pixels of margin on each side.
        const QString shown = dc.fontMetrics().elidedText(text, Qt::ElideRight, r.width());
        dc.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
    }
    // The closing divider starts 1 pixel past the last section: a section at 100 with width 80
    // gets it at 181 and 182.
    if (!last.isNull())
        StretchCopy(dc, QRect(last.left() + last.width() + 1, last.top(), 2, last.height()),
                    headerBitmap, QRect(0, 0, 2, h));
}
