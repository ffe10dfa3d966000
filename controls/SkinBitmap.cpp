/*
 * Loads skin BMP pictures together with their optional double-size companions and draws slices of
 * them. When the painter's device has more than one device pixel per coordinate and a double
 * exists, source rectangles are doubled and the pixels are taken from the double. DrawColorKeyed
 * cuts the slice, clears key-coloured pixels to transparent and then draws it. StretchCopy draws
 * the slice directly. A row-by-row gradient fill and the rounded focus ring complete the drawing
 * helpers.
 */
#include "SkinBitmap.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QImage readBmp(const QString& path)
{
    QImage loaded;
    if (!loaded.load(path, "BMP") || loaded.isNull())
        return {};
    // RGB32 gives every picture 32-bit pixels whatever depth the file stored.
    return loaded.convertToFormat(QImage::Format_RGB32);
}

bool useDouble(const QPainter& dc, const SkinImage& picture)
{
    // The double is used only above ratio 1, and only when one was loaded.
    return DevicePixelRatioOf(dc) > 1.0 && !picture.Double().isNull();
}

QRect doubled(const QRect& r)
{
    // Maps a slice into the double's pixels: (3,0,18,35) becomes (6,0,36,70).
    return {r.x() * 2, r.y() * 2, r.width() * 2, r.height() * 2};
}

// Draws `piece` (already cut from its picture) over `target`; the smoothing is only for
// a double shown at a ratio it does not match exactly.
void drawPiece(QPainter& dc, const QRect& target, const QImage& piece, const QRect& source,
               bool fromDouble)
{
    // save and restore stop the smoothing hint from lasting beyond this piece.
    dc.save();
    const qreal ratio = DevicePixelRatioOf(dc);
    dc.setRenderHint(QPainter::SmoothPixmapTransform, fromDouble && ratio != 2.0);
    dc.drawImage(QRectF(target), piece, QRectF(source));
    dc.restore();
}

} // namespace

SkinImage& SkinImage::operator=(const QImage& image)
{
    QImage::operator=(image);
    // A newly assigned picture may differ in size, so a double kept from the old one would no
    // longer fit.
    m_double = QImage();
    return *this;
}

bool SkinImage::SetDouble(const QImage& image)
{
    // A 48x35 picture accepts only a 96x70 double. A refused double also clears any earlier one.
    if (image.isNull() || image.size() != size() * 2) {
        m_double = QImage();
        return false;
    }
    m_double = image;
    m_double.setDevicePixelRatio(2.0);
    return true;
}

QString DoubleSizePath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A path with no extension, or whose file name starts with its only dot, gets "@2x" appended:
    // "a.b/name" gives "a.b/name@2x".
    if (dot <= slash + 1)
        return path + QStringLiteral("@2x");
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

bool LoadSkinBitmap(SkinImage& target, const QString& path)
{
    const QImage loaded = readBmp(path);
    if (loaded.isNull())
        return false;
    // Assigning through operator=(QImage) drops the old double. A missing or wrong-sized double
    // leaves none, yet the load still counts as a success.
    target = loaded;
    target.SetDouble(readBmp(DoubleSizePath(path)));
    return true;
}

bool LoadSkinBitmap(SkinImage& target, const SkinFile& file)
{
    return LoadSkinBitmap(target, file.Path());
}

qreal DevicePixelRatioOf(const QPainter& dc)
{
    const QPaintDevice* device = dc.device();
    // A painter with no device counts as ratio 1.
    return device != nullptr ? device->devicePixelRatio() : 1.0;
}

void FillVerticalGradient(QPainter& dc, const QRect& rect)
{
    const int h = rect.height();
    if (h <= 0 || rect.width() <= 0)
        return;
    // Each colour is stepped before its row is filled, so row 0 is already one step below the
    // start. With h = 29 the red goes 247, 246 … down to 219 on the last row, and each value is
    // truncated to an int.
    const auto stepRed = static_cast<float>(-29.0 / h);
    const auto stepGreen = static_cast<float>(-16.0 / h);
    const auto stepBlue = static_cast<float>(-1.0 / h);
    float red = 248.0f;
    float green = 252.0f;
    float blue = 255.0f;
    for (int i = 0; i < h; ++i) {
        red += stepRed;
        green += stepGreen;
        blue += stepBlue;
        const QColor colour(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue));
        dc.fillRect(QRect(rect.left(), rect.top() + i, rect.width(), 1), colour);
    }
}

void DrawColorKeyed(QPainter& dc, const QRect& targetRect, const SkinImage& source,
                    const QRect& sourceRect, QRgb key)
{
    if (source.isNull() || targetRect.isEmpty() || sourceRect.isEmpty())
        return;
    const bool fromDouble = useDouble(dc, source);
    const QRect from = fromDouble ? doubled(sourceRect) : sourceRect;
    QImage piece = (fromDouble ? source.Double() : static_cast<const QImage&>(source))
                       .copy(from)
                       .convertToFormat(QImage::Format_ARGB32);
    // The comparison ignores alpha by forcing both values opaque. Matching pixels become 0, which
    // is fully transparent in ARGB32.
    const QRgb opaqueKey = key | 0xFF000000u;
    for (int y = 0; y < piece.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(piece.scanLine(y));
        for (int x = 0; x < piece.width(); ++x)
            if ((line[x] | 0xFF000000u) == opaqueKey)
                line[x] = 0;
    }
    // The piece is already cut from the picture, so its whole rectangle is the source.
    drawPiece(dc, targetRect, piece, piece.rect(), fromDouble);
}

void StretchCopy(QPainter& dc, const QRect& targetRect, const SkinImage& source,
                 const QRect& sourceRect)
{
    if (source.isNull() || targetRect.isEmpty() || sourceRect.isEmpty())
        return;
    if (useDouble(dc, source))
        drawPiece(dc, targetRect, source.Double(), doubled(sourceRect), true);
    else
        drawPiece(dc, targetRect, source, sourceRect, false);
}

void DrawFocusMark(QPainter& dc, const QRectF& area, qreal radius)
{
    // The ring sits 2.5 in from each side. An area less than 9 wide or high leaves under 4 and
    // draws nothing.
    const QRectF outer = area.adjusted(2.5, 2.5, -2.5, -2.5);
    if (outer.width() < 4 || outer.height() < 4)
        return;
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setBrush(Qt::NoBrush);
    dc.setPen(QPen(QColor(58, 98, 160), 1.0));
    dc.drawRoundedRect(outer, radius, radius);
    dc.setPen(QPen(QColor(255, 255, 255, 190), 1.0));
    // The inner pale line lies 1 inside the ring, with a radius 1 smaller that never drops below
    // 0.
    dc.drawRoundedRect(outer.adjusted(1, 1, -1, -1), std::max(0.0, radius - 1),
                       std::max(0.0, radius - 1));
    dc.restore();
}
