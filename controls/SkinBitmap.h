#pragma once

#include "SkinManifest.h"

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>

class QPainter;

// A skin picture as its file holds it and, when the skin has one, the same picture
// drawn at twice the size (the file "name@2x.bmp" beside "name.bmp"). Every size,
// slice and pixel that the drawing rules name is measured in the picture itself; the
// double only gives finer pixels for the same area on screens with more than one
// device pixel per coordinate. Assigning a plain QImage drops the double.
class SkinImage : public QImage
{
public:
    SkinImage() = default;
    SkinImage(const QImage& image) : QImage(image) {} // NOLINT: a picture without a double
    SkinImage(const SkinImage&) = default;
    SkinImage& operator=(const SkinImage&) = default;
    ~SkinImage() override = default;
    SkinImage& operator=(const QImage& image);

    // The picture at twice the size (device pixel ratio 2), or a null image.
    const QImage& Double() const { return m_double; }
    // Keeps `image` as the double when it is exactly twice the picture's size; a
    // double of any other size would not fit the rules' slices, and is refused.
    bool SetDouble(const QImage& image);

private:
    QImage m_double;
};

// Reads the BMP file at `path` (relative paths against the current directory, so
// "./image/Top.bmp" is the skin beside the program when it was started from its own
// folder) into `target`, and its double from "name@2x.bmp" when there is one of the
// right size. True when the picture was read; otherwise false and `target` keeps what
// it held. Nothing is shown or logged: the caller decides what a missing picture means.
bool LoadSkinBitmap(SkinImage& target, const QString& path);
// The same for one file of the skin, from "./image".
bool LoadSkinBitmap(SkinImage& target, const SkinFile& file);

// Where the double of a skin file lies: "a/b/name.bmp" -> "a/b/name@2x.bmp".
QString DoubleSizePath(const QString& path);

// How many device pixels the painter's device has per coordinate (1 on a plain image).
qreal DevicePixelRatioOf(const QPainter& dc);

// The pale-blue gradient behind the about box: one row per pixel, starting one step
// below RGB(248,252,255) and reaching about RGB(219,236,254) on the last row. The
// steps are accumulated in single precision, row by row. Nothing for an empty rectangle.
void FillVerticalGradient(QPainter& dc, const QRect& rect);

// Magenta, the colour key of the tab strip's faces and icons.
constexpr QRgb SkinColorKey = 0xFFFF00FF;

// Copies `source` from `sourceRect` onto `target` (stretched to `targetRect` without
// smoothing), leaving out every pixel of the key colour.
void DrawColorKeyed(QPainter& dc, const QRect& targetRect, const SkinImage& source,
                    const QRect& sourceRect, QRgb key = SkinColorKey);

// Plain stretched copy without smoothing (the skin's ordinary copy). `sourceRect` is in
// the picture's own pixels. On a device with more device pixels than coordinates the
// picture's double supplies the pixels, so the screen shows the finer drawing rather
// than the coarse one enlarged; between 1 and 2 the double is scaled down smoothly.
void StretchCopy(QPainter& dc, const QRect& targetRect, const SkinImage& source,
                 const QRect& sourceRect);

// The keyboard focus mark of the skinned controls: a rounded ring in the skin's deep
// blue with a pale inner line, so that it shows on light and on dark faces alike.
// `area` is the control's face; the ring lies a little inside it.
void DrawFocusMark(QPainter& dc, const QRectF& area, qreal radius = 3.0);
