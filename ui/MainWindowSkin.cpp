/*
 * Draws the main window's frame from the loaded skin pictures and gives the pixel rectangles of
 * its elements relative to the client rectangle. Load fills the SkinImage members. Paint then lays
 * them down in a fixed order: edges, title band, bottom, toolbar, separators, status panel, then
 * page frame. Repeated pieces go through copy, ThreeSliceFill and frameEdge, which copy 1:1 and
 * tile 2-pixel slices rather than scale.
 */
#include "MainWindowSkin.h"

#include "SkinBitmap.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void copy(QPainter& dc, const QRect& target, const SkinImage& picture, const QRect& source)
{
    if (target.isEmpty() || source.isEmpty())
        return;
    // 1:1: the part of the source that fits, as a plain copy would take it.
    const QRect taken = QRect(source.topLeft(), target.size()).intersected(picture.rect());
    if (!taken.isEmpty())
        StretchCopy(dc, QRect(target.topLeft(), taken.size()), picture, taken);
}

// A page-frame edge: the picture's rows but the last 7 at the top, the first two
// rows repeated below them, and the last 7 rows ending at the span's bottom.
void frameEdge(QPainter& dc, const QRect& span, const SkinImage& picture)
{
    if (picture.isNull())
        return;
    const int h = picture.height();
    const int w = span.width();
    // Take a span of 186 rows and a 20-row picture: head is 13, so rows 0..12 go at the top, rows
    // 0..1 repeat down to the bottom, and rows 13..19 then cover the last 7 span rows.
    const int head = std::max(0, std::min(h - 7, span.height()));
    copy(dc, QRect(span.left(), span.top(), w, head), picture, QRect(0, 0, w, head));
    for (int y = span.top() + head; y < span.bottom() + 1; y += 2) {
        const int rows = std::min(2, span.bottom() + 1 - y);
        copy(dc, QRect(span.left(), y, w, rows), picture, QRect(0, 0, w, rows));
    }
    const int tail = std::min(7, h);
    copy(dc, QRect(span.left(), span.bottom() + 1 - tail, w, tail), picture,
         QRect(0, h - tail, w, tail));
}

} // namespace

void ThreeSliceFill(QPainter& dc, const QRect& target, const SkinImage& picture,
                    Qt::Orientation direction, int startLength, int endLength)
{
    if (picture.isNull() || target.isEmpty())
        return;
    const bool across = direction == Qt::Horizontal;
    const int length = across ? target.width() : target.height();
    const int pictureLength = across ? picture.width() : picture.height();
    auto piece = [&](int offset, int size, int from) {
        if (size <= 0)
            return;
        if (across)
            copy(dc, QRect(target.left() + offset, target.top(), size, target.height()), picture,
                 QRect(from, 0, size, target.height()));
        else
            copy(dc, QRect(target.left(), target.top() + offset, target.width(), size), picture,
                 QRect(0, from, target.width(), size));
    };
    if (startLength > pictureLength)
        return;
    piece(0, std::min(startLength, length), 0);
    // Middle slices come from the two columns right after the start piece; with startLength 0 the
    // whole band is columns 0 and 1 repeated.
    const int sliceFrom = std::min(startLength, pictureLength - 2);
    for (int offset = startLength; offset < length; offset += 2)
        piece(offset, std::min(2, length - offset), sliceFrom);
    const int tail = std::min(endLength, pictureLength);
    // Drawn last, the end piece covers the slices under it and sits flush with the far end.
    piece(length - tail, tail, pictureLength - tail);
}

// A piece that fails to load stays null; ThreeSliceFill, frameEdge and the frame-bottom block then
// skip it.
void MainWindowSkin::Load()
{
    LoadSkinBitmap(top, SkinFiles::Top);
    LoadSkinBitmap(left, SkinFiles::Left);
    LoadSkinBitmap(right, SkinFiles::Right);
    LoadSkinBitmap(bottom, SkinFiles::Bottom);
    LoadSkinBitmap(toolbar, SkinFiles::ToolbarBand);
    LoadSkinBitmap(separator, SkinFiles::ToolbarSeparator);
    LoadSkinBitmap(status, SkinFiles::StatusPanel);
    LoadSkinBitmap(frameLeft, SkinFiles::PageFrameLeft);
    LoadSkinBitmap(frameRight, SkinFiles::PageFrameRight);
    LoadSkinBitmap(frameBottom, SkinFiles::PageFrameBottom);
}

void MainWindowSkin::Paint(QPainter& dc, const QRect& client) const
{
    const int L = client.left();
    const int T = client.top();
    const int R = client.left() + client.width();
    const int B = client.top() + client.height();

    // At 774 x 500 the side edges are 9 columns wide and run from row 53 to row 499, below the
    // title band.
    ThreeSliceFill(dc, QRect(QPoint(L, T + 53), QPoint(L + 9 - 1, B - 1)), left, Qt::Vertical, 1,
                   9);
    ThreeSliceFill(dc, QRect(QPoint(R - 9, T + 53), QPoint(R - 1, B - 1)), right, Qt::Vertical, 1,
                   9);
    StretchCopy(dc, QRect(L, T, R - L, 53), top, top.rect());
    ThreeSliceFill(dc, QRect(L + 9, B - 9, R - L - 18, 9), bottom, Qt::Horizontal, 0, 0);
    ThreeSliceFill(dc, QRect(L + 9, T + 53, R - L - 18, 50), toolbar, Qt::Horizontal, 0, 0);
    for (int i = 0; i < 5; ++i)
        StretchCopy(dc, MainWindowLayout::Separator(client, i), separator, separator.rect());
    // The status panel is inset 12 pixels from each side and spans rows 405..488 at height 500.
    StretchCopy(dc, QRect(L + 12, B - 95, R - L - 24, 84), status, status.rect());

    // The page frame's sides run from row 138 to row 323, at x 9..16 on the left and 756..764 on
    // the right, around MainWindowLayout::PageArea.
    frameEdge(dc, QRect(L + 9, T + 138, 8, 186), frameLeft);
    frameEdge(dc, QRect(R - 18, T + 138, 9, 186), frameRight);
    if (!frameBottom.isNull()) {
        // At 774 wide the band fills rows 319..323 from x 17 to 755: the picture's own columns
        // first, then its first two columns repeated.
        const QRect band(L + 17, T + 319, R - 18 - (L + 17), 5);
        const int whole = std::min(frameBottom.width(), band.width());
        copy(dc, QRect(band.left(), band.top(), whole, 5), frameBottom, QRect(0, 0, whole, 5));
        for (int x = band.left() + whole; x < band.left() + band.width(); x += 2) {
            const int columns = std::min(2, band.left() + band.width() - x);
            copy(dc, QRect(x, band.top(), columns, 5), frameBottom, QRect(0, 0, columns, 5));
        }
    }
}

namespace {

// A line as the skin's drawing rules have it: the start point in, the end point out.
void line(QPainter& dc, int x0, int y0, int x1, int y1)
{
    if (x0 == x1 && y0 == y1)
        return;
    // Each step points back towards the start, so the end pixel is left out: a line to x 762 stops
    // at 761, and a zero-length line draws nothing.
    const int dx = x1 > x0 ? -1 : (x1 < x0 ? 1 : 0);
    const int dy = y1 > y0 ? -1 : (y1 < y0 ? 1 : 0);
    dc.drawLine(x0, y0, x1 + dx, y1 + dy);
}

// A rounded rectangle whose outline lies inside left..right-1, top..bottom-1.
void roundRect(QPainter& dc, int left, int top, int right, int bottom)
{
    // A 1-pixel stroked rectangle covers one pixel more than its size each way, hence the 1 taken
    // off the width and the height.
    dc.drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), 2.5, 2.5);
}

} // namespace

void PaintDestinationPanel(QPainter& dc, const QRect& client)
{
    const int L = client.left();
    const int R = client.left() + client.width();
    const int B = client.top() + client.height();
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setBrush(Qt::NoBrush);
    dc.setPen(QColor(99, 142, 201));
    // The top and left rules are darker blue and the bottom and right rules white; the right rule
    // reaches B-100, since its end pixel is left out.
    line(dc, L + 12, B - 175, R - 12, B - 175);
    line(dc, L + 12, B - 175, L + 12, B - 100);
    dc.setPen(Qt::white);
    line(dc, L + 12, B - 100, R - 12, B - 100);
    line(dc, R - 12, B - 175, R - 12, B - 99);
    dc.setPen(QColor(166, 198, 235));
    dc.setBrush(QColor(240, 245, 252));
    roundRect(dc, L + 23, B - 174, L + 174, B - 148);
    // These side lines square off the label band's top corners in the outline colour; rows
    // B-174..B-172 between them are then filled, leaving no top edge.
    line(dc, L + 23, B - 174, L + 23, B - 171);
    line(dc, L + 173, B - 174, L + 173, B - 171);
    dc.setPen(QColor(240, 245, 252));
    for (int y = B - 174; y <= B - 172; ++y)
        line(dc, L + 24, y, L + 173, y);
    dc.setPen(QColor(211, 228, 250));
    dc.setBrush(QColor(211, 228, 250));
    roundRect(dc, L + 20, B - 145, R - 20, B - 108);
    dc.restore();
}

QRegion RoundedWindowRegion(const QRect& client)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(client), 4.5, 4.5);
    return QRegion(path.toFillPolygon().toPolygon());
}

// A skinned button is as big as one frame of its strip.
namespace MainWindowLayout {

QRect TitleBand(const QRect& c)
{
    return {c.left(), c.top(), c.width(), 53};
}
QRect MinimiseButton(const QRect& c)
{
    return {QPoint(c.left() + c.width() - 76, c.top() + 2), SkinFiles::MinimiseButton.FrameSize()};
}
QRect CloseButton(const QRect& c)
{
    return {QPoint(c.left() + c.width() - 50, c.top() + 2), SkinFiles::CloseButton.FrameSize()};
}
QRect Separator(const QRect& c, int index)
{
    // At 774 wide the separators stand at x 139, 259, 379, 499 and 619, the full height of the
    // toolbar band.
    return {c.left() + 139 + 120 * index, c.top() + 53, 2, 50};
}
QRect HomeButton(const QRect& c)
{
    // Home, Info and Help start 14, 14 and 13 pixels right of separators 0, 2 and 3.
    return {QPoint(c.left() + 153, c.top() + 59), SkinFiles::HomeButton.FrameSize()};
}
QRect InfoButton(const QRect& c)
{
    return {QPoint(c.left() + 393, c.top() + 59), SkinFiles::InfoButton.FrameSize()};
}
QRect HelpButton(const QRect& c)
{
    return {QPoint(c.left() + 512, c.top() + 59), SkinFiles::HelpButton.FrameSize()};
}
QRect TabStrip(const QRect& c)
{
    return {c.left() + 9, c.top() + 103, c.width() - 18, 35};
}
QRect PageArea(const QRect& c)
{
    // The page area fills rows 138..318, between the tab strip (rows 103..137) and the
    // frame-bottom band at row 319.
    return {c.left() + 17, c.top() + 138, c.width() - 35, 181};
}

} // namespace MainWindowLayout
