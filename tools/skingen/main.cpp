// Draws every skin file of the program and its resource pictures, and writes them as
// BMP files (24 bits per pixel) into image/ and res/. Each skin file of image/ is drawn
// a second time at twice the size, for screens with two device pixels per pixel, into
// "name@2x.bmp": the same drawing in finer pixels, so its geometry is exactly double.
// With --sheet it also writes one PNG showing every picture, for looking the skin over.
//
//   tabloria-skingen <source folder> [--sheet contact.png]

#include "SkinManifest.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The theme.
const QColor windowBlue(191, 219, 255);
// Theme colours shared by the drawing functions. magenta fills the parts of tab faces and icons
// that are left outside their shapes, the parts the tab face comment calls keyed out.
const QColor pageBlue(224, 234, 246);
const QColor lineBlue(141, 178, 227);
const QColor deepBlue(99, 142, 201);
const QColor darkBlue(58, 98, 160);
const QColor inkBlue(22, 48, 92);
const QColor paleBlue(240, 245, 252);
const QColor bandBlue(211, 228, 250);
const QColor magenta(255, 0, 255);

struct Skin
{
    QString path; // relative to the source folder
    QImage image;
};

// Pixel sizes keep the text the same in every image whatever the screen's resolution; the family
// list falls back to the second family when the first is missing.
QFont labelFont(int pixelSize, bool bold = true)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// How many image pixels every pixel of the skin's geometry gets: 1, or 2 for the doubles.
int g_scale = 1;

// A picture w x h pixels of the skin's geometry. Painters on it draw in those pixels
// whatever the scale; single pixels are set with dot().
QImage canvas(int w, int h, const QColor& fill)
{
    // Example: canvas(20, 10, c) at scale 2 is a 40 by 20 image whose device pixel ratio of 2
    // makes a painter's rectangle (0, 0, 20, 10) cover all of it, and whose deviceIndependentSize
    // is 20 by 10 again.
    QImage image(w * g_scale, h * g_scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(g_scale);
    image.fill(fill);
    return image;
}

// Sets the skin pixel (x, y): one pixel, or its square of pixels in a double.
void dot(QImage& image, int x, int y, const QColor& c)
{
    // The scale is read from the image, not from g_scale, so a dot matches the image however it
    // was made. At scale 2, dot(5, 3) sets pixels (10..11, 6..7).
    const int s = static_cast<int>(image.devicePixelRatio());
    for (int dy = 0; dy < s; ++dy)
        for (int dx = 0; dx < s; ++dx)
            image.setPixelColor(x * s + dx, y * s + dy, c);
}

// The gradient runs along y only, so any x gets the same colour; outside top..bottom it keeps the
// end colours.
QLinearGradient vertical(qreal top, qreal bottom, const QColor& from, const QColor& to)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

// ---- glyphs drawn beside the button labels ----

using Glyph = std::function<void(QPainter&, const QRectF&, const QColor&)>;

// Glyphs draw into the square r in its ink colour. Here each arm of the plus is 0.36 of r's width,
// about 5 pixels for a 14-pixel glyph.
void glyphPlus(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
    const QPointF m = r.center();
    const qreal s = r.width() * 0.36;
    p.drawLine(QPointF(m.x() - s, m.y()), QPointF(m.x() + s, m.y()));
    p.drawLine(QPointF(m.x(), m.y() - s), QPointF(m.x(), m.y() + s));
}

void glyphMinus(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
    const QPointF m = r.center();
    const qreal s = r.width() * 0.36;
    p.drawLine(QPointF(m.x() - s, m.y()), QPointF(m.x() + s, m.y()));
}

// Arms of 0.28 of the width keep the diagonals inside r.
void glyphCross(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF m = r.center();
    const qreal s = r.width() * 0.28;
    p.drawLine(m + QPointF(-s, -s), m + QPointF(s, s));
    p.drawLine(m + QPointF(-s, s), m + QPointF(s, -s));
}

// The body is 68% of r's height, starting 18% down, with a tab over the left 38%. The fill is
// always the same yellow and only the outline takes c.
void glyphFolder(QPainter& p, const QRectF& r, const QColor& c)
{
    QPainterPath path;
    const qreal x = r.left(), y = r.top() + r.height() * 0.18, w = r.width(), h = r.height() * 0.68;
    path.moveTo(x, y + h);
    path.lineTo(x, y);
    path.lineTo(x + w * 0.38, y);
    path.lineTo(x + w * 0.48, y + h * 0.18);
    path.lineTo(x + w, y + h * 0.18);
    path.lineTo(x + w, y + h);
    path.closeSubpath();
    p.setPen(QPen(c, 1.3));
    p.setBrush(QColor(255, 214, 120));
    p.drawPath(path);
}

// A filled right-pointing arrow: a shaft 0.7 s tall and a head 1.7 s tall whose tip is at the
// centre plus s.
void glyphArrow(QPainter& p, const QRectF& r, const QColor& c)
{
    QPainterPath path;
    const QPointF m = r.center();
    const qreal s = r.width() * 0.42;
    path.moveTo(m.x() - s, m.y() - s * 0.35);
    path.lineTo(m.x() + s * 0.1, m.y() - s * 0.35);
    path.lineTo(m.x() + s * 0.1, m.y() - s * 0.85);
    path.lineTo(m.x() + s, m.y());
    path.lineTo(m.x() + s * 0.1, m.y() + s * 0.85);
    path.lineTo(m.x() + s * 0.1, m.y() + s * 0.35);
    path.lineTo(m.x() - s, m.y() + s * 0.35);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

// The roof is only stroked; the body is filled with the door cut out, so the face behind shows
// through the door.
void glyphHome(QPainter& p, const QRectF& r, const QColor& c)
{
    QPainterPath roof;
    const qreal x = r.left(), y = r.top(), w = r.width(), h = r.height();
    roof.moveTo(x + w * 0.05, y + h * 0.52);
    roof.lineTo(x + w * 0.5, y + h * 0.1);
    roof.lineTo(x + w * 0.95, y + h * 0.52);
    p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    QPainterPath body;
    body.addRect(QRectF(x + w * 0.2, y + h * 0.5, w * 0.6, h * 0.42));
    QPainterPath door;
    door.addRect(QRectF(x + w * 0.42, y + h * 0.64, w * 0.16, h * 0.28));
    p.drawPath(body.subtracted(door));
}

// The font is 62% of r's height, truncated: a 20-pixel glyph gets a 12-pixel font.
void glyphCircleText(QPainter& p, const QRectF& r, const QColor& c, const QString& t)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    p.setPen(Qt::white);
    p.setFont(labelFont(static_cast<int>(r.height() * 0.62)));
    p.drawText(r, Qt::AlignCenter, t);
}

void glyphInfo(QPainter& p, const QRectF& r, const QColor& c)
{
    glyphCircleText(p, r, c, QStringLiteral("i"));
}

void glyphHelp(QPainter& p, const QRectF& r, const QColor& c)
{
    glyphCircleText(p, r, c, QStringLiteral("?"));
}

// Fixed at 9 pixels wide and 2.5 pixels below the centre, whatever r's size, so the mark sits low
// in the button.
void glyphDash(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c, 2.0, Qt::SolidLine, Qt::FlatCap));
    const qreal y = r.center().y() + 2.5;
    p.drawLine(QPointF(r.center().x() - 4.5, y), QPointF(r.center().x() + 4.5, y));
}

// The arms are fixed at 3.6 pixels rather than scaled to r.
void glyphClose(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(QPen(c, 1.9, Qt::SolidLine, Qt::RoundCap));
    const QPointF m = r.center();
    const qreal s = 3.6;
    p.drawLine(m + QPointF(-s, -s), m + QPointF(s, s));
    p.drawLine(m + QPointF(-s, s), m + QPointF(s, -s));
}

// ---- button strips ----

// The look of one state: face gradient, rim, label colour.
struct Face
{
    // top and bottom are the face gradient, rim is the colour outside the inner face, and ink
    // colours the glyph and label.
    QColor top, bottom, rim, ink;
    // When true, a translucent white gloss covers the upper 45% of the face; each pressed and
    // disabled state here turns it off.
    bool shine = true;
};

// states is indexed by frame: 0 normal, 1 hover, 2 pressed, 3 disabled. radius rounds the mask
// frame; the inner face uses radius - 1 and the gloss radius - 2.
struct ButtonLook
{
    Face states[4]; // normal, hover, pressed, disabled
    qreal radius = 5;
};

ButtonLook softLook()
{
    ButtonLook look;
    look.states[0] = {QColor(252, 253, 255), QColor(208, 225, 248), lineBlue, inkBlue};
    look.states[1] = {QColor(255, 255, 255), QColor(166, 204, 252), QColor(66, 114, 190), inkBlue};
    look.states[2] = {QColor(150, 186, 234), QColor(196, 220, 250), QColor(52, 92, 160),
                      QColor(12, 34, 74), false};
    look.states[3] = {QColor(236, 238, 242), QColor(224, 227, 232), QColor(184, 190, 200),
                      QColor(150, 156, 166), false};
    return look;
}

ButtonLook primaryLook()
{
    ButtonLook look;
    look.states[0] = {QColor(112, 158, 222), QColor(62, 106, 178), QColor(44, 82, 146), Qt::white};
    look.states[1] = {QColor(142, 186, 244), QColor(82, 130, 204), QColor(52, 96, 166), Qt::white};
    look.states[2] = {QColor(48, 86, 150), QColor(78, 120, 188), QColor(30, 62, 118),
                      QColor(226, 236, 250), false};
    look.states[3] = {QColor(214, 220, 228), QColor(196, 203, 213), QColor(170, 178, 190),
                      QColor(240, 242, 246), false};
    look.radius = 7;
    return look;
}

// Title-bar buttons: glassy on the blue title band, red for closing on hover.
ButtonLook titleLook(bool closing)
{
    ButtonLook look;
    look.states[0] = {QColor(128, 168, 224), QColor(92, 134, 196), QColor(64, 102, 164), Qt::white};
    // Only hover and pressed differ between minimise and close: closing picks the red faces.
    look.states[1] =
        closing
            ? Face{QColor(236, 120, 104), QColor(200, 70, 56), QColor(150, 46, 36), Qt::white}
            : Face{QColor(168, 204, 250), QColor(118, 162, 226), QColor(64, 102, 164), Qt::white};
    look.states[2] = closing ? Face{QColor(170, 52, 40), QColor(204, 84, 70), QColor(120, 34, 26),
                                    QColor(255, 230, 226), false}
                             : Face{QColor(64, 102, 164), QColor(96, 138, 200), QColor(40, 72, 128),
                                    QColor(220, 232, 250), false};
    look.states[3] = {QColor(150, 176, 212), QColor(134, 160, 198), QColor(112, 138, 176),
                      QColor(196, 208, 226), false};
    look.radius = 3;
    return look;
}

// Toolbar buttons lie flat on the toolbar band until the mouse comes.
ButtonLook toolbarLook()
{
    ButtonLook look;
    // The normal rim is close to the toolbar band's colours and has no gloss, so the button looks
    // flat until hovered.
    look.states[0] = {QColor(242, 247, 254), QColor(214, 231, 252), QColor(200, 222, 250), inkBlue,
                      false};
    look.states[1] = {QColor(255, 255, 255), QColor(196, 222, 254), QColor(120, 162, 220), inkBlue};
    look.states[2] = {QColor(160, 194, 238), QColor(204, 226, 252), QColor(70, 110, 176),
                      QColor(12, 34, 74), false};
    look.states[3] = {QColor(234, 238, 244), QColor(226, 230, 236), QColor(210, 216, 226),
                      QColor(160, 166, 176), false};
    look.radius = 6;
    return look;
}

// Lays five frames of FrameSize side by side: the four states, then the mask at index 4. A
// 100-pixel frame gives a 500-pixel strip. Glyph and label are centred as one block: for a
// 100-pixel frame with a 14-pixel glyph, a gap of 6 and 50-pixel text, the block is 70 wide, so
// the glyph starts at x 15 and the text at 35.
QImage buttonStrip(const SkinFile& file, const QString& label, const ButtonLook& look,
                   const Glyph& glyph = {}, int fontSize = 12, int glyphSize = 14)
{
    const int w = file.FrameSize().width(), h = file.FrameSize().height();
    QImage strip = canvas(w * 5, h, Qt::black);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The inner face is this shape inset once more, which leaves a 1.5-pixel ring of rim colour
    // around it.
    const QRectF shape(0.5, 0.5, w - 1.0, h - 1.0);
    const QFont font = labelFont(fontSize);
    const QFontMetrics metrics(font);
    for (int s = 0; s < 4; ++s) {
        const Face& f = look.states[s];
        p.save();
        p.translate(s * w, 0);
        // The clip keeps the antialiased edges and text of one state out of the next frame.
        p.setClipRect(0, 0, w, h);
        // The rim colour reaches the frame's edge so the mask's soft edge blends into it.
        p.fillRect(QRect(0, 0, w, h), f.rim);
        QPainterPath inner;
        inner.addRoundedRect(shape.adjusted(1, 1, -1, -1), look.radius - 1, look.radius - 1);
        p.fillPath(inner, vertical(0, h, f.top, f.bottom));
        if (f.shine) {
            QPainterPath gloss;
            gloss.addRoundedRect(QRectF(2, 2, w - 4, h * 0.45), look.radius - 2, look.radius - 2);
            p.fillPath(gloss, vertical(2, h * 0.45, QColor(255, 255, 255, 120),
                                       QColor(255, 255, 255, 20)));
        }
        // The pressed state moves glyph and text one pixel right and down.
        const qreal shift = s == 2 ? 1.0 : 0.0;
        const int textWidth = label.isEmpty() ? 0 : metrics.horizontalAdvance(label);
        // The gap exists only when there is both a glyph and a label; with neither, total is 0 and
        // x lands on the centre.
        const int gap = glyph && !label.isEmpty() ? 6 : 0;
        const int glyphWidth = glyph ? glyphSize : 0;
        const qreal total = glyphWidth + gap + textWidth;
        qreal x = (w - total) / 2.0 + shift;
        if (glyph) {
            glyph(p, QRectF(x, (h - glyphSize) / 2.0 + shift, glyphSize, glyphSize), f.ink);
            x += glyphWidth + gap;
        }
        if (!label.isEmpty()) {
            p.setFont(font);
            // White text gets a translucent dark copy one pixel lower, drawn first so that it lies
            // behind the text.
            if (f.ink == Qt::white) {
                p.setPen(QColor(20, 50, 100, 110));
                p.drawText(QRectF(x, shift + 1, textWidth + 2, h), Qt::AlignVCenter | Qt::AlignLeft,
                           label);
            }
            p.setPen(f.ink);
            p.drawText(QRectF(x, shift, textWidth + 2, h), Qt::AlignVCenter | Qt::AlignLeft, label);
        }
        p.restore();
    }
    // The mask: white where the button is, with anti-aliased rounded corners.
    p.save();
    // The mask frame is black, with a white rounded rectangle over the full frame. Antialiasing
    // gives its corners grey steps between the two.
    p.translate(4 * w, 0);
    p.fillRect(QRect(0, 0, w, h), Qt::black);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, w, h), look.radius, look.radius);
    p.fillPath(outline, Qt::white);
    p.restore();
    return strip;
}

// ---- frame pieces ----

QImage titleBand(QSize size)
{
    const int w = size.width(), h = size.height();
    // The deepBlue fill is covered at once by the full gradient; the upper half then gets a fading
    // white gloss and the last row a dark line.
    QImage image = canvas(w, h, deepBlue);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), vertical(0, h, QColor(122, 164, 222), QColor(78, 122, 188)));
    p.fillRect(QRect(0, 0, w, h / 2),
               vertical(0, h / 2.0, QColor(255, 255, 255, 60), QColor(255, 255, 255, 10)));
    p.fillRect(QRect(0, h - 1, w, 1), QColor(62, 100, 162));
    // The product's mark and name.
    const QRectF disc(18, 10, 32, 32);
    p.setBrush(QColor(255, 255, 255, 235));
    p.setPen(Qt::NoPen);
    p.drawEllipse(disc);
    QPainterPath page;
    page.addRoundedRect(QRectF(27, 16, 15, 20), 2, 2);
    p.fillPath(page, deepBlue);
    p.setPen(QPen(Qt::white, 1.4));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(30, 22 + i * 4.5), QPointF(39, 22 + i * 4.5));
    p.setFont(labelFont(21));
    p.setPen(QColor(30, 60, 110, 120));
    // The name is drawn twice: a translucent dark copy one pixel right and down, then white on
    // top.
    p.drawText(QRectF(61, 1, 300, h), Qt::AlignVCenter, QStringLiteral("Tabloria"));
    p.setPen(Qt::white);
    p.drawText(QRectF(60, 0, 300, h), Qt::AlignVCenter, QStringLiteral("Tabloria"));
    // The tagline starts 8 pixels after the name's measured width (68 against the name's 60), so
    // it follows the name whatever the font.
    const int nameWidth = QFontMetrics(labelFont(21)).horizontalAdvance(QStringLiteral("Tabloria"));
    p.setFont(labelFont(12, false));
    p.setPen(QColor(226, 238, 252));
    p.drawText(QRectF(68 + nameWidth, 4, 300, h), Qt::AlignVCenter,
               QStringLiteral("5.0  \u2022  workbooks to PDF"));
    return image;
}

// A vertical edge: outer rim, then the window colour.
QImage sideEdge(QSize size, bool left)
{
    // Columns are coloured by their distance from the outer side, so the left and right edges
    // mirror each other: three rim colours, then the window colour.
    const int w = size.width(), h = size.height();
    QImage image = canvas(w, h, windowBlue);
    QPainter p(&image);
    for (int x = 0; x < w; ++x) {
        const int fromOuter = left ? x : w - 1 - x;
        QColor c = windowBlue;
        if (fromOuter == 0)
            c = QColor(62, 100, 162);
        else if (fromOuter == 1)
            c = QColor(160, 196, 240);
        else if (fromOuter == 2)
            c = QColor(178, 208, 248);
        // Painter rectangles are in skin pixels, so the column fills its whole width at either
        // scale.
        p.fillRect(QRect(x, 0, 1, h), c);
    }
    // The last nine rows turn into the bottom edge.
    for (int y = h - 9; y < h; ++y) {
        const int fromBottom = h - 1 - y;
        QColor c = fromBottom == 0   ? QColor(62, 100, 162)
                   : fromBottom == 1 ? QColor(160, 196, 240)
                   : fromBottom == 2 ? QColor(178, 208, 248)
                                     : QColor();
        if (c.isValid())
            for (int x = 0; x < w; ++x) {
                const int fromOuter = left ? x : w - 1 - x;
                // A bottom row starts only where the distance from the outer side is at least its
                // distance from the bottom, so the two rims meet on a diagonal. On the left edge,
                // row h-2 starts at x 1 and leaves (0, h-2) in the side rim colour.
                if (fromOuter >= fromBottom)
                    dot(image, x, y, c);
            }
    }
    return image;
}

QImage bottomEdge(QSize size)
{
    const int w = size.width(), h = size.height();
    QImage image = canvas(w, h, windowBlue);
    for (int y = 0; y < h; ++y) {
        const int fromBottom = h - 1 - y;
        // The same three rim colours as the sides, counted from the bottom row up; every other row
        // is the window colour.
        const QColor c = fromBottom == 0   ? QColor(62, 100, 162)
                         : fromBottom == 1 ? QColor(160, 196, 240)
                         : fromBottom == 2 ? QColor(178, 208, 248)
                                           : windowBlue;
        for (int x = 0; x < w; ++x)
            dot(image, x, y, c);
    }
    return image;
}

QImage toolbarBand(QSize size)
{
    const int w = size.width(), h = size.height();
    QImage image = canvas(w, h, windowBlue);
    QPainter p(&image);
    // A light vertical gradient, with a white top row and a lineBlue bottom row.
    p.fillRect(QRect(0, 0, w, h), vertical(0, h, QColor(246, 250, 255), QColor(206, 226, 252)));
    p.fillRect(QRect(0, 0, w, 1), QColor(255, 255, 255));
    p.fillRect(QRect(0, h - 1, w, 1), lineBlue);
    return image;
}

QImage toolbarSeparator(QSize size)
{
    const int h = size.height();
    QImage image = canvas(size.width(), h, windowBlue);
    for (int y = 0; y < h; ++y) {
        // The ends blend with the band. At t = 1 this gives (206, 226, 252), the bottom colour of
        // the toolbar band's gradient.
        const qreal t = y / (h - 1.0);
        const QColor bg(static_cast<int>(246 - 40 * t), static_cast<int>(250 - 24 * t),
                        static_cast<int>(255 - 3 * t));
        // The top 8 and bottom 8 rows fade into the band; between them column 0 is the dark line
        // and column 1 its white highlight.
        const bool ends = y < 8 || y > h - 9;
        dot(image, 0, y, ends ? bg : lineBlue);
        dot(image, 1, y, ends ? bg : Qt::white);
    }
    // The last row carries the band's lineBlue bottom line across both columns.
    dot(image, 0, h - 1, lineBlue);
    dot(image, 1, h - 1, lineBlue);
    return image;
}

QImage statusPanel(QSize size)
{
    const int w = size.width(), h = size.height();
    QImage image = canvas(w, h, windowBlue);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // Half-pixel coordinates put the 1-pixel outline on whole pixels; the corner radius is 6.
    panel.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
    p.fillPath(panel, vertical(0, h, QColor(246, 250, 255), QColor(214, 231, 252)));
    p.setPen(QPen(lineBlue, 1));
    p.drawPath(panel);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    // A faint highlight just inside the top edge, stopping 7 pixels short of each side to clear
    // the rounded corners.
    p.drawLine(QPointF(7, 1.5), QPointF(w - 7, 1.5));
    return image;
}

QImage progressBack(QSize size)
{
    const int w = size.width(), h = size.height();
    QImage image = canvas(w, h, QColor(226, 236, 250));
    QPainter p(&image);
    p.fillRect(image.rect(), vertical(0, h, QColor(206, 222, 244), QColor(238, 244, 252)));
    p.setPen(lineBlue);
    // drawRect with w-1 and h-1 puts the 1-pixel border on the outermost pixels.
    p.drawRect(0, 0, w - 1, h - 1);
    return image;
}

QImage progressBar(QSize size)
{
    const int w = size.width(), h = size.height();
    QImage image = canvas(w, h, deepBlue);
    QPainter p(&image);
    p.fillRect(image.rect(), vertical(0, h, QColor(132, 182, 246), QColor(58, 108, 186)));
    p.fillRect(QRect(1, 1, w - 2, h / 2 - 1),
               vertical(1, h / 2.0, QColor(255, 255, 255, 110), QColor(255, 255, 255, 30)));
    p.setPen(QColor(255, 255, 255, 40));
    // Faint stripes every 12 pixels from x 8, each leaning 4 pixels to the left from top to
    // bottom.
    for (int x = 8; x < w; x += 12)
        p.drawLine(x, 1, x - 4, h - 2);
    p.setPen(QColor(44, 84, 150));
    p.drawRect(0, 0, w - 1, h - 1);
    return image;
}

// Page frame edges: the page colour, a rule, and the window colour outside.
QImage pageEdge(QSize size, bool left)
{
    const int w = size.width(), h = size.height();
    QImage image = canvas(w, h, pageBlue);
    // The rule is column 1 on the left edge and column w-2 on the right; the single column outside
    // it takes the window colour.
    const int ruleX = left ? 1 : w - 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool outside = left ? x < ruleX : x > ruleX;
            dot(image, x, y, outside ? windowBlue : x == ruleX ? lineBlue : pageBlue);
        }
    // The last seven rows: the rule turns along the bottom (row 4 of 7), the window below.
    for (int y = h - 7; y < h; ++y) {
        // Within the last seven rows, row 4 turns the rule into a horizontal line and rows 5 and 6
        // take the window colour across the full width.
        const int row = y - (h - 7);
        for (int x = 0; x < w; ++x) {
            const bool outside = left ? x < ruleX : x > ruleX;
            QColor c = outside ? windowBlue : (x == ruleX ? lineBlue : pageBlue);
            if (row == 4 && !outside)
                c = lineBlue;
            if (row > 4)
                c = windowBlue;
            dot(image, x, y, c);
        }
    }
    return image;
}

QImage pageBottom(QSize size)
{
    QImage image = canvas(size.width(), size.height(), pageBlue);
    for (int x = 0; x < size.width(); ++x) {
        // Row 2 is the rule, and rows 3 and 4 below it take the window colour; rows 0 and 1 stay
        // page colour.
        dot(image, x, 2, lineBlue);
        dot(image, x, 3, windowBlue);
        dot(image, x, 4, windowBlue);
    }
    return image;
}

// Tab faces: the selected half merges with the page below, the other half is shorter
// and a shade darker. Above a tab the face shows the strip's own background (its
// middle is stretched, never keyed); only the edge columns key out the round corners.
QImage tabFace(int halfWidth, const QImage& background, const QColor& selectedTop,
               const QColor& selectedBottom, const QColor& otherTop, const QColor& otherBottom,
               const QColor& rim)
{
    // The face is as tall as the strip background in skin pixels, whatever the scale the
    // background was drawn at.
    const int h = static_cast<int>(background.deviceIndependentSize().height());
    QImage image = canvas(halfWidth * 2, h, magenta);
    QPainter p(&image);
    for (int half = 0; half < 2; ++half) {
        const int x0 = half * halfWidth;
        // The source rectangle is in the background's device pixels: its first skin column
        // (g_scale pixels wide) is stretched across the half, so the strip's gradient shows above
        // the tab.
        p.drawImage(QRect(x0, 0, halfWidth, h), background, QRect(0, 0, g_scale, h * g_scale));
        // The selected tab starts at row 3 and reaches the last row, covering the strip's bottom
        // rule so it merges with the page. The other starts 4 rows lower and stops one row short,
        // leaving that rule visible below it.
        const int top = half == 0 ? 3 : 7;
        const QColor a = half == 0 ? selectedTop : otherTop;
        const QColor b = half == 0 ? selectedBottom : otherBottom;
        const int bottom = half == 0 ? h : h - 1;
        p.fillRect(QRect(x0, top, halfWidth, bottom - top), vertical(top, bottom, a, b));
        // Rim along the top and the sides, with cut corners.
        p.fillRect(QRect(x0 + 2, top, halfWidth - 4, 1), rim);
        p.fillRect(QRect(x0, top + 2, 1, bottom - top - 2), rim);
        p.fillRect(QRect(x0 + halfWidth - 1, top + 2, 1, bottom - top - 2), rim);
        dot(image, x0 + 1, top + 1, rim);
        dot(image, x0 + halfWidth - 2, top + 1, rim);
        // Everything left and right of the tab in the edge columns is keyed out.
        for (int y = 0; y < top + 2; ++y)
            for (int c = 0; c < 3; ++c) {
                // Within three columns of each side: every row above the tab, two pixels of the
                // top row and one of the next. In the top row, columns 0 and 1 are keyed and
                // column 2 keeps the rim.
                const bool outside = y < top || (y == top && c < 2) || (y == top + 1 && c < 1);
                if (outside) {
                    dot(image, x0 + c, y, magenta);
                    dot(image, x0 + halfWidth - 1 - c, y, magenta);
                }
            }
        // Only the selected half gets a white highlight under its top rim.
        if (half == 0)
            p.fillRect(QRect(x0 + 2, top + 1, halfWidth - 4, 1), QColor(255, 255, 255));
    }
    return image;
}

QImage stripBackground(QSize size, const QColor& from, const QColor& to, const QColor& rule)
{
    const int w = size.width(), h = size.height();
    QImage image = canvas(w, h, from);
    QPainter p(&image);
    p.fillRect(image.rect(), vertical(0, h, from, to));
    // The last row is the rule that unselected tab faces leave showing.
    p.fillRect(QRect(0, h - 1, w, 1), rule);
    return image;
}

QImage iconStrip(const SkinFile& file)
{
    // Frames are squares whose side is the frame width, file.frames of them in a row, on magenta.
    const int s = file.FrameSize().width();
    QImage image = canvas(s * file.frames, s, magenta);
    QPainter p(&image);
    // Icons are small and drawn without antialiasing, so every pixel is either an icon colour or
    // exactly magenta.
    p.setRenderHint(QPainter::Antialiasing, false);
    auto at = [&](int k) { return QRect(k * s, 0, s, s); };
    // 0 file list, 1 options, 2 description, 3 security, 4 advanced, 5 PDF, 6 workbook
    p.fillRect(at(0).adjusted(2, 2, -2, -2), Qt::white);
    p.setPen(deepBlue);
    p.drawRect(at(0).adjusted(2, 2, -3, -3));
    for (int i = 0; i < 3; ++i)
        p.drawLine(at(0).left() + 4, 5 + i * 3, at(0).left() + 11, 5 + i * 3);
    p.fillRect(at(1).adjusted(3, 3, -3, -3), deepBlue);
    p.fillRect(at(1).adjusted(5, 5, -5, -5), Qt::white);
    p.fillRect(at(2).adjusted(3, 1, -3, -1), Qt::white);
    p.setPen(darkBlue);
    p.drawRect(at(2).adjusted(3, 1, -4, -2));
    p.drawLine(at(2).left() + 5, 5, at(2).left() + 10, 5);
    p.drawLine(at(2).left() + 5, 8, at(2).left() + 10, 8);
    p.fillRect(at(3).adjusted(3, 7, -3, -1), QColor(230, 170, 40));
    p.setPen(QPen(QColor(120, 120, 130), 2));
    p.drawArc(at(3).adjusted(5, 2, -5, -6), 0, 180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 120, 140));
    p.drawEllipse(at(4).adjusted(2, 2, -2, -2));
    p.setBrush(magenta);
    // Icon 4's centre is painted magenta, so it is keyed out like the background.
    p.drawEllipse(at(4).adjusted(6, 6, -6, -6));
    p.fillRect(at(5).adjusted(3, 1, -3, -1), QColor(200, 40, 40));
    p.fillRect(at(5).adjusted(5, 4, -5, -8), Qt::white);
    p.fillRect(at(6).adjusted(2, 2, -2, -2), QColor(40, 140, 70));
    p.setPen(Qt::white);
    p.drawLine(at(6).left() + 2, 7, at(6).right() - 2, 7);
    p.drawLine(at(6).left() + 8, 3, at(6).left() + 8, 13);
    return image;
}

QImage listHeader(QSize size)
{
    const int w = size.width(), h = size.height();
    QImage image = canvas(w, h, Qt::white);
    QPainter p(&image);
    // The gradient and the bottom rule start at column 2, leaving columns 0 and 1 for the
    // separator drawn below.
    p.fillRect(QRect(2, 0, w - 2, h), vertical(0, h, QColor(255, 255, 255), QColor(214, 231, 252)));
    p.fillRect(QRect(2, h - 1, w - 2, 1), lineBlue);
    for (int y = 0; y < h; ++y) {
        const bool ends = y < 4 || y > h - 5;
        const qreal t = y / (h - 1.0);
        // At t = 1 this reaches (214, 231, 252), the header gradient's bottom colour, so the
        // fading ends of the separator blend into it.
        const QColor bg(static_cast<int>(255 - 41 * t), static_cast<int>(255 - 24 * t),
                        static_cast<int>(255 - 3 * t));
        dot(image, 0, y, ends ? bg : lineBlue);
        dot(image, 1, y, ends ? bg : Qt::white);
    }
    dot(image, 0, h - 1, lineBlue);
    dot(image, 1, h - 1, lineBlue);
    return image;
}

// The program's mark: a PDF page and a spreadsheet on a blue disc circled by orange arrows.
QImage logo(int size, const QColor& background)
{
    QImage image = canvas(size, size, background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn in a 32-unit space scaled to size, so logo(64) is the logo(32) drawing at twice the
    // size.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(240, 140, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
    // Two 140-degree arcs on opposite sides of the circle, each ending at one of the arrowheads
    // below.
    p.drawArc(QRectF(2, 2, 28, 28), 30 * 16, 140 * 16);
    p.drawArc(QRectF(2, 2, 28, 28), 210 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 140, 30));
    QPolygonF head1({QPointF(27.5, 9.5), QPointF(30.5, 4.5), QPointF(24.5, 5.5)});
    QPolygonF head2({QPointF(4.5, 22.5), QPointF(1.5, 27.5), QPointF(7.5, 26.5)});
    p.drawPolygon(head1);
    p.drawPolygon(head2);
    p.setBrush(QColor(72, 122, 196));
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 9, 8, 11));
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(9, 9, 8, 3));
    p.setBrush(QColor(226, 246, 230));
    p.drawRect(QRectF(15, 13, 9, 10));
    p.setPen(QPen(QColor(40, 140, 70), 0.8));
    p.drawLine(QPointF(15, 16.5), QPointF(24, 16.5));
    p.drawLine(QPointF(15, 19.5), QPointF(24, 19.5));
    p.drawLine(QPointF(19.5, 13), QPointF(19.5, 23));
    return image;
}

QImage aboutBanner(QSize size)
{
    const int w = size.width(), h = size.height();
    QImage image = canvas(w, h, deepBlue);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), vertical(0, h, QColor(122, 164, 222), QColor(84, 128, 194)));
    p.fillRect(QRect(0, 0, w, h / 2),
               vertical(0, h / 2.0, QColor(255, 255, 255, 60), QColor(255, 255, 255, 10)));
    p.fillRect(QRect(0, h - 1, w, 1), QColor(219, 236, 254));
    // The logo is drawn on a transparent background, so the banner's gradient shows around it; it
    // is 12 pixels in and centred vertically.
    p.drawImage(QPoint(12, (h - 32) / 2), logo(32, QColor(0, 0, 0, 0)));
    p.setFont(labelFont(18));
    p.setPen(Qt::white);
    p.drawText(QRectF(54, 0, w - 60, h), Qt::AlignVCenter, QStringLiteral("Tabloria 5.0"));
    return image;
}

QImage folderPicture()
{
    // A fixed 21 by 18 picture: the folder glyph with an arrow over it.
    QImage image = canvas(21, 18, windowBlue);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    glyphFolder(p, QRectF(1.5, 0.5, 18, 17), QColor(150, 110, 30));
    p.setPen(QPen(deepBlue, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 12), QPointF(14, 12));
    p.drawLine(QPointF(12, 9.5), QPointF(14.5, 12));
    p.drawLine(QPointF(12, 14.5), QPointF(14.5, 12));
    return image;
}

// Draws every picture at the current g_scale, so main calls it once per scale. Manifest files get
// "image/" plus their file name; the two resource pictures are appended under "res/".
std::vector<Skin> drawSkin()
{
    using namespace SkinFiles;
    std::vector<Skin> skin;
    auto add = [&](const SkinFile& file, const QImage& image) {
        skin.push_back({QStringLiteral("image/") + file.FileName(), image});
    };
    const ButtonLook soft = softLook();
    const ButtonLook tool = toolbarLook();

    add(Top, titleBand(Top.size));
    add(Left, sideEdge(Left.size, true));
    add(Right, sideEdge(Right.size, false));
    add(Bottom, bottomEdge(Bottom.size));
    add(ToolbarBand, toolbarBand(ToolbarBand.size));
    add(ToolbarSeparator, toolbarSeparator(ToolbarSeparator.size));
    add(StatusPanel, statusPanel(StatusPanel.size));
    add(ProgressBackground, progressBack(ProgressBackground.size));
    add(ProgressBar, progressBar(ProgressBar.size));
    add(PageFrameLeft, pageEdge(PageFrameLeft.size, true));
    add(PageFrameRight, pageEdge(PageFrameRight.size, false));
    add(PageFrameBottom, pageBottom(PageFrameBottom.size));
    // The title buttons have only a glyph: an empty label, so no gap, and 12-pixel glyphs.
    add(MinimiseButton, buttonStrip(MinimiseButton, {}, titleLook(false), glyphDash, 12, 12));
    add(CloseButton, buttonStrip(CloseButton, {}, titleLook(true), glyphClose, 12, 12));
    add(HomeButton, buttonStrip(HomeButton, QStringLiteral("Home"), tool, glyphHome, 13, 20));
    add(InfoButton, buttonStrip(InfoButton, QStringLiteral("Info"), tool, glyphInfo, 13, 20));
    add(HelpButton, buttonStrip(HelpButton, QStringLiteral("Help"), tool, glyphHelp, 13, 20));
    add(ConvertButton,
        buttonStrip(ConvertButton, QStringLiteral("Convert"), primaryLook(), glyphArrow, 15, 18));
    add(BrowseButton,
        buttonStrip(BrowseButton, QStringLiteral("Browse"), soft, glyphFolder, 11, 13));
    add(TabIcons, iconStrip(TabIcons));
    // The tab faces sample these strip backgrounds, so each strip is drawn once and the same image
    // is passed to tabFace and written as its own file.
    const QImage mainStrip =
        stripBackground(MainTabStrip.size, windowBlue, QColor(182, 212, 252), lineBlue);
    const QImage optionStrip =
        stripBackground(OptionsTabStrip.size, pageBlue, QColor(218, 230, 245), lineBlue);
    add(MainTabFace, tabFace(MainTabFace.FrameSize().width(), mainStrip, QColor(250, 252, 255),
                             pageBlue, QColor(214, 231, 252), QColor(184, 210, 244), lineBlue));
    add(MainTabStrip, mainStrip);
    add(OptionsTabFace,
        tabFace(OptionsTabFace.FrameSize().width(), optionStrip, QColor(255, 255, 255),
                QColor(255, 255, 255), QColor(240, 245, 252), QColor(214, 228, 246), lineBlue));
    add(OptionsTabStrip, optionStrip);
    add(AddFileButton,
        buttonStrip(AddFileButton, QStringLiteral("Add file(s)"), soft, glyphPlus, 12, 14));
    add(RemoveButton,
        buttonStrip(RemoveButton, QStringLiteral("Remove"), soft, glyphMinus, 12, 14));
    add(RemoveAllButton,
        buttonStrip(RemoveAllButton, QStringLiteral("Remove All"), soft, glyphCross, 12, 14));
    add(ListHeader, listHeader(ListHeader.size));
    add(AboutBanner, aboutBanner(AboutBanner.size));
    // No glyph and a glyph size of 0, so only the label is centred.
    add(AboutOkButton, buttonStrip(AboutOkButton, QStringLiteral("OK"), soft, {}, 12, 0));

    skin.push_back({QStringLiteral("res/bitmap164.bmp"), folderPicture()});
    skin.push_back({QStringLiteral("res/bitmap165.bmp"), logo(32, QColor(240, 240, 240))});
    return skin;
}

// Every file of the manifest is drawn once, at its size (twice it for the doubles).
bool matchesManifest(const std::vector<Skin>& skin, QTextStream& err)
{
    // Each manifest file must appear exactly once and at its size times g_scale; every mismatch is
    // reported before false is returned. Entries outside the manifest, such as the res/ pictures,
    // are not checked.
    bool ok = true;
    for (const SkinFile& file : SkinFiles::All) {
        const QString path = QStringLiteral("image/") + file.FileName();
        const auto drawn =
            std::count_if(skin.begin(), skin.end(), [&](const Skin& s) { return s.path == path; });
        const auto it =
            std::find_if(skin.begin(), skin.end(), [&](const Skin& s) { return s.path == path; });
        // it is used only in the else branch, when exactly one entry matched, so it cannot be
        // end().
        if (drawn != 1) {
            err << path << " is drawn " << drawn << " times\n";
            ok = false;
        } else if (it->image.size() != file.size * g_scale) {
            err << path << " is drawn " << it->image.width() << "x" << it->image.height()
                << ", not " << file.size.width() * g_scale << "x" << file.size.height() * g_scale
                << "\n";
            ok = false;
        }
    }
    return ok;
}

QImage contactSheet(const std::vector<Skin>& skin)
{
    // Pictures flow left to right and wrap at 1600 pixels, each above an 18-pixel band for its
    // name and size.
    const int margin = 16, labelHeight = 18, width = 1600;
    // Lay the pictures out in rows, each at twice its size when it is small.
    struct Placed
    {
        const Skin* skin;
        QRect at;
        int scale;
    };
    std::vector<Placed> placed;
    int x = margin, y = margin, rowHeight = 0;
    for (const Skin& s : skin) {
        // Pictures up to 240 by 60 are shown doubled: a 100 by 20 picture takes 200 by 40.
        const int scale = s.image.width() <= 240 && s.image.height() <= 60 ? 2 : 1;
        const QSize size = s.image.size() * scale;
        // Cells are at least 170 wide, so the label of a narrow picture does not run into the next
        // one.
        const int cellWidth = std::max(size.width(), 170);
        // A cell that would pass the right margin starts a new row below the tallest picture of
        // the current row.
        if (x + cellWidth + margin > width) {
            x = margin;
            y += rowHeight + labelHeight + margin;
            rowHeight = 0;
        }
        placed.push_back({&s, QRect(QPoint(x, y + labelHeight), size), scale});
        x += cellWidth + margin;
        rowHeight = std::max(rowHeight, size.height());
    }
    // The height covers the last row; it is known only once every picture is placed.
    const int height = y + rowHeight + labelHeight + margin;
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(250, 250, 250));
    QPainter p(&sheet);
    p.setFont(labelFont(11, false));
    for (const Placed& item : placed) {
        p.setPen(QColor(60, 60, 60));
        // The label gives the file name without its folder, and the picture's size in image
        // pixels, 5 pixels above the picture.
        p.drawText(QPoint(item.at.left(), item.at.top() - 5),
                   QStringLiteral("%1  %2x%3")
                       .arg(item.skin->path.section(QLatin1Char('/'), -1))
                       .arg(item.skin->image.width())
                       .arg(item.skin->image.height()));
        p.drawImage(item.at, item.skin->image);
        p.setPen(QColor(200, 200, 200));
        p.drawRect(item.at.adjusted(-1, -1, 0, 0));
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    // Draws off-screen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and painting need a QGuiApplication; with no display, the offscreen platform set above
    // is used.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // Without a source folder the program prints the usage line and exits with 2.
    if (args.size() < 2) {
        err << "usage: tabloria-skingen <source folder> [--sheet contact.png]\n";
        return 2;
    }
    const QDir root(args[1]);
    const std::vector<Skin> skin = drawSkin();
    // The single-scale pictures are checked before anything is written, so a mismatch leaves the
    // folder untouched.
    if (!matchesManifest(skin, err))
        return 1;
    // The second pass doubles every canvas. Only image/ pictures are kept, so the res/ pictures
    // are not doubled.
    g_scale = 2;
    std::vector<Skin> doubles;
    for (Skin& s : drawSkin())
        if (s.path.startsWith(QLatin1String("image/")))
            doubles.push_back(s);
    if (!matchesManifest(doubles, err))
        return 1;
    for (Skin& s : doubles)
        s.path.insert(s.path.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
    // Back to single scale before the icon is drawn, so later canvas calls give plain pixels.
    g_scale = 1;
    // Both sets go out in one loop; the cast gives the two pointers the same type for the braced
    // list.
    for (const std::vector<Skin>* set : {&skin, static_cast<const std::vector<Skin>*>(&doubles)})
        for (const Skin& s : *set) {
            const QString path = root.filePath(s.path);
            // Creates image/ or res/ under the source folder when missing.
            QDir().mkpath(QFileInfo(path).path());
            // Converting to RGB888 drops alpha and gives 24 bits per pixel. The first failed write
            // stops the program with 1, leaving files already written in place.
            if (!s.image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
                err << "cannot write " << path << "\n";
                return 1;
            }
        }
    // The window icon keeps its transparency.
    if (!logo(64, Qt::transparent).save(root.filePath(QStringLiteral("res/icon128.png")), "PNG")) {
        err << "cannot write the icon\n";
        return 1;
    }
    const qsizetype sheetArg = args.indexOf(QStringLiteral("--sheet"));
    // Index 0 is the program, and a file name must follow the option. When it is missing, the
    // sheet is skipped and no error is given.
    if (sheetArg > 0 && sheetArg + 1 < args.size()) {
        if (!contactSheet(skin).save(args[sheetArg + 1], "PNG")) {
            err << "cannot write the contact sheet\n";
            return 1;
        }
    }
    return 0;
}
