/*
 * Reads dialog templates from JSON, either from text or from the program's resources by
 * identifier, and turns their dialog-unit rectangles into pixels. Parsing fills a DialogTemplate
 * and its controls and stops at the first missing id, size, class or refused style flag. How
 * unknown style flags are handled for resource loads comes from a process-wide policy that
 * SetUnknownStyleFlagPolicy changes and LoadDialogTemplate reads.
 */
#include "DialogTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

namespace {

// Rounds a * b / c to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c)
{
    // The product is taken in 64 bits, so a large coordinate times the base unit cannot overflow
    // before the division. Example: mulDiv(5, 6, 4) is (30 + 2) / 4 = 8, and mulDiv(-5, 6, 4) is
    // (-30 - 2) / 4 = -8.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

QRect rectFrom(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    // Anything but a four-number array [x, y, width, height] gives an empty rectangle.
    if (a.size() != 4)
        return {};
    return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

// Atomic because the policy may be set on one thread while templates load on another.
std::atomic<UnknownStyleFlag> loadPolicy{UnknownStyleFlag::WarnAndIgnore};

// The flags of one "style" array. `where` names the template (and the control) for
// the error or the warning about a flag that is not one of StyleFlag.
bool flagsFrom(const QJsonValue& value, const QString& where, UnknownStyleFlag unknown,
               StyleFlags& flags, QString* error)
{
    // A style that is missing or not an array adds no flags and succeeds.
    for (const QJsonValue& v : value.toArray()) {
        const QString name = v.toString();
        if (const std::optional<StyleFlag> flag = StyleFlagFromName(name)) {
            flags.set(*flag);
            continue;
        }
        const QString message = QStringLiteral("%1: unknown style flag \"%2\"").arg(where, name);
        // Refuse stops at the first unknown flag; flags set before it stay in `flags`, but the
        // caller then returns nothing.
        if (unknown == UnknownStyleFlag::Refuse) {
            if (error)
                *error = message;
            return false;
        }
        qWarning("%s; ignored", qUtf8Printable(message));
    }
    return true;
}

} // namespace

const ControlTemplate* DialogTemplate::control(int controlId) const
{
    // The first control with the identifier wins; asking for -1 finds the first control without
    // one.
    for (const ControlTemplate& c : controls)
        if (c.id == controlId)
            return &c;
    return nullptr;
}

QSize DialogTemplate::baseUnits() const
{
    return pointSize >= 9 ? QSize(7, 15) : QSize(6, 13);
}

QRect DialogTemplate::mapDialogRect(const QRect& du) const
{
    const QSize base = baseUnits();
    // Edges are mapped and the size is taken from their difference, so adjacent controls share an
    // edge after rounding. Example at 6 x 13: x 7, width 50 gives left round(10.5) = 11, right
    // round(85.5) = 86, width 75.
    const int left = mulDiv(du.x(), base.width(), 4);
    const int top = mulDiv(du.y(), base.height(), 8);
    const int right = mulDiv(du.x() + du.width(), base.width(), 4);
    const int bottom = mulDiv(du.y() + du.height(), base.height(), 8);
    return QRect(left, top, right - left, bottom - top);
}

QSize DialogTemplate::mapDialogSize(const QSize& du) const
{
    // At the origin the left edge maps to zero, so the width is just mulDiv(width, base, 4): 50
    // units at 6 pixels gives 75.
    return mapDialogRect(QRect(QPoint(0, 0), du)).size();
}

std::optional<DialogTemplate> ParseDialogTemplate(const QByteArray& json, QString* error,
                                                  UnknownStyleFlag unknown)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Text that does not parse, or parses to something other than a JSON object, gives no
    // template.
    if (!doc.isObject()) {
        if (error)
            *error = parseError.errorString();
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    DialogTemplate t;
    t.id = o.value(QLatin1String("id")).toInt();
    t.caption = o.value(QLatin1String("caption")).toString();
    t.font = o.value(QLatin1String("font")).toString();
    // A template without a point size is treated as 8-point, which picks the 6 x 13 base units.
    t.pointSize = o.value(QLatin1String("pointSize")).toInt(8);
    const QJsonArray size = o.value(QLatin1String("size")).toArray();
    // The id must be positive and the size must be a two-number array; the error names neither.
    if (t.id <= 0 || size.size() != 2) {
        if (error)
            *error = QStringLiteral("a template needs an id and a size");
        return std::nullopt;
    }
    t.size = QSize(size[0].toInt(), size[1].toInt());
    const QString where = QStringLiteral("dialog template %1").arg(t.id);
    if (!flagsFrom(o.value(QLatin1String("style")), where, unknown, t.style, error))
        return std::nullopt;
    for (const QJsonValue& v : o.value(QLatin1String("controls")).toArray()) {
        const QJsonObject c = v.toObject();
        ControlTemplate ct;
        // A control without an "id" gets -1, the value meaning it has no identifier.
        ct.id = c.value(QLatin1String("id")).toInt(-1);
        ct.className = c.value(QLatin1String("class")).toString();
        ct.text = c.value(QLatin1String("text")).toString();
        ct.rect = rectFrom(c.value(QLatin1String("rect")));
        ct.bitmap = c.value(QLatin1String("bitmap")).toInt();
        // A controls entry that is not an object reads as an empty object, so it fails here as a
        // control with no class.
        if (ct.className.isEmpty()) {
            if (error)
                *error = QStringLiteral("control %1 has no class").arg(ct.id);
            return std::nullopt;
        }
        const QString control =
            ct.id == -1 ? QStringLiteral("%1, a %2 without identifier").arg(where, ct.className)
                        : QStringLiteral("%1, control %2").arg(where).arg(ct.id);
        if (!flagsFrom(c.value(QLatin1String("style")), control, unknown, ct.style, error))
            return std::nullopt;
        t.controls.append(ct);
    }
    return t;
}

std::optional<DialogTemplate> LoadDialogTemplate(int templateId)
{
    QFile file(QStringLiteral(":/res/dialogs/%1.json").arg(templateId));
    // A missing resource gives nothing without a warning; only a template that fails to parse is
    // reported, with its file name.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString error;
    std::optional<DialogTemplate> t = ParseDialogTemplate(file.readAll(), &error, loadPolicy);
    if (!t)
        qWarning("%s: %s", qUtf8Printable(file.fileName()), qUtf8Printable(error));
    return t;
}

void SetUnknownStyleFlagPolicy(UnknownStyleFlag policy)
{
    loadPolicy = policy;
}
