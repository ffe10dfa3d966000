/*
 * Builds a Qt widget for one control of a dialog template. The template class picks the widget
 * kind and its style flags tune it; unknown classes get a plain QWidget. The control's rectangle
 * is turned into pixels through the dialog template. The widget is tagged with the control
 * identifier and a window-class name as properties, and the identifier also becomes its object
 * name.
 */
#include "ControlFactory.h"

#include "GroupFrame.h"
#include "Resources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

#include <utility>

namespace {

QString windowClassOf(const ControlTemplate& c)
{
    // The template's class and the window class a control of it has.
    static constexpr std::pair<const char*, const char*> WindowClasses[] = {
        {"button", "Button"},
        {"static", "Static"},
        {"edit", "Edit"},
        {"listbox", "ListBox"},
        {"combobox", "ComboBox"},
        {"listview", "SysListView32"},
        {"tabcontrol", "SysTabControl32"}};
    // Classes missing from the table pass through unchanged: a control of class "custom" reports
    // "custom".
    for (const auto& [templateClass, windowClass] : WindowClasses)
        if (c.className == QLatin1String(templateClass))
            return QString::fromLatin1(windowClass);
    return c.className;
}

QWidget* createButton(const ControlTemplate& c, QWidget* parent)
{
    // The flags are tried in order, so a control with both CheckBox and Radio becomes a check box.
    if (c.has(StyleFlag::CheckBox))
        return new QCheckBox(c.text, parent);
    if (c.has(StyleFlag::Radio)) {
        auto* radio = new QRadioButton(c.text, parent);
        // Qt would otherwise make all radios under one parent exclusive with each other; without
        // that, grouping is left to the caller, which the header ties to the group flag.
        radio->setAutoExclusive(false);
        return radio;
    }
    if (c.has(StyleFlag::GroupBox))
        return new GroupFrame(c.text, parent);
    auto* button = new QPushButton(c.text, parent);
    // In a QDialog an auto-default button becomes the default when it takes focus, so Enter would
    // press whichever button last had focus.
    button->setAutoDefault(false);
    return button;
}

QWidget* createStatic(const ControlTemplate& c, QRect& geometry, QWidget* parent)
{
    // geometry is the caller's rectangle: a bitmap that loads replaces the template's size with
    // the image's own, while a null image keeps the template size and shows an empty label.
    if (c.bitmap != 0) {
        auto* picture = new QLabel(parent);
        const QImage image = LoadResBitmap(c.bitmap);
        picture->setPixmap(QPixmap::fromImage(image));
        if (!image.isNull())
            geometry.setSize(image.size());
        return picture;
    }
    if (c.has(StyleFlag::Frame)) {
        auto* frame = new QFrame(parent);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setLineWidth(1);
        return frame;
    }
    auto* label = new QLabel(c.text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    // Plain text keeps the template's text from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    if (c.has(StyleFlag::Notify))
        label->setProperty(kNotifyClicksProperty, true);
    return label;
}

QWidget* createEdit(const ControlTemplate& c, QWidget* parent)
{
    // Either flag draws a frame, for the multi-line and the single-line edit alike.
    const bool border = c.has(StyleFlag::Border) || c.has(StyleFlag::StaticEdge);
    if (c.has(StyleFlag::MultiLine)) {
        auto* edit = new QPlainTextEdit(c.text, parent);
        // AutoHScroll turns wrapping off, so long lines scroll sideways instead of wrapping at the
        // widget's width.
        edit->setLineWrapMode(c.has(StyleFlag::AutoHScroll) ? QPlainTextEdit::NoWrap
                                                            : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy(c.has(StyleFlag::VScroll) ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
        // Tab moves focus on, as in the rest of the dialog, instead of typing a tab character.
        edit->setTabChangesFocus(true);
        edit->setReadOnly(c.has(StyleFlag::ReadOnly));
        if (!border)
            edit->setFrameStyle(QFrame::NoFrame);
        return edit;
    }
    auto* edit = new QLineEdit(c.text, parent);
    if (c.has(StyleFlag::Password))
        edit->setEchoMode(QLineEdit::Password);
    edit->setReadOnly(c.has(StyleFlag::ReadOnly));
    edit->setFrame(border);
    return edit;
}

} // namespace

QWidget* CreateTemplateControl(const DialogTemplate& dialog, const ControlTemplate& c,
                               QWidget* parent)
{
    QWidget* w = nullptr;
    // The template rectangle is in dialog units; it becomes pixels here and may still be changed
    // below (bitmap size, combo height) before it is applied.
    QRect geometry = dialog.mapDialogRect(c.rect);

    if (c.className == QLatin1String("button")) {
        w = createButton(c, parent);
    } else if (c.className == QLatin1String("static")) {
        w = createStatic(c, geometry, parent);
    } else if (c.className == QLatin1String("edit")) {
        w = createEdit(c, parent);
    } else if (c.className == QLatin1String("listview")) {
        auto* list = new QTreeWidget(parent);
        list->setRootIsDecorated(false);
        w = list;
    } else if (c.className == QLatin1String("listbox")) {
        auto* list = new QListWidget(parent);
        list->setSortingEnabled(c.has(StyleFlag::Sorted));
        w = list;
    } else if (c.className == QLatin1String("combobox")) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(!c.has(StyleFlag::DropDownList));
        combo->setProperty("sorted", c.has(StyleFlag::Sorted));
        // The template's height is the dropped-down list; the closed box keeps its own.
        geometry.setHeight(combo->sizeHint().height());
        w = combo;
    } else if (c.className == QLatin1String("tabcontrol")) {
        w = new QTabBar(parent);
    } else {
        // Any other class still yields a widget, so callers always get one to place and tag.
        w = new QWidget(parent);
    }

    w->setGeometry(geometry);
    w->setProperty(kControlIdProperty, c.id);
    w->setProperty(kWindowClassProperty, windowClassOf(c));
    // Only widgets that take Tab focus are demoted, to click focus; widgets with no focus at all
    // are left alone.
    if (!c.has(StyleFlag::TabStop) && (w->focusPolicy() & Qt::TabFocus))
        w->setFocusPolicy(Qt::ClickFocus);
    // A control with identifier 1001 is named "1001"; controls without an identifier keep an empty
    // name.
    if (c.id != -1)
        w->setObjectName(QString::number(c.id));
    return w;
}

bool IsRadioButton(const ControlTemplate& c)
{
    return c.className == QLatin1String("button") && c.has(StyleFlag::Radio);
}
