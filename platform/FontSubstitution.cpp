/*
 * Asks fontconfig which family it draws for each family a document names, keeping each answer in
 * the matcher, and lists the families drawn as another one, with whether the replacement shares
 * the widths of the one asked for.
 */
#include "FontSubstitution.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace {

// Families of one set share their widths.
const std::array<QStringList, 5> MetricSets{
    QStringList{QStringLiteral("Calibri"), QStringLiteral("Carlito")},
    QStringList{QStringLiteral("Cambria"), QStringLiteral("Caladea")},
    QStringList{QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                QStringLiteral("Liberation Sans")},
    QStringList{QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
    QStringList{QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
};

bool sameFamily(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::mutex& fontconfigLock()
{
    // One lock for every matcher, since the calls below use fontconfig's default configuration,
    // which the whole process shares.
    static std::mutex lock;
    return lock;
}

} // namespace

QString FontconfigMatcher::familyFor(const QString& asked)
{
    // The cache is keyed case-sensitively, so "arial" and "Arial" are each asked for.
    if (const auto known = m_answers.find(asked); known != m_answers.end())
        return known->second;
    QString used = asked;
    {
        const std::lock_guard<std::mutex> held(fontconfigLock());
        // When fontconfig cannot start, asked itself becomes the answer and is cached like any
        // other.
        if (FcInit() == FcTrue) {
            FcPattern* pattern = FcPatternCreate();
            const QByteArray name = asked.toUtf8();
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(name.constData()));
            // The pattern gets the configured and default substitutions before matching, as a font
            // request gets them; the first family of the match is the answer.
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            FcChar8* family = nullptr;
            if (match != nullptr &&
                FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
                used = QString::fromUtf8(reinterpret_cast<const char*>(family));
            if (match != nullptr)
                FcPatternDestroy(match);
            FcPatternDestroy(pattern);
        }
    }
    m_answers.emplace(asked, used);
    return used;
}

bool MetricCompatible(const QString& asked, const QString& used)
{
    if (sameFamily(asked, used))
        return true;
    for (const QStringList& set : MetricSets) {
        const auto inSet = [&set](const QString& family) {
            return std::any_of(set.begin(), set.end(),
                               [&family](const QString& f) { return sameFamily(f, family); });
        };
        // Both names must fall into one set: Arial drawn as Helvetica matches, Arial drawn as
        // Liberation Serif does not.
        if (inSet(asked) && inSet(used))
            return true;
    }
    return false;
}

std::vector<ReplacedFont> ReplacedFonts(const QStringList& asked, FontMatcher& matcher)
{
    std::vector<ReplacedFont> replaced;
    QStringList seen;
    for (const QString& name : asked) {
        // Only the first name of a list counts, trimmed: " Arial ; Helvetica" gives "Arial"; empty
        // names and repeats in any case are skipped.
        const QString family = name.section(QLatin1Char(';'), 0, 0).trimmed();
        if (family.isEmpty() || seen.contains(family, Qt::CaseInsensitive))
            continue;
        seen << family;
        const QString used = matcher.familyFor(family);
        if (!sameFamily(used, family))
            replaced.push_back({family, used, MetricCompatible(family, used)});
    }
    return replaced;
}
