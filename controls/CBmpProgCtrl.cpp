/*
 * Paints a skinned progress bar and presents it to assistive technology as a progress bar. Owners,
 * a worker thread among them, write the atomic fields position, range and showBar and then call
 * Invalidate. Invalidate queues a repaint and an accessibility value-change event onto the bar's
 * own thread. ShownValue and ShownMaximum clamp the fields for the accessible interface. ratio
 * turns them into a fraction between 0 and 1, which paintEvent uses to crop and stretch the bar
 * picture. The accessibility factory is installed when the first bar is constructed.
 */
#include "CBmpProgCtrl.h"

#include "SkinBitmap.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPainter>

#include <algorithm>

namespace {

// What a screen reader reads of the bar: a progress bar with its value and range.
class ProgressAccessible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ProgressAccessible(CBmpProgCtrl* bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Adds only the value interface; every other interface type comes from the base class.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        const auto* bar = static_cast<const CBmpProgCtrl*>(widget());
        // A bar given no accessible name of its own is read as "Progress".
        if (t == QAccessible::Name && bar->accessibleName().isEmpty())
            return QStringLiteral("Progress");
        if (t == QAccessible::Value) {
            // Integer percentage, truncated: a value of 30 out of 120 reads "25%".
            const int maximum = bar->ShownMaximum();
            return QStringLiteral("%1%").arg(maximum > 0 ? bar->ShownValue() * 100 / maximum : 0);
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override
    {
        return static_cast<const CBmpProgCtrl*>(widget())->ShownValue();
    }
    // Assistive technology cannot set the value; the bar only reports it.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override
    {
        return static_cast<const CBmpProgCtrl*>(widget())->ShownMaximum();
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* progressFactory(const QString& className, QObject* object)
{
    // Matching by class name; returning null leaves every other object to other factories.
    if (className == QLatin1String("CBmpProgCtrl") && object != nullptr && object->isWidgetType())
        return new ProgressAccessible(static_cast<CBmpProgCtrl*>(object));
    return nullptr;
}

} // namespace

CBmpProgCtrl::CBmpProgCtrl(QWidget* parent) : QLabel(parent)
{
    // A function-local static is initialised once, so the factory is installed by the first bar
    // only, not once per instance.
    static const bool accessible = (QAccessible::installFactory(progressFactory), true);
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CBmpProgCtrl::Invalidate()
{
    // Queued to the bar's thread so a worker may call this; the event carries the value read when
    // the queued call runs, not when Invalidate was called.
    QMetaObject::invokeMethod(
        this,
        [this] {
            update();
            QAccessibleValueChangeEvent changed(this, ShownValue());
            QAccessible::updateAccessibility(&changed);
        },
        Qt::QueuedConnection);
}

int CBmpProgCtrl::ShownValue() const
{
    // A hidden bar reads 0; otherwise position is clamped to 0..maximum, so position 150 of range
    // 100 reads 100.
    return showBar.load() == 1 ? std::clamp(position.load(), 0, ShownMaximum()) : 0;
}

int CBmpProgCtrl::ShownMaximum() const
{
    // A range below 1 counts as 1, so the percentage never divides by zero.
    return std::max(range.load(), 1);
}

float CBmpProgCtrl::ratio() const
{
    const int done = position.load();
    const int total = range.load();
    // Owners keep 0 <= position <= range and range >= 1; anything else shows no bar
    // rather than a bar wider than the control.
    if (total <= 0 || done <= 0)
        return 0.0f;
    if (done >= total)
        return 1.0f;
    // For example, 3 of 8 gives 0.375.
    return static_cast<float>(static_cast<long double>(done) / static_cast<long double>(total));
}

int CBmpProgCtrl::FilledWidth(int width) const
{
    // Truncates: 200 pixels at 0.375 gives 75.
    return static_cast<int>(static_cast<float>(width) * ratio());
}

void CBmpProgCtrl::paintEvent(QPaintEvent*)
{
    // Nothing at all is painted without the background picture.
    if (backgroundBitmap.isNull())
        return;
    QPainter dc(this);
    const int w = width();
    const int h = height();
    StretchCopy(dc, QRect(0, 0, w, h), backgroundBitmap, backgroundBitmap.rect());
    if (showBar.load() != 1 || barBitmap.isNull())
        return;
    const float r = ratio();
    // The same fraction is taken of the bar picture and of the control. A 400-pixel picture on a
    // 200-pixel control at 0.25 stretches its left 100 pixels into the left 50.
    const int sourceWidth = static_cast<int>(static_cast<float>(barBitmap.width()) * r);
    const int targetWidth = static_cast<int>(static_cast<float>(w) * r);
    StretchCopy(dc, QRect(0, 0, targetWidth, h), barBitmap,
                QRect(0, 0, sourceWidth, barBitmap.height()));
}
