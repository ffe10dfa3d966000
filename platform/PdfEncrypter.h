#pragma once

#include "Status.h"

#include <QString>

// What an AES-256 PDF asks of its reader: the two passwords and the four rights
// of the Security page. A reader who gives the owner password has every right.
struct PdfProtection
{
    QString userPassword; // empty: anyone can open the PDF
    QString ownerPassword;
    bool allowCopying = true;
    bool allowForms = true;
    bool allowChanges = true;
    bool allowPrinting = true;

    bool operator==(const PdfProtection&) const = default;
};

// Encrypts a finished PDF with AES-256 (revision 6).
class PdfEncrypter
{
public:
    virtual ~PdfEncrypter() = default;

    // Reads the unencrypted PDF at plain and writes it, encrypted with protection,
    // over output (a file of the caller's, truncated first). plain holds the whole
    // document in clear: it is removed, and taken off the run's registry, as soon as
    // it is open for reading, whether the encryption then succeeds or not. The PDF
    // version rises to what the encryption needs. A failure says what could not be
    // read or written.
    virtual Status encrypt(const QString& plain, const QString& output,
                           const PdfProtection& protection) = 0;
};
