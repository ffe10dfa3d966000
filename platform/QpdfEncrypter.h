#pragma once

#include "PdfEncrypter.h"

// The encryption of libqpdf, in this process: no password ever reaches a command line.
class QpdfEncrypter final : public PdfEncrypter
{
public:
    Status encrypt(const QString& plain, const QString& output,
                   const PdfProtection& protection) override;
};
