// The readers of the office files' containers, on containers made byte by byte.
#include "ContainerFiles.h"

#include "OfficeContainers.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

// The three members are expected back in the order the container stored them.
TEST(ContainerFiles, ZipMembersComeFromTheCentralDirectory)
{
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("book.xlsx"));
    writeFile(path, zipContainer({{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                                  {QStringLiteral("xl/workbook.xml"), "<workbook/>"},
                                  {QStringLiteral("xl/worksheets/sheet1.xml"), "<sheet/>"}}));
    const Result<QStringList> names = ZipMemberNames(path);
    ASSERT_TRUE(names.ok()) << names.status().message().toStdString();
    EXPECT_EQ(names.value(),
              (QStringList{QStringLiteral("[Content_Types].xml"), QStringLiteral("xl/workbook.xml"),
                           QStringLiteral("xl/worksheets/sheet1.xml")}));

    // A comment after the directory's end record is allowed.
    writeFile(path, readFile(path).chopped(2) + QByteArray("\x05\0hello", 7));
    // chopped(2) drops the end record's two-byte comment length. The appended bytes give a length
    // of 5 followed by the five comment bytes, and the reader must still find the end record.
    ASSERT_TRUE(ZipMemberNames(path).ok());
}

TEST(ContainerFiles, DamagedZipContainersFail)
{
    ScratchFolder scratch;
    const QByteArray zip =
        zipContainer({{QStringLiteral("a.xml"), "<a/>"}, {QStringLiteral("b.xml"), "<b/>"}});
    const QString path = scratch.file(QStringLiteral("damaged.xlsx"));
    // Half a container, the first four bytes alone, the first 20 bytes joined to the 22-byte end
    // record, and an empty file. Each must fail rather than give a partial list.
    for (const QByteArray& damaged : {zip.left(zip.size() / 2), QByteArray("PK\x03\x04", 4),
                                      zip.left(20) + zip.right(22), QByteArray()}) {
        writeFile(path, damaged);
        EXPECT_FALSE(ZipMemberNames(path).ok()) << damaged.toHex().toStdString();
    }
    // A file that does not exist fails as well, rather than giving an empty list.
    EXPECT_FALSE(ZipMemberNames(scratch.file(QStringLiteral("missing.xlsx"))).ok());
}

// The media type is taken only from a first member named mimetype.
TEST(ContainerFiles, OpenDocumentMediaTypeIsTheStoredFirstMember)
{
    EXPECT_EQ(OpenDocumentMediaType(zipContainer(
                  {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                   {QStringLiteral("content.xml"), "<x/>"}})),
              "application/vnd.oasis.opendocument.spreadsheet");
    // The same member stored second gives an empty result, as do a bare header and plain text.
    EXPECT_EQ(OpenDocumentMediaType(zipContainer(
                  {{QStringLiteral("content.xml"), "<x/>"}, {QStringLiteral("mimetype"), "a/b"}})),
              QByteArray());
    EXPECT_EQ(OpenDocumentMediaType(QByteArray("PK\x03\x04", 4)), QByteArray());
    EXPECT_EQ(OpenDocumentMediaType("just text"), QByteArray());
}

// Root Entry is expected first, ahead of the streams passed in. A name with a leading control
// character comes back unchanged.
TEST(ContainerFiles, CompoundFileEntriesComeFromItsDirectory)
{
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("old.xls"));
    writeFile(path,
              compoundFile({QStringLiteral("Workbook"), QStringLiteral("\x05SummaryInformation")}));
    const Result<QStringList> names = CompoundFileEntryNames(path);
    ASSERT_TRUE(names.ok()) << names.status().message().toStdString();
    EXPECT_EQ(names.value(), (QStringList{QStringLiteral("Root Entry"), QStringLiteral("Workbook"),
                                          QStringLiteral("\x05SummaryInformation")}));
}

// A macro project is known by its part: VBA in either container, Excel 4 macro
// sheets, Basic modules of an OpenDocument file.
TEST(ContainerFiles, MacroProjectsAreKnownByTheirParts)
{
    ScratchFolder scratch;
    // "empty basic.ods" holds the library list but no module, so it is no macro project.
    // "plain.fods" holds the module tag only as escaped cell text, which must not count.
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool macros;
    } cases[] = {
        {"vba.xlsm",
         zipContainer({{QStringLiteral("xl/workbook.xml"), "<workbook/>"},
                       {QStringLiteral("xl/vbaProject.bin"), "vba"}}),
         true},
        {"macrosheet.xlsm", zipContainer({{QStringLiteral("xl/macrosheets/sheet1.xml"), "<x/>"}}),
         true},
        {"basic.ods",
         zipContainer({{QStringLiteral("Basic/script-lc.xml"), "<x/>"},
                       {QStringLiteral("Basic/Standard/Module1.xml"), "<x/>"}}),
         true},
        {"empty basic.ods", zipContainer({{QStringLiteral("Basic/script-lc.xml"), "<x/>"}}), false},
        {"plain.xlsx", zipContainer({{QStringLiteral("xl/workbook.xml"), "<workbook/>"}}), false},
        {"vba.xls", compoundFile({QStringLiteral("Workbook"), QStringLiteral("_VBA_PROJECT_CUR")}),
         true},
        {"plain.xls", compoundFile({QStringLiteral("Workbook")}), false},
        {"text.csv", QByteArray("a,b\n"), false},
        {"basic.fods",
         "<office:document><office:scripts><office:script><ooo:libraries>"
         "<ooo:library-embedded ooo:name=\"Standard\"><ooo:module ooo:name=\"Module1\">"
         "</ooo:module></ooo:library-embedded></ooo:libraries></office:script></office:scripts>"
         "<office:body/></office:document>",
         true},
        {"plain.fods",
         "<office:document><office:body><table:table-cell>&lt;ooo:module x</table:table-cell>"
         "</office:body></office:document>",
         false},
    };
    // Each case is written under its own name, so the name's extension is also varied along with
    // the content.
    for (const auto& c : cases) {
        const QString path = scratch.file(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        EXPECT_EQ(HoldsMacroProject(path), c.macros) << c.name;
    }
}

TEST(ContainerFiles, DamagedCompoundFilesFail)
{
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("damaged.xls"));
    const QByteArray good = compoundFile({QStringLiteral("Workbook")});

    QByteArray loop = good; // the directory's chain leads back to itself
    // Only these four bytes change. The loop, beyond and sectors copies each alter one field of a
    // good file, as their trailing comments say.
    loop[512 + 4] = 1;
    loop[512 + 5] = loop[512 + 6] = loop[512 + 7] = 0;
    QByteArray beyond = good; // the directory lies beyond the end of the file
    beyond[0x30] = 9;
    QByteArray sectors = good; // sectors of 2^10 bytes do not exist
    sectors[0x1E] = 10;
    // Also a file cut to 700 bytes, and eight header bytes followed by 600 filler bytes. Each must
    // be refused rather than loop or read past the end.
    for (const QByteArray& damaged :
         {good.left(700), loop, beyond, sectors,
          QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, 'x')}) {
        writeFile(path, damaged);
        EXPECT_FALSE(CompoundFileEntryNames(path).ok());
    }
}

} // namespace
