/*
 * Builds the text of the pdfmarks file from conversion settings. DocumentInfoText turns the four
 * description fields into one DOCINFO pdfmark, DistillerParametersText turns the compression
 * choices into a setdistillerparams dictionary, and PdfmarksText joins the two.
 * WithDocumentDefaults fills an empty title or author beforehand, which DocumentInfoText would
 * otherwise skip. For PDF/A settings both builders change their input: description text is reduced
 * to ASCII and LZW becomes Flate.
 */
#include "Pdfmarks.h"

#include <QStringList>

#include <utility>

namespace {

bool isAscii(const QString& value)
{
    for (QChar c : value)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

OptionChoices::QualityChoice jpegQualityFor(const QString& item)
{
    for (const OptionChoices::QualityChoice& quality : OptionChoices::JpegQualities)
        if (item == QLatin1String(quality.item))
            return quality;
    // An item that names no known quality gives a choice whose strings are all empty.
    return {"", "", "", ""};
}

// Ghostscript's PDF/A output takes only ASCII into the document information (and
// from there into the XMP metadata); anything else ends the run. Accents are
// dropped ("Ü" becomes "U") and every other character becomes '?'.
QString asciiForPdfa(const QString& value)
{
    QString ascii;
    // NFKD splits "Ü" into "U" plus a combining mark, so the letter is kept and the non-spacing
    // mark dropped; a character with no ASCII decomposition, such as "€", stays non-ASCII and
    // becomes '?'.
    for (QChar c : value.normalized(QString::NormalizationForm_KD)) {
        if (c.unicode() <= 0x7F)
            ascii += c;
        else if (c.category() != QChar::Mark_NonSpacing)
            ascii += QLatin1Char('?');
    }
    return ascii;
}

// The distiller parameters that choose how pictures are compressed: whether
// Ghostscript picks the filter of colour and grey pictures itself, the filter it
// uses, and whether one-bit pictures get it too.
QStringList imageFilters(bool automatic, const QString& filter, bool monochrome)
{
    // With pick true, Ghostscript chooses the filter of colour and grey pictures itself. The
    // filter lines still follow. Flate yields eight entries (the mono lines included) and JPEG
    // yields six.
    const QString pick = automatic ? QStringLiteral("true") : QStringLiteral("false");
    QStringList filters = {QStringLiteral("/AutoFilterColorImages ") + pick,
                           QStringLiteral("/AutoFilterGrayImages ") + pick,
                           QStringLiteral("/EncodeColorImages true"),
                           QStringLiteral("/EncodeGrayImages true")};
    if (monochrome)
        filters << QStringLiteral("/EncodeMonoImages true");
    filters << QStringLiteral("/ColorImageFilter /") + filter
            << QStringLiteral("/GrayImageFilter /") + filter;
    if (monochrome)
        filters << QStringLiteral("/MonoImageFilter /") + filter;
    return filters;
}

} // namespace

QString PostScriptString(const QString& value)
{
    // Each UTF-16 code unit becomes four upper-case hex digits, so "é" gives "<FEFF00E9>". A
    // character beyond the BMP is already a surrogate pair in QString and is written as two units,
    // which is still valid UTF-16BE.
    if (!isAscii(value)) {
        QString hex = QStringLiteral("<FEFF");
        for (QChar c : value)
            hex += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        return hex + QLatin1Char('>');
    }
    QString escaped = QStringLiteral("(");
    // Only backslash and parentheses are escaped: "a(b)" becomes "(a\(b\))".
    for (QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('(') || c == QLatin1Char(')'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped + QLatin1Char(')');
}

QString DocumentInfoText(const ConversionSettings& settings)
{
    // A copy, so the caller's settings stay unchanged by the PDF/A folding.
    ConversionSettings s = settings;
    if (s.pdfa()) {
        // After folding, every value is ASCII, so PostScriptString never takes its hex branch for
        // a PDF/A file.
        for (QString* field : {&s.title, &s.author, &s.subject, &s.keywords})
            *field = asciiForPdfa(*field);
    }
    QString d = QStringLiteral("[");
    bool any = false;
    // The title's line keeps the space before its end that readers of these files
    // have always seen.
    const std::pair<const char*, const QString*> fields[] = {{" /Title ", &s.title},
                                                             {" /Author ", &s.author},
                                                             {" /Subject ", &s.subject},
                                                             {" /Keywords ", &s.keywords}};
    // Empty fields are skipped in the fixed order Title, Author, Subject, Keywords. With only an
    // author, the result is "[ /Author (a)\n/DOCINFO pdfmark".
    for (const auto& [key, value] : fields) {
        if (value->isEmpty())
            continue;
        d += QLatin1String(key) + PostScriptString(*value) +
             (value == &s.title ? QStringLiteral(" \n") : QStringLiteral("\n"));
        any = true;
    }
    // With no field given this is empty, so the whole file then starts with the four line feeds.
    return any ? d + QStringLiteral("/DOCINFO pdfmark") : QString();
}

QString DistillerParametersText(const ConversionSettings& s)
{
    // A documentCompression other than Flate or LZW adds no compression lines, leaving
    // Ghostscript's own choice.
    QString p = QStringLiteral("\n");
    // PDF/A forbids LZW: an archive file is always compressed with Flate.
    if (s.documentCompression == QLatin1String("Flate") ||
        (s.pdfa() && s.documentCompression == QLatin1String("LZW")))
        p += QStringLiteral("/CompressPages true\n/UseFlateCompression true\n");
    else if (s.documentCompression == QLatin1String("LZW"))
        p += QStringLiteral("/CompressPages true\n/UseFlateCompression false\n");

    const OptionChoices::QualityChoice jq = jpegQualityFor(s.jpegQuality);
    // %2 fills both HSamples and VSamples from the one samples string.
    const QString q =
        QStringLiteral("<</QFactor %1 /HSamples %2 /VSamples %2 /Blend 1 /ColorTransform 1 >>")
            .arg(QLatin1String(jq.qFactor), QLatin1String(jq.samples));

    QStringList filters;
    QString colorDict = QStringLiteral("/ColorImageDict");
    QString grayDict = QStringLiteral("/GrayImageDict");
    // Any other imageCompression value leaves filters empty, so neither filter lines nor quality
    // dictionaries are written.
    if (s.imageCompression == QLatin1String("JPEG")) {
        filters = imageFilters(false, QStringLiteral("DCTEncode"), false);
    } else if (s.imageCompression == QLatin1String("Flate")) {
        filters = imageFilters(false, QStringLiteral("FlateEncode"), true);
    } else if (s.imageCompression == QLatin1String("Automatic")) {
        filters = imageFilters(true, QStringLiteral("DCTEncode"), false);
        // Automatic selection reads its quality from the ACS dictionaries, so q goes there
        // instead.
        colorDict = QStringLiteral("/ColorACSImageDict");
        grayDict = QStringLiteral("/GrayACSImageDict");
    }
    if (!filters.isEmpty()) {
        p += filters.join(QLatin1Char('\n'));
        // Colour and grey pictures get the same quality dictionary q.
        p += QLatin1Char('\n') + colorDict + QStringLiteral(" \n") + q;
        p += QLatin1Char('\n') + grayDict + QStringLiteral(" \n") + q;
    }
    return QStringLiteral("<<") + p + QStringLiteral("\n>> setdistillerparams");
}

ConversionSettings WithDocumentDefaults(const ConversionSettings& settings,
                                        const QString& sourcePath, const QString& userName)
{
    ConversionSettings described = settings;
    // Only '/' separates folders. "/home/u/budget.xls" gives "budget.xls", and a path without '/'
    // is kept whole, since lastIndexOf gives -1 and mid(0) follows.
    if (described.title.isEmpty())
        described.title = sourcePath.mid(sourcePath.lastIndexOf(QLatin1Char('/')) + 1);
    if (described.author.isEmpty())
        described.author = userName;
    return described;
}

QString PdfmarksText(const ConversionSettings& settings)
{
    return DocumentInfoText(settings) + QStringLiteral("\n\n\n\n") +
           DistillerParametersText(settings);
}

QByteArray PdfmarksBytes(const ConversionSettings& settings)
{
    return PdfmarksText(settings).toLatin1();
}
