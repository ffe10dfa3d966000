#include "CAlphaButton.h"

#include "CMemDC.h"
#include "SkinBitmap.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Set while a button renders its parent to take the pixels under it: the parent's
// paint then asks its buttons to draw, and they must not, or the capture would recurse.
thread_local int capturingBackground = 0;

// Cuts a strip into its five frames of `frameWidth` x `height` and premultiplies the
// four pictures with the mask in the fifth.
void cutFrames(const QImage& strip, int frameWidth, int height, std::array<QImage, 5>& frames)
{
    const QImage source = strip.convertToFormat(QImage::Format_RGB32);
    for (int k = 0; k < 5; ++k)
        frames[static_cast<size_t>(k)] = source.copy(k * frameWidth, 0, frameWidth, height)
                                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage& mask = frames[4];
    for (size_t k = 0; k < 4; ++k) {
        QImage& frame = frames[k];
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            const auto* alphaLine = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < frameWidth; ++x) {
                const int a = qBlue(alphaLine[x]);
                const auto f = static_cast<float>(a / 255.0);
                const QRgb p = line[x];
                line[x] = qRgba(static_cast<int>(static_cast<float>(qRed(p)) * f),
                                static_cast<int>(static_cast<float>(qGreen(p)) * f),
                                static_cast<int>(static_cast<float>(qBlue(p)) * f), a);
            }
        }
    }
}

} // namespace

CAlphaButton::CAlphaButton(QWidget* parent) : QPushButton(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAutoDefault(false);
    setFlat(true);
}

bool CAlphaButton::LoadStrip(const QString& path)
{
    if (!LoadSkinBitmap(strip, path))
        return false;
    const int frameWidth = strip.width() / 5;
    cachedBackground = QImage(frameWidth, strip.height(), QImage::Format_ARGB32_Premultiplied);
    cachedBackground.fill(0);
    framesReady = 0;
    return true;
}

QSize CAlphaButton::FrameSize() const
{
    return strip.isNull() ? QSize() : QSize(strip.width() / 5, strip.height());
}

void CAlphaButton::buildFrames()
{
    const QSize frame = FrameSize();
    cutFrames(strip, frame.width(), frame.height(), frames);
    doubleFrames = {};
    if (!strip.Double().isNull()) {
        cutFrames(strip.Double(), frame.width() * 2, frame.height() * 2, doubleFrames);
        for (QImage& f : doubleFrames)
            f.setDevicePixelRatio(2.0);
    }
    framesReady = 1;
}

const QImage& CAlphaButton::frameFor(const QPainter& target, int k) const
{
    const auto index = static_cast<size_t>(k);
    if (DevicePixelRatioOf(target) > 1.0 && !doubleFrames[index].isNull())
        return doubleFrames[index];
    return frames[index];
}

void CAlphaButton::captureBackground(QPainter& target, const QRect& rect)
{
    // Kept in the target's own device pixels, so that on a screen with more of them
    // than coordinates the soft edges blend with the parent's real pixels.
    const qreal ratio = DevicePixelRatioOf(target);
    const QRect area(rect.topLeft(), FrameSize());
    // Painting a window goes into its backing store, a picture that can be read back.
    QPaintDevice* device =
        target.paintEngine() != nullptr ? target.paintEngine()->paintDevice() : target.device();
    if (device != nullptr && device->devType() == QInternal::Image) {
        const auto* picture = static_cast<const QImage*>(device);
        const QRect pixels = target.deviceTransform().mapRect(QRectF(area)).toAlignedRect();
        cachedBackground =
            picture->copy(pixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        cachedBackground.setDevicePixelRatio(ratio);
        return;
    }
    // Some paint engines cannot be read back: have the parent paint the area under
    // the button once more, into the cache.
    QWidget* owner = parentWidget();
    if (owner == nullptr)
        return;
    QImage captured(static_cast<int>(std::ceil(area.width() * ratio)),
                    static_cast<int>(std::ceil(area.height() * ratio)),
                    QImage::Format_ARGB32_Premultiplied);
    captured.setDevicePixelRatio(ratio);
    captured.fill(0);
    ++capturingBackground;
    owner->render(&captured, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
    --capturingBackground;
    cachedBackground = captured;
}

void CAlphaButton::DrawButton(QPainter& target, int k, const QRect& rect, bool backgroundMode)
{
    if (capturingBackground > 0 || !isVisible())
        return;
    if (!isEnabled())
        k = 3;
    if (cachedBackground.isNull())
        return;
    k = std::clamp(k, 0, 3);
    if (!backgroundMode) {
        captureBackground(target, rect);
        if (!framesReady)
            buildFrames();
        target.save();
        target.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawFrame(target, rect.topLeft(), k);
        target.restore();
        return;
    }
    const QRect client = this->rect();
    CMemDC dc(client, &target);
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(client.topLeft(), cachedBackground);
    if (!framesReady)
        buildFrames();
    dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawFrame(dc, client.topLeft(), k);
    if (ShowsFocusMark())
        DrawFocusMark(dc, QRectF(QRect(client.topLeft(), FrameSize())));
}

void CAlphaButton::drawFrame(QPainter& target, const QPoint& at, int k) const
{
    const QImage& frame = frameFor(target, k);
    target.save();
    // A double at a ratio other than its own is scaled; smoothly, so no line is lost.
    const qreal ratio = DevicePixelRatioOf(target);
    target.setRenderHint(QPainter::SmoothPixmapTransform, ratio != frame.devicePixelRatio());
    target.drawImage(QRectF(QPointF(at), QSizeF(FrameSize())), frame);
    target.restore();
}

bool CAlphaButton::ShowsFocusMark() const
{
    return m_keyboardFocus && hasFocus();
}

void CAlphaButton::focusInEvent(QFocusEvent* e)
{
    // As the desktop does: a focus reached with the keyboard is shown, one that came
    // with a mouse press is not; a window coming back keeps what its control had.
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
        e->reason() == Qt::ShortcutFocusReason)
        m_keyboardFocus = true;
    else if (e->reason() == Qt::MouseFocusReason)
        m_keyboardFocus = false;
    QPushButton::focusInEvent(e);
    update();
}

void CAlphaButton::focusOutEvent(QFocusEvent* e)
{
    QPushButton::focusOutEvent(e);
    update();
}

void CAlphaButton::paintEvent(QPaintEvent*)
{
    int k = 0;
    if (hover == 1) {
        if (isDown())
            k = 2;
        else
            k = isEnabled() ? 1 : 3;
    } else if (!isEnabled()) {
        k = 3;
    }
    QPainter painter(this);
    DrawButton(painter, k, rect(), true);
}

void CAlphaButton::startTracking()
{
    if (tracking != 0)
        return;
    tracking = 1;
    // The hover report comes once the mouse has rested for a millisecond.
    QTimer::singleShot(1, this, [this] {
        if (tracking != 0) {
            hover = 1;
            update();
        }
    });
}

void CAlphaButton::mouseMoveEvent(QMouseEvent* e)
{
    startTracking();
    QPushButton::mouseMoveEvent(e);
}

void CAlphaButton::enterEvent(QEnterEvent* e)
{
    startTracking();
    QPushButton::enterEvent(e);
}

void CAlphaButton::leaveEvent(QEvent* e)
{
    hover = 0;
    tracking = 0;
    update();
    QPushButton::leaveEvent(e);
}

void CAlphaButton::mousePressEvent(QMouseEvent* e)
{
    hover = 1;
    update();
    QPushButton::mousePressEvent(e);
}

void CAlphaButton::mouseReleaseEvent(QMouseEvent* e)
{
    hover = 1;
    update();
    QPushButton::mouseReleaseEvent(e);
}
