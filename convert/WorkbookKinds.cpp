/*
 * Holds the fixed list of workbook extensions and builds a file-chooser pattern string from it.
 */
#include "WorkbookKinds.h"

const QStringList& WorkbookExtensions()
{
    // The list is built once, on the first call. The returned reference stays valid for the rest
    // of the program.
    static const QStringList extensions{
        QStringLiteral("xls"),  QStringLiteral("xlsx"), QStringLiteral("xlsm"),
        QStringLiteral("xlsb"), QStringLiteral("xlt"),  QStringLiteral("xltx"),
        QStringLiteral("xltm"), QStringLiteral("ods"),  QStringLiteral("ots"),
        QStringLiteral("fods"), QStringLiteral("csv")};
    return extensions;
}

QString WorkbookPatterns()
{
    QStringList patterns;
    for (const QString& extension : WorkbookExtensions())
        patterns << QStringLiteral("*.") + extension;
    // Joined in list order: "*.xls *.xlsx ... *.csv".
    return patterns.join(QLatin1Char(' '));
}
