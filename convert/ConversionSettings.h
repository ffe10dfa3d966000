#pragma once

#include "OptionChoices.h"

#include <QString>
#include <QStringList>

// The PDF Version item that makes an archival PDF/A-2b file: every font embedded,
// an sRGB output intent and the description as XMP metadata. PDF/A forbids
// encryption, so no front end starts a run with it and a password.
inline const QString PdfaVersionItem = QLatin1String(OptionChoices::PdfVersions.back().item);

// The values that shape every PDF of a run: the document description, the security
// choices and the output choices. The option pages own them; a run copies them into
// one record when Convert is pressed, and every file of the run sees that record.
// Nothing here is ever saved: each start of the program begins with these defaults.
struct ConversionSettings
{
    // Description page
    QString title;
    QString subject;
    QString author;
    QString keywords; // may hold CR LF line breaks

    // Security page
    int securityEnabled = 0;
    int userPasswordEnabled = 0;
    int ownerPasswordEnabled = 0;
    QString userPassword;
    QString ownerPassword;
    int copyingBox = 0; // a checked box takes its action away from the reader
    int formFillingBox = 0;
    int changingBox = 0;
    int printingBox = 0;
    // 0 = Low (40-bit RC4), 1 = High (128-bit RC4), 2 = AES-256. RC4 is weak: the
    // 40-bit key falls to a search of days, and newer PDF versions deprecate it.
    int encryptionLevel = 0;

    // Advanced page: the exact texts of the selected list items
    QString documentCompression = QLatin1String(OptionChoices::DocumentCompressions[0].item);
    QString imageCompression = QLatin1String(OptionChoices::ImageCompressions[0].item);
    QString jpegQuality = QLatin1String(OptionChoices::JpegQualities[0].item);
    QString pdfVersion = QLatin1String(OptionChoices::PdfVersions[0].item);
    QString pageMode = QLatin1String(OptionChoices::PageModes[0].item);

    // Layout page: workbooks only. The lists' items, the sheets as entries (a name, a
    // position or a range of positions; empty: the sheets the workbook prints) and
    // whether print areas are set aside.
    QString fitWidth = QLatin1String(OptionChoices::AsTheWorkbook);
    QString paper = QLatin1String(OptionChoices::AsTheWorkbook);
    QString orientation = QLatin1String(OptionChoices::AsTheWorkbook);
    QStringList sheets;
    int wholeSheets = 0;

    static constexpr int AesEncryption = 2;

    // Whether a workbook's pages are shaped otherwise than the workbook says.
    bool shapesPages() const
    {
        const QLatin1String asWorkbook(OptionChoices::AsTheWorkbook);
        return fitWidth != asWorkbook || paper != asWorkbook || orientation != asWorkbook ||
               !sheets.isEmpty() || wholeSheets != 0;
    }

    bool pdfa() const { return pdfVersion == PdfaVersionItem; }
    // Whether a reader opens the PDF with its bookmarks shown.
    bool showBookmarks() const
    {
        return pageMode == QLatin1String(OptionChoices::PageModes[1].item);
    }
    // Whether the PDF is to be encrypted at all: security on and a password given.
    bool encrypted() const
    {
        return securityEnabled == 1 && (ownerPasswordEnabled == 1 || userPasswordEnabled == 1);
    }

    bool operator==(const ConversionSettings&) const = default;
};
