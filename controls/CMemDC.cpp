#include "CMemDC.h"

#include "SkinBitmap.h"

#include <cmath>

CMemDC::CMemDC(const QRect& rect, QPainter* target) : m_target(target), m_rect(rect)
{
    if (rect.isEmpty() || target == nullptr)
        return;
    // As fine as the target: on a screen with more device pixels than coordinates the
    // surface has them too, so text and the skin's doubles stay sharp.
    const qreal ratio = DevicePixelRatioOf(*target);
    m_bitmap = QImage(static_cast<int>(std::ceil(rect.width() * ratio)),
                      static_cast<int>(std::ceil(rect.height() * ratio)),
                      QImage::Format_ARGB32_Premultiplied);
    m_bitmap.setDevicePixelRatio(ratio);
    m_bitmap.fill(Qt::transparent);
    begin(&m_bitmap);
}

CMemDC::~CMemDC()
{
    if (!isActive())
        return;
    end();
    m_target->save();
    m_target->setCompositionMode(QPainter::CompositionMode_Source);
    m_target->drawImage(m_rect.topLeft(), m_bitmap);
    m_target->restore();
}
