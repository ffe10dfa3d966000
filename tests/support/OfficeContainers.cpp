#include "OfficeContainers.h"

#include <QtEndian>

#include <cstring>

namespace {

void put16(QByteArray& bytes, quint16 value)
{
    char b[2];
    qToLittleEndian(value, b);
    bytes.append(b, 2);
}

void put32(QByteArray& bytes, quint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    bytes.append(b, 4);
}

void set16(QByteArray& bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void set32(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void biffRecord(QByteArray& out, quint16 id, const QByteArray& data)
{
    put16(out, id);
    put16(out, static_cast<quint16>(data.size()));
    out += data;
}

} // namespace

QByteArray zipContainer(const QList<std::pair<QString, QByteArray>>& members)
{
    QByteArray body;
    QByteArray directory;
    for (const auto& [name, content] : members) {
        const QByteArray n = name.toUtf8();
        const auto offset = static_cast<quint32>(body.size());
        put32(body, 0x04034b50);
        put16(body, 10); // version needed
        put16(body, 0);  // flags
        put16(body, 0);  // stored
        put32(body, 0);  // time and date
        put32(body, 0);  // CRC, which the readers under test do not check
        put32(body, static_cast<quint32>(content.size()));
        put32(body, static_cast<quint32>(content.size()));
        put16(body, static_cast<quint16>(n.size()));
        put16(body, 0);
        body += n + content;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 10);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, 0);
        put32(directory, static_cast<quint32>(content.size()));
        put32(directory, static_cast<quint32>(content.size()));
        put16(directory, static_cast<quint16>(n.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += n;
    }
    QByteArray zip = body + directory;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, static_cast<quint16>(members.size()));
    put16(zip, static_cast<quint16>(members.size()));
    put32(zip, static_cast<quint32>(directory.size()));
    put32(zip, static_cast<quint32>(body.size()));
    put16(zip, 0);
    return zip;
}

QByteArray compoundFile(const QStringList& streams)
{
    constexpr quint32 EndOfChain = 0xFFFFFFFE;
    constexpr quint32 Free = 0xFFFFFFFF;
    QByteArray header(512, '\0');
    std::memcpy(header.data(), "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8);
    set16(header, 0x18, 0x3E);   // minor version
    set16(header, 0x1A, 3);      // major version
    set16(header, 0x1C, 0xFFFE); // byte order
    set16(header, 0x1E, 9);      // 512-byte sectors
    set16(header, 0x20, 6);      // 64-byte mini sectors
    set32(header, 0x2C, 1);      // one sector of the allocation table
    set32(header, 0x30, 1);      // the directory in sector 1
    set32(header, 0x38, 0x1000);
    set32(header, 0x3C, EndOfChain);
    set32(header, 0x44, EndOfChain);
    set32(header, 0x4C, 0); // the allocation table in sector 0
    for (int i = 1; i < 109; ++i)
        set32(header, 0x4C + 4 * i, Free);

    QByteArray fat(512, '\xFF');
    set32(fat, 0, 0xFFFFFFFD); // sector 0 holds the table itself
    set32(fat, 4, EndOfChain); // sector 1, the directory, ends its chain

    QByteArray directory(512, '\0');
    const QStringList names = QStringList{QStringLiteral("Root Entry")} + streams.mid(0, 3);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qsizetype at = 128 * i;
        for (qsizetype c = 0; c < names[i].size(); ++c)
            set16(directory, at + 2 * c, names[i][c].unicode());
        set16(directory, at + 0x40, static_cast<quint16>(2 * (names[i].size() + 1)));
        directory[at + 0x42] = static_cast<char>(i == 0 ? 5 : 2);
        set32(directory, at + 0x44, Free); // left sibling
        set32(directory, at + 0x48, Free); // right sibling
        set32(directory, at + 0x4C, Free); // child
        set32(directory, at + 0x74, EndOfChain);
    }
    // A flat tree: the root's child is the first stream, the others its right siblings.
    if (names.size() > 1)
        set32(directory, 0x4C, 1);
    for (qsizetype i = 1; i + 1 < names.size(); ++i)
        set32(directory, 128 * i + 0x48, static_cast<quint32>(i + 1));
    return header + fat + directory;
}

QByteArray excel2Workbook(const QStringList& labels, double number)
{
    QByteArray out;
    // BOF: version 7 (written by Excel 5 in the Excel 2 format), a worksheet.
    biffRecord(out, 0x0009, QByteArray::fromHex("07001000"));
    QByteArray dimensions;
    put16(dimensions, 0);
    put16(dimensions, static_cast<quint16>(labels.size()));
    put16(dimensions, 0);
    put16(dimensions, 2);
    biffRecord(out, 0x0000, dimensions);
    for (qsizetype row = 0; row < labels.size(); ++row) {
        // LABEL: row, column, three bytes of cell attributes, the text's length and bytes.
        const QByteArray text = labels[row].toLatin1().left(255);
        QByteArray label;
        put16(label, static_cast<quint16>(row));
        put16(label, 0);
        label += QByteArray(3, '\0');
        label += static_cast<char>(text.size());
        label += text;
        biffRecord(out, 0x0004, label);
    }
    QByteArray cell;
    put16(cell, 0);
    put16(cell, 1);
    cell += QByteArray(3, '\0');
    char value[8];
    qToLittleEndian(number, value);
    cell.append(value, 8);
    biffRecord(out, 0x0003, cell);
    biffRecord(out, 0x000A, {});
    return out;
}
