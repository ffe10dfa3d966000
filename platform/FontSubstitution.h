#pragma once

#include "PdfOutline.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

// What the machine draws for a font family a file asks for.
class FontMatcher
{
public:
    virtual ~FontMatcher() = default;
    // The family drawn in place of asked: asked itself when the machine has it.
    virtual QString familyFor(const QString& asked) = 0;
};

// The answer of fontconfig, as the office gets it on this machine; each family is
// asked once.
class FontconfigMatcher final : public FontMatcher
{
public:
    QString familyFor(const QString& asked) override;

private:
    std::map<QString, QString> m_answers;
};

// Whether used has the widths of asked, so that text drawn in it breaks where the
// file's author saw it break: the same family, or one of the pairs made to match
// (Calibri and Carlito, Cambria and Caladea, Arial and Helvetica and Liberation
// Sans, Times New Roman and Liberation Serif, Courier New and Liberation Mono).
bool MetricCompatible(const QString& asked, const QString& used);

// The families of asked (each once, in the order asked, the first of a list such as
// "Arial;Helvetica") that the machine replaces, and by what.
std::vector<ReplacedFont> ReplacedFonts(const QStringList& asked, FontMatcher& matcher);
