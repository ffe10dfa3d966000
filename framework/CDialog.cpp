/*
 * A dialog built from a template loaded by id. build sets the window flags, creates controls keyed
 * by id and groups radio buttons; DoModal or Create then runs initialise, which calls
 * OnInitDialog, applies colours and fits labels. Button clicks, Enter, Escape, close requests,
 * accept and reject all go through OnCommand, whose default handles only IDOK and IDCANCEL.
 * AttachControl puts a caller's widget in the place of a template placeholder, and teardown leaves
 * that widget alive. Data moves through UpdateData into DoDataExchange, and posted window messages
 * pass through PreTranslateFilter before WindowProc.
 */
#include "CDialog.h"

#include "ControlFactory.h"
#include "DataExchange.h"
#include "GdiFont.h"
#include "PreTranslateFilter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// An edit box that is disabled or read-only, and a disabled plain text edit, get the Static kind.
// Anything unknown is Static as well.
CtlColor colorKindOf(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) != nullptr) {
        const auto* edit = static_cast<const QLineEdit*>(w);
        return edit->isEnabled() && !edit->isReadOnly() ? CtlColor::Edit : CtlColor::Static;
    }
    if (qobject_cast<const QPlainTextEdit*>(w) != nullptr)
        return w->isEnabled() ? CtlColor::Edit : CtlColor::Static;
    if (qobject_cast<const QPushButton*>(w) != nullptr)
        return CtlColor::Button;
    if (qobject_cast<const QComboBox*>(w) != nullptr ||
        qobject_cast<const QListWidget*>(w) != nullptr)
        return CtlColor::ListBox;
    return CtlColor::Static;
}

} // namespace

CDialog::CDialog(int templateId, QWidget* parentWindow)
    : QDialog(parentWindow), m_templateId(templateId)
{
    // ensureInstalled is called for every dialog constructed.
    PreTranslateFilter::ensureInstalled();
}

CDialog::~CDialog() = default;

bool CDialog::build()
{
    // A second build tears the first one down, so controls never pile up.
    if (m_built)
        teardown();
    const std::optional<DialogTemplate> loaded = LoadDialogTemplate(m_templateId);
    if (!loaded)
        return false;
    m_template = *loaded;
    const DialogTemplate& t = m_template;

    // Child makes a plain embedded widget. Otherwise a dialog without a caption is frameless, and
    // SysMenu adds a close button only when there is a caption.
    if (t.has(StyleFlag::Child)) {
        setWindowFlags(Qt::Widget);
    } else {
        Qt::WindowFlags flags = t.has(StyleFlag::AppWindow) ? Qt::Window : Qt::Dialog;
        if (!t.has(StyleFlag::Caption)) {
            flags |= Qt::FramelessWindowHint;
        } else {
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (t.has(StyleFlag::SysMenu))
                flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        }
        setWindowFlags(flags);
    }
    setFont(DialogFont(t.font, t.pointSize));
    setWindowTitle(t.caption);
    resize(t.mapDialogSize(t.size));

    // A new button group starts at the first radio button and at any radio with Group set. A
    // non-radio control with Group set ends the group. For radio A, radio B, a Group label and
    // radio C, the groups are {A, B} and {C}.
    QButtonGroup* radioGroup = nullptr;
    QList<QWidget*> created;
    for (const ControlTemplate& c : t.controls) {
        QWidget* w = createControl(c);
        if (IsRadioButton(c)) {
            if (radioGroup == nullptr || c.has(StyleFlag::Group))
                radioGroup = new QButtonGroup(this);
            radioGroup->addButton(static_cast<QRadioButton*>(w));
        } else if (c.has(StyleFlag::Group)) {
            radioGroup = nullptr;
        }
        created.append(w);
    }
    // The first control of a template lies on top of the later ones; group boxes
    // only frame the controls inside them and lie below everything.
    for (QWidget* w : created)
        w->lower();
    // Lowering each control in template order leaves the first on top and the last at the bottom.
    // This pass then sinks each group box beneath all of them.
    for (QWidget* w : created)
        if (qobject_cast<QGroupBox*>(w) != nullptr)
            w->lower();
    m_built = true;
    return true;
}

// Deletes the mapped controls that were not attached, the button groups, and any direct child that
// still carries a control id, which includes controls with id -1. Attached widgets survive but
// leave the maps.
void CDialog::teardown()
{
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it)
        if (!m_attached.contains(it.value()))
            delete it.value();
    for (QObject* child : children())
        if (qobject_cast<QButtonGroup*>(child) != nullptr)
            delete child;
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->property(kControlIdProperty).isValid() && !m_attached.contains(w))
            delete w;
    m_controls.clear();
    m_ids.clear();
    m_attached.clear();
    m_defaultId = -1;
    m_built = false;
}

QWidget* CDialog::createControl(const ControlTemplate& c)
{
    // Only a push button can become the default id. A control with id -1 stays out of the maps but
    // still gets the event filter.
    QWidget* w = CreateTemplateControl(m_template, c, this);
    if (c.has(StyleFlag::Default) && qobject_cast<QPushButton*>(w) != nullptr)
        m_defaultId = c.id;
    if (c.id != -1) {
        m_controls.insert(c.id, w);
        m_ids.insert(w, c.id);
    }
    wireControl(c.id, w);
    return w;
}

void CDialog::wireControl(int id, QWidget* control)
{
    // The dialog filters the events of every control, including id -1. Only buttons with an id
    // have their clicks connected.
    control->installEventFilter(this);
    if (id == -1)
        return;
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id, BN_CLICKED); });
}

// Colours depend on the enabled state, so mapped controls are recoloured when it changes. A
// release outside the widget sends nothing, so a press dragged off it is not a click. Events
// always go on to QDialog.
bool CDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (e->type() == QEvent::EnabledChange && m_ids.contains(w))
            applyColors(w, colorKindOf(w));
        if (e->type() == QEvent::MouseButtonRelease &&
            w->property(kNotifyClicksProperty).toBool() &&
            w->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint()))
            OnCommand(controlIdOf(w), STN_CLICKED);
    }
    return QDialog::eventFilter(watched, e);
}

int CDialog::controlIdOf(const QWidget* w) const
{
    return m_ids.value(const_cast<QWidget*>(w), -1);
}

// A control already attached, or an id without a placeholder, is ignored. The new control copies
// the placeholder's geometry, font, state and properties, and takes its place in stacking and tab
// order before the placeholder is deleted.
void CDialog::AttachControl(int id, QWidget* control)
{
    if (m_attached.contains(control))
        return;
    QWidget* placeholder = m_controls.value(id);
    if (placeholder == nullptr)
        return;
    control->setParent(this);
    control->setGeometry(placeholder->geometry());
    control->setFont(placeholder->font());
    control->setEnabled(placeholder->isEnabled());
    control->setFocusPolicy(placeholder->focusPolicy());
    control->setObjectName(placeholder->objectName());
    control->setProperty(kControlIdProperty, id);
    control->setProperty(kWindowClassProperty, placeholder->property(kWindowClassProperty));
    control->setProperty(kNotifyClicksProperty, placeholder->property(kNotifyClicksProperty));
    if (auto* from = qobject_cast<QAbstractButton*>(placeholder))
        if (auto* to = qobject_cast<QAbstractButton*>(control))
            to->setText(from->text());
    if (auto* from = qobject_cast<QLabel*>(placeholder))
        if (auto* to = qobject_cast<QLabel*>(control))
            to->setText(from->text());
    control->stackUnder(placeholder);
    QWidget::setTabOrder(placeholder, control);
    control->setVisible(!placeholder->isHidden());

    m_ids.remove(placeholder);
    delete placeholder;
    m_controls.insert(id, control);
    m_ids.insert(control, id);
    m_attached.append(control);
    wireControl(id, control);
}

QWidget* CDialog::GetDlgItem(int id) const
{
    return m_controls.value(id);
}

// Plain text edits get CRLF turned into LF, and GetDlgItemText turns it back, so "a\r\nb"
// round-trips. A missing id or other widget type does nothing.
void CDialog::SetDlgItemText(int id, const QString& text)
{
    QWidget* w = GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(text);
}

// A combo box gives its current text; anything else gives an empty string.
QString CDialog::GetDlgItemText(int id) const
{
    QWidget* w = GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText().replace(QLatin1String("\n"), QLatin1String("\r\n"));
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    return {};
}

// Any nonzero check sets the button, so 2 checks it as well.
void CDialog::CheckDlgButton(int id, int check)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
        button->setChecked(check != 0);
}

int CDialog::IsDlgButtonChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    // A missing id, or a control that is not a button, reads as 0.
    return button != nullptr && button->isChecked() ? 1 : 0;
}

// Starts at the template control with firstId if it is a radio button, and stops at the next
// non-radio or the next radio with Group set. For radios 10, 11 and 12 (Group), firstId 10 gives
// 10 and 11. A non-radio firstId gives an empty list.
QList<QWidget*> CDialog::RadioGroup(int firstId) const
{
    QList<QWidget*> group;
    bool inGroup = false;
    for (const ControlTemplate& c : m_template.controls) {
        if (!inGroup) {
            inGroup = c.id == firstId && IsRadioButton(c);
            if (!inGroup)
                continue;
        } else if (!IsRadioButton(c) || c.has(StyleFlag::Group)) {
            break;
        }
        if (QWidget* w = GetDlgItem(c.id))
            group.append(w);
    }
    return group;
}

// Returns false only before build; once built it returns true whatever DoDataExchange does.
bool CDialog::UpdateData(bool saveAndValidate)
{
    if (!m_built)
        return false;
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return true;
}

// OnInitDialog runs first, so the texts and enabled states it sets are coloured and measured
// afterwards.
void CDialog::initialise()
{
    OnInitDialog();
    ApplyControlColors();
    FitLabels();
}

// Only direct children that carry a control id are fitted. A label needs its text advance plus 2
// px, and it grows only if it is less than two lines tall; for example, width 80 with a 95 px text
// becomes 97. Labels with a pixmap are skipped.
void CDialog::FitLabels()
{
    // The templates measure their texts in the narrow faces they were drawn with; a
    // one-line label, check box or radio button whose text is wider in the desktop's
    // face grows to the right rather than wrap or cut its text.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->property(kControlIdProperty).isValid())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            const QFontMetrics metrics(label->font());
            const int needed = metrics.horizontalAdvance(label->text()) + 2;
            if (needed > label->width() && label->height() < 2 * metrics.lineSpacing()) {
                label->setWordWrap(false);
                label->resize(needed, label->height());
            }
        } else if (qobject_cast<QCheckBox*>(w) != nullptr ||
                   qobject_cast<QRadioButton*>(w) != nullptr) {
            const QSize needed = w->sizeHint();
            // The box grows to the size hint in both directions but never shrinks.
            if (static_cast<QAbstractButton*>(w)->text().isEmpty())
                // A box without a text shows at least the style's whole box.
                w->resize(w->size().expandedTo(needed));
            else if (needed.width() > w->width())
                w->resize(needed.width(), w->height());
        }
    }
}

int CDialog::DoModal()
{
    // -1 means the template could not be loaded, and exec is never reached.
    if (!build())
        return -1;
    // The position before initialise tells whether OnInitDialog moved the dialog.
    const QPoint before = pos();
    initialise();
    // No template has a sizing border: a dialog keeps the size it opened with.
    setFixedSize(size());
    // A dialog that its initialisation did not move opens centred over its owner.
    if (pos() == before)
        setAttribute(Qt::WA_Moved, false);
    return exec();
}

bool CDialog::Create(QWidget* parent)
{
    setParent(parent);
    if (!build())
        return false;
    // Re-parenting with windowFlags() applies the flags build chose under the new parent.
    setParent(parent, windowFlags());
    initialise();
    // The dialog is shown only when the template sets Visible; otherwise the caller shows it.
    if (m_template.has(StyleFlag::Visible))
        show();
    return true;
}

void CDialog::EndDialog(int result)
{
    done(result);
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

void CDialog::OnOK()
{
    // The dialog ends only when UpdateData succeeds, that is, once it is built.
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

bool CDialog::PreTranslateMessage(MSG*)
{
    return false;
}

void CDialog::OnTimer(int)
{
}

// Other ids do nothing here; subclasses override this to handle their own controls.
void CDialog::OnCommand(int id, int)
{
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

void CDialog::OnSysCommand(UINT command)
{
    // The low four bits of the command are masked off before the comparison with SC_CLOSE.
    if ((command & 0xFFF0) == SC_CLOSE)
        OnCommand(IDCANCEL, BN_CLICKED);
}

CtlColorBrush CDialog::OnCtlColor(CtlColorDC&, QWidget*, CtlColor)
{
    return CtlColorBrush::Default();
}

LRESULT CDialog::WindowProc(UINT, WPARAM, LPARAM)
{
    return 0;
}

void CDialog::SetTimer(int id, int milliseconds)
{
    // Runs on the dialog's thread, so it may be called from others. A timer per id is created once
    // and restarted, with the new interval, on each call.
    RunOnThreadOf(this, [this, id, milliseconds] {
        QTimer*& timer = m_timers[id];
        if (timer == nullptr) {
            timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
        }
        timer->start(milliseconds);
    });
}

void CDialog::KillTimer(int id)
{
    RunOnThreadOf(this, [this, id] {
        if (QTimer* timer = m_timers.value(id))
            timer->stop();
    });
}

bool CDialog::IsTimerRunning(int id) const
{
    // The timer map is read directly, without RunOnThreadOf.
    const QTimer* timer = m_timers.value(id);
    return timer != nullptr && timer->isActive();
}

void CDialog::ApplyControlColors()
{
    applyColors(this, CtlColor::Dlg);
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it)
        applyColors(it.value(), colorKindOf(it.value()));
}

// OnCtlColor fills a fresh dc and returns a brush. Solid fills the background, and Null turns auto
// fill off. The dc's background applies only when the brush is not Solid and the dc is not
// transparent. A text colour sets the WindowText, Text and ButtonText roles.
void CDialog::applyColors(QWidget* control, CtlColor kind)
{
    CtlColorDC dc;
    const CtlColorBrush brush = OnCtlColor(dc, control, kind);
    QPalette palette = control->palette();
    const QPalette::ColorRole background = control->backgroundRole();
    switch (brush.kind) {
    case CtlColorBrush::Kind::Solid:
        palette.setColor(background, brush.color);
        control->setAutoFillBackground(true);
        break;
    case CtlColorBrush::Kind::Null:
        control->setAutoFillBackground(false);
        break;
    case CtlColorBrush::Kind::Default:
        break;
    }
    if (dc.backgroundColor && !dc.transparent && brush.kind != CtlColorBrush::Kind::Solid) {
        palette.setColor(background, *dc.backgroundColor);
        control->setAutoFillBackground(true);
    }
    if (dc.textColor) {
        palette.setColor(QPalette::WindowText, *dc.textColor);
        palette.setColor(QPalette::Text, *dc.textColor);
        palette.setColor(QPalette::ButtonText, *dc.textColor);
    }
    control->setPalette(palette);
    if (dc.font)
        control->setFont(*dc.font);
}

bool CDialog::event(QEvent* e)
{
    if (e->type() == WindowMessageEvent::eventType()) {
        auto* message = static_cast<WindowMessageEvent*>(e);
        // Only posted messages go through PreTranslateFilter, which may consume them. Every
        // message event counts as handled, with WindowProc's result stored in the event.
        if (message->posted) {
            MSG msg{this, message->message, message->wParam, message->lParam, QCursor::pos()};
            if (PreTranslateFilter::walk(this, msg))
                return true;
        }
        message->result = WindowProc(message->message, message->wParam, message->lParam);
        return true;
    }
    return QDialog::event(e);
}

void CDialog::keyPressEvent(QKeyEvent* e)
{
    // The keypad modifier is allowed so that the keypad's Enter key works too.
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Escape) {
            OnCommand(IDCANCEL, BN_CLICKED);
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Enter goes to the default button's id when one is positive, otherwise to IDOK.
            OnCommand(m_defaultId > 0 ? m_defaultId : IDOK, BN_CLICKED);
            return;
        }
    }
    // QWidget's handler is called on purpose, skipping QDialog's own Escape and Enter handling.
    QWidget::keyPressEvent(e);
}

void CDialog::closeEvent(QCloseEvent* e)
{
    // The close is ignored first, then routed to OnSysCommand. It is accepted only if a handler
    // hid the dialog, so a handler that refuses keeps the window open.
    e->ignore();
    OnSysCommand(SC_CLOSE);
    if (!isVisible())
        e->accept();
}

void CDialog::accept()
{
    // QDialog's accept and reject also go through OnCommand, so overridden handlers see them.
    OnCommand(IDOK, BN_CLICKED);
}

void CDialog::reject()
{
    OnCommand(IDCANCEL, BN_CLICKED);
}
