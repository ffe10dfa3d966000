#pragma once

#include "StyleFlags.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// One control of a dialog template. The rectangle is in dialog units.
struct ControlTemplate
{
    int id = -1;       // -1: a control without an identifier
    QString className; // button, static, edit, listview, listbox, combobox, tabcontrol
    QString text;
    QRect rect;
    StyleFlags style;
    int bitmap = 0; // bitmap resource of a picture static

    bool has(StyleFlag flag) const { return style.has(flag); }
};

// A dialog as the resource script describes it, kept as data under res/.
struct DialogTemplate
{
    int id = 0;
    QString caption;
    QString font;
    int pointSize = 8;
    QSize size; // dialog units
    StyleFlags style;
    QList<ControlTemplate> controls;

    bool has(StyleFlag flag) const { return style.has(flag); }
    const ControlTemplate* control(int controlId) const;

    // Pixels per four horizontal and per eight vertical dialog units: 6 x 13 for the
    // 8-point dialogs, 7 x 15 for the 9-point one.
    QSize baseUnits() const;
    QRect mapDialogRect(const QRect& dialogUnits) const;
    QSize mapDialogSize(const QSize& dialogUnits) const;
};

// What reading a template does with a style flag that is not one of StyleFlag.
enum class UnknownStyleFlag
{
    Refuse,        // the template fails to load, and the error names the flag
    WarnAndIgnore, // a warning names the flag; the template loads without it
};

// Parses a template from its JSON text; nothing when the text is not a template. `error`
// then says why, naming the template and, for an unknown style flag, the flag.
std::optional<DialogTemplate>
ParseDialogTemplate(const QByteArray& json, QString* error = nullptr,
                    UnknownStyleFlag unknown = UnknownStyleFlag::Refuse);

// The template with this identifier from the program's resources. By default an unknown
// style flag is warned about and ignored, so that a user never loses a window over it;
// the tests make it refuse the template instead.
std::optional<DialogTemplate> LoadDialogTemplate(int templateId);
void SetUnknownStyleFlagPolicy(UnknownStyleFlag policy);
