#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The containers of office files, made byte by byte for the tests of the readers
// that look into them. Their members hold what the test gives, not real content.

// A zip container whose members are stored uncompressed, in the order given.
QByteArray zipContainer(const QList<std::pair<QString, QByteArray>>& members);

// A compound file (512-byte sectors) whose directory lists the root storage and up
// to three empty streams of these names.
QByteArray compoundFile(const QStringList& streams);

// An Excel 2 workbook (BIFF2, the workbook stream as the whole file) with one sheet:
// the labels of column A, from row 1 down, and the number beside the first one.
QByteArray excel2Workbook(const QStringList& labels, double number);
