/*
 * Turns a left press on the deepest widget under the cursor, or a key press on the focus widget,
 * into a MSG that walk offers to each CDialog from the receiver upward; an event a dialog swallows
 * never reaches its receiver.
 */
#include "PreTranslateFilter.h"

#include "CDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

void PreTranslateFilter::ensureInstalled()
{
    // Made once and parented to the application; a call made before an application exists makes
    // nothing.
    static PreTranslateFilter* filter = nullptr;
    if (filter == nullptr && qApp != nullptr) {
        filter = new PreTranslateFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

bool PreTranslateFilter::walk(QObject* target, MSG& msg)
{
    for (QObject* o = target; o != nullptr; o = o->parent()) {
        if (auto* dialog = qobject_cast<CDialog*>(o)) {
            if (dialog->PreTranslateMessage(&msg))
                return true;
        }
        // A top-level window that is no CDialog ends the walk; a CDialog window lets it go on to
        // its parent.
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
            qobject_cast<CDialog*>(o) == nullptr)
            break;
    }
    return false;
}

bool PreTranslateFilter::eventFilter(QObject* watched, QEvent* e)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint local = me->position().toPoint();
        // The press travels up to the parents when a child ignores it; only the
        // first receiver (the deepest window under the cursor) counts.
        if (me->button() != Qt::LeftButton || widget->childAt(local) != nullptr)
            return false;
        // y goes in the high 16 bits and x in the low 16: a press at (5, 3) gives 0x30005.
        MSG msg{watched, WM_LBUTTONDOWN, 1,
                static_cast<LPARAM>((local.y() << 16) | (local.x() & 0xFFFF)),
                me->globalPosition().toPoint()};
        return walk(watched, msg);
    }
    if (e->type() == QEvent::KeyPress && widget == QApplication::focusWidget()) {
        auto* ke = static_cast<QKeyEvent*>(e);
        MSG msg{watched, WM_KEYDOWN, static_cast<WPARAM>(ke->key()), 0, {}};
        return walk(watched, msg);
    }
    return false;
}
