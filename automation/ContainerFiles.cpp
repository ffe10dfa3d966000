/*
 * Lists the member names of a zip container and the entry names of a compound file by walking
 * their directories. It then uses both listings, with a scan of flat XML as the last resort, to
 * tell whether a file carries a macro project. The little-endian helpers read without any bounds
 * check, so every caller checks sizes first, and readAt refuses any range that passes the end of
 * the file. Each reader returns a failed Status at its first inconsistency, naming the path
 * through broken, instead of reading past it.
 */
#include "ContainerFiles.h"

#include <QFile>
#include <QSet>
#include <QtEndian>

namespace {

// Reads two little-endian bytes at at with no bounds check: the caller must already know that at +
// 2 bytes exist, as u32 below needs at + 4.
quint16 u16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Every container error message has the form "path: what".
Status broken(const QString& path, const QString& what)
{
    return Status::failure(QStringLiteral("%1: %2").arg(path, what));
}

// Reads size bytes at offset, or fails when the file ends first.
Result<QByteArray> readAt(QFile& file, qint64 offset, qint64 size)
{
    // The range is checked against the file's size before seeking, so a truncated file gives this
    // message instead of a short read. A read that still comes back short reports the device's own
    // error.
    if (offset < 0 || size < 0 || offset + size > file.size() || !file.seek(offset))
        return broken(file.fileName(), QStringLiteral("a part lies beyond the end of the file"));
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return broken(file.fileName(), file.errorString());
    return bytes;
}

// Hands back the address of the caller's file only as a success marker; the callers use just its
// status.
Result<QFile*> openFile(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(
            QStringLiteral("%1 cannot be read: %2").arg(file.fileName(), file.errorString()));
    return &file;
}

// Zip: the end-of-central-directory record and the central directory's entries.
constexpr quint32 EndOfDirectory = 0x06054b50;
constexpr quint32 DirectoryEntry = 0x02014b50;
// The end record is 22 bytes without its comment, whose length field is 16 bits, so the record
// starts at most 22 + 65535 bytes before the end of the file.
constexpr qint64 EndRecordSize = 22;
constexpr qint64 LongestComment = 0xFFFF;
// The fixed part of a central directory entry, before its name, extra field and comment.
constexpr qint64 DirectoryEntrySize = 46;

// Compound file: the header's fields, the special sector numbers and the directory
// entry of 128 bytes.
constexpr qint64 HeaderSize = 512;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr int HeaderFatSectors = 109;
constexpr qint64 EntrySize = 128;

} // namespace

Result<QStringList> ZipMemberNames(const QString& path)
{
    QFile file(path);
    if (const Result<QFile*> opened = openFile(file); !opened.ok())
        return opened.status();
    const qint64 size = file.size();
    if (size < EndRecordSize)
        return broken(path, QStringLiteral("too short for a zip container"));
    // The record ends the file, after a comment of up to 64 KB.
    const qint64 tailSize = std::min(size, EndRecordSize + LongestComment);
    // A file shorter than 65557 bytes is read whole.
    const Result<QByteArray> tail = readAt(file, size - tailSize, tailSize);
    if (!tail.ok())
        return tail.status();
    const QByteArray& t = tail.value();
    qsizetype end = -1;
    // Scans backward from the last place a 22-byte record fits, and accepts a signature only when
    // its comment length (at +20) ends exactly at the end of the file. For a 10-byte comment the
    // record starts 32 bytes before the end. Because the scan runs backward, the candidate nearest
    // the end wins.
    for (qsizetype at = t.size() - EndRecordSize; at >= 0; --at) {
        if (u32(t, at) == EndOfDirectory && at + EndRecordSize + u16(t, at + 20) == t.size()) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return broken(path, QStringLiteral("no central directory"));
    // The total entry count is at +10, the directory's size at +12 and its offset from the start
    // of the file at +16.
    const quint16 entries = u16(t, end + 10);
    const quint32 directorySize = u32(t, end + 12);
    const quint32 directoryOffset = u32(t, end + 16);
    // The 64-bit form (a container of more than 4 GB or 65535 members) is not read.
    if (entries == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        return broken(path, QStringLiteral("a zip64 container"));
    const Result<QByteArray> directory = readAt(file, directoryOffset, directorySize);
    if (!directory.ok())
        return directory.status();
    const QByteArray& d = directory.value();
    QStringList names;
    qsizetype at = 0;
    for (int i = 0; i < entries; ++i) {
        // The fixed 46 bytes must lie inside the directory and start with the entry signature
        // before any of their fields is read.
        if (at + DirectoryEntrySize > d.size() || u32(d, at) != DirectoryEntry)
            return broken(path, QStringLiteral("a damaged central directory"));
        const qsizetype nameLength = u16(d, at + 28);
        // The next entry follows the name and the two lengths at +30 and +32, which the zip format
        // gives to the extra field and the comment. An 8-byte name with neither puts the next
        // entry 54 bytes on.
        const qsizetype next =
            at + DirectoryEntrySize + nameLength + u16(d, at + 30) + u16(d, at + 32);
        if (next > d.size())
            return broken(path, QStringLiteral("a damaged central directory"));
        names << QString::fromUtf8(d.mid(at + DirectoryEntrySize, nameLength));
        at = next;
    }
    return names;
}

QByteArray OpenDocumentMediaType(const QByteArray& head)
{
    // Local header: signature, version, flags, method (0: stored) at 8, compressed
    // size at 18, name length at 26, extra length at 28, the name at 30.
    if (head.size() < 30 || !head.startsWith("PK\x03\x04") || u16(head, 8) != 0)
        return {};
    const qsizetype nameLength = u16(head, 26);
    if (head.mid(30, nameLength) != "mimetype")
        return {};
    // The content follows the 30-byte header, the name and the extra field; with the 8-byte name
    // and no extra field it starts at 38.
    const qsizetype content = 30 + nameLength + u16(head, 28);
    const qsizetype length = u32(head, 18);
    // Only content of at most 256 bytes lying wholly inside head is taken; otherwise the result is
    // empty, as for any other mismatch.
    if (length > 256 || content + length > head.size())
        return {};
    return head.mid(content, length);
}

Result<QStringList> CompoundFileEntryNames(const QString& path)
{
    QFile file(path);
    if (const Result<QFile*> opened = openFile(file); !opened.ok())
        return opened.status();
    const Result<QByteArray> read = readAt(file, 0, HeaderSize);
    if (!read.ok())
        return read.status();
    const QByteArray& header = read.value();
    if (!header.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        return broken(path, QStringLiteral("not a compound file"));
    // The field at 0x1E is the sector size's power of two: 9 gives 512 bytes, 12 gives 4096.
    const quint16 shift = u16(header, 0x1E);
    if (shift != 9 && shift != 12)
        return broken(path, QStringLiteral("a sector size of 2^%1 bytes").arg(shift));
    const qint64 sectorSize = qint64(1) << shift;
    // The count is rounded up and includes the header's place: 5000 bytes in 512-byte sectors give
    // 10.
    const qint64 sectors = (file.size() + sectorSize - 1) / sectorSize;
    // Sector n starts n + 1 sectors in, because the header takes the first slot. With 512-byte
    // sectors, sector 0 is at 512 and sector 3 at 2048; with 4096-byte sectors, sector 0 is at
    // 4096.
    const auto sectorOffset = [&](quint32 sector) { return (qint64(sector) + 1) * sectorSize; };

    // The sectors that hold the allocation table: 109 in the header, the rest in a
    // chain of further sectors whose last entry names the next.
    QList<quint32> fatSectors;
    for (int i = 0; i < HeaderFatSectors; ++i) {
        const quint32 sector = u32(header, 0x4C + 4 * i);
        if (sector != FreeSector)
            fatSectors << sector;
    }
    QSet<quint32> seen;
    const qint64 perSector = sectorSize / 4;
    // The chain of further table sectors starts at the sector named at 0x44 and ends at EndOfChain
    // or FreeSector. The seen set stops a chain that loops back on itself.
    for (quint32 sector = u32(header, 0x44); sector != EndOfChain && sector != FreeSector;) {
        if (sector >= sectors || seen.contains(sector))
            return broken(path, QStringLiteral("a damaged allocation table"));
        seen.insert(sector);
        const Result<QByteArray> more = readAt(file, sectorOffset(sector), sectorSize);
        if (!more.ok())
            return more.status();
        // Each such sector lists perSector − 1 table sectors (127 at 512 bytes) and keeps its last
        // word for the next link.
        for (qint64 i = 0; i + 1 < perSector; ++i) {
            const quint32 listed = u32(more.value(), 4 * i);
            if (listed != FreeSector)
                fatSectors << listed;
        }
        sector = u32(more.value(), 4 * (perSector - 1));
    }
    QByteArray fat;
    // The table sectors are joined in their listed order, so the entry for sector n lies at byte
    // 4n of fat.
    for (const quint32 sector : std::as_const(fatSectors)) {
        if (sector >= sectors)
            return broken(path, QStringLiteral("a damaged allocation table"));
        const Result<QByteArray> part = readAt(file, sectorOffset(sector), sectorSize);
        if (!part.ok())
            return part.status();
        fat += part.value();
    }

    // The directory: a chain of sectors of 128-byte entries.
    QStringList names;
    seen.clear();
    // The directory chain starts at the sector named at 0x30 and follows the table. Besides bounds
    // and loops, the table must hold this sector's own entry before that entry is followed.
    for (quint32 sector = u32(header, 0x30); sector != EndOfChain;) {
        if (sector >= sectors || seen.contains(sector) || 4 * qsizetype(sector) + 4 > fat.size())
            return broken(path, QStringLiteral("a damaged directory"));
        seen.insert(sector);
        const Result<QByteArray> entries = readAt(file, sectorOffset(sector), sectorSize);
        if (!entries.ok())
            return entries.status();
        // Each sector holds 4 entries at 512 bytes or 32 at 4096.
        for (qsizetype at = 0; at + EntrySize <= sectorSize; at += EntrySize) {
            const QByteArray& e = entries.value();
            const quint8 type = static_cast<quint8>(e[at + 0x42]);
            const quint16 nameBytes = u16(e, at + 0x40);
            // The name's byte length at 0x40 counts UTF-16 units including a closing NUL. An entry
            // of type 0, or with a length outside 2 to 64, is skipped.
            if (type == 0 || nameBytes < 2 || nameBytes > 64)
                continue; // an unused entry
            QString name;
            // Stops before the last unit, the NUL: a length of 10 reads the units at 0, 2, 4 and
            // 6, four characters.
            for (qsizetype c = 0; c + 2 < nameBytes; c += 2)
                name += QChar(u16(e, at + c));
            names << name;
        }
        sector = u32(fat, 4 * sector);
    }
    // A directory with no named entry is reported as a failure, not as an empty list.
    if (names.isEmpty())
        return broken(path, QStringLiteral("an empty directory"));
    return names;
}

bool HoldsMacroProject(const QString& path)
{
    // A readable zip decides alone: its answer stands and the other forms are not tried. Member
    // names are compared in lower case.
    if (const Result<QStringList> members = ZipMemberNames(path); members.ok()) {
        for (const QString& name : members.value()) {
            const QString lower = name.toLower();
            // Any member ending in vbaproject.bin, anything under xl/macrosheets/, or an .xml file
            // under basic/ other than the two names excluded here counts as a macro project.
            if (lower.endsWith(QLatin1String("vbaproject.bin")) ||
                lower.startsWith(QLatin1String("xl/macrosheets/")) ||
                (lower.startsWith(QLatin1String("basic/")) &&
                 lower.endsWith(QLatin1String(".xml")) &&
                 !lower.endsWith(QLatin1String("/script-lc.xml")) &&
                 !lower.endsWith(QLatin1String("/script-lb.xml"))))
                return true;
        }
        return false;
    }
    // Only a file that does not read as a zip is read as a compound file, where either VBA storage
    // name, in any case, counts.
    if (const Result<QStringList> entries = CompoundFileEntryNames(path); entries.ok())
        return entries.value().contains(QStringLiteral("_VBA_PROJECT_CUR"), Qt::CaseInsensitive) ||
               entries.value().contains(QStringLiteral("_VBA_PROJECT"), Qt::CaseInsensitive);
    // A flat OpenDocument file keeps its Basic modules in its scripts, before its body.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first MiB is searched, and a file that cannot be opened holds none.
    const QByteArray head = file.read(1 << 20);
    const qsizetype body = head.indexOf("<office:body");
    // With no body tag in that MiB, the whole head is searched.
    const QByteArray scripts = body < 0 ? head : head.left(body);
    return scripts.contains("<office:document") && scripts.contains("<ooo:module ");
}
