/*
 * Support code for the end-to-end tests: a shared set of fixture files, a check for the print
 * queue, and a scan for office processes left behind. SetUpTestSuite makes sure a QGuiApplication
 * exists, then fills one scratch folder with workbooks written by a python3/openpyxl script, a few
 * solid-colour pictures and copied office documents. Each test records the default printer in
 * SetUp. TearDown checks that the default printer is unchanged, ends the office and scans /proc to
 * prove that no process of this user still runs with a watched profile.
 */
#include "E2eSupport.h"

#include "LibreOffice.h"
#include "PrintContract.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

// lpstat -p exits non-zero when the named queue is unknown, so a zero exit code is taken to mean
// the queue is installed.
bool pellucorExists()
{
    return runTool({QStringLiteral("lpstat"), QStringLiteral("-p"), PostScriptPrinterName})
               .exitCode == 0;
}

QStringList officeProcesses(const QStringList& profileUrls)
{
    QStringList found;
    const uid_t me = ::getuid();
    for (const QString& entry :
         QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Only processes owned by the current user are looked at, so other users' office instances
        // never count as leftovers.
        if (QFileInfo(QStringLiteral("/proc/") + entry).ownerId() != me)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // Arguments in /proc/<pid>/cmdline are separated by NUL bytes; turning them into spaces
        // lets one substring search look across the whole command line.
        const QString text =
            QString::fromLocal8Bit(cmdline.readAll()).replace(QLatin1Char('\0'), QLatin1Char(' '));
        for (const QString& profile : profileUrls)
            if (text.contains(QStringLiteral("UserInstallation=") + profile))
                found.append(entry + QLatin1Char(' ') + text);
    }
    return found;
}

QString serverProfileUrl()
{
    // officeProcesses compares this string verbatim, so its percent-encoding has to match the form
    // written on the office command line, or leftovers go undetected.
    return QUrl::fromLocalFile(DefaultLibreOfficeProfile()).toString(QUrl::FullyEncoded);
}

// The samples cover Latin with diacritics, Greek, Cyrillic, right-to-left Hebrew, CJK, a
// supplementary-plane character that needs a surrogate pair in UTF-16, and letter pairs that fonts
// often draw as ligatures.
QStringList ScriptSamples()
{
    return {QStringLiteral("Czech měsíc odměny"),
            QStringLiteral("Greek Καλημέρα κόσμε"),
            QStringLiteral("Cyrillic Съешь ещё булок"),
            QStringLiteral("Hebrew שלום עולם"),
            QStringLiteral("Chinese 中文文本"),
            QStringLiteral("Japanese 日本語のテキスト"),
            QStringLiteral("Korean 한국어 텍스트"),
            QStringLiteral("Supplementary 𠮷野家"),
            QStringLiteral("Ligatures office afflict final")};
}

void makeWorkbooks(const QString& folder)
{
    const QString script = QStringLiteral(R"(
import sys, openpyxl
from openpyxl.styles import Alignment
folder = sys.argv[1]
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Sales"
ws["A1"] = "Quarterly sums"; ws["B2"] = 42
wb.save(folder + "/one sheet.xlsx")
wb = openpyxl.Workbook()
for i, name in enumerate(["North", "South", "East"]):
    ws = wb.active if i == 0 else wb.create_sheet(name)
    ws.title = name; ws["A1"] = "Region " + name
wb.save(folder + "/three sheets.xlsx")
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Wide"
ws.page_setup.orientation = "landscape"; ws.page_setup.paperSize = ws.PAPERSIZE_A4
ws["A1"] = "Landscape sheet"
for c in range(1, 30): ws.cell(row=3, column=c, value=c * 1000)
wb.save(folder + "/landscape.xlsx")
wb = openpyxl.Workbook()
for i, (name, turn) in enumerate([("Before", "portrait"), ("Turned", "landscape"), ("After", "portrait")]):
    ws = wb.active if i == 0 else wb.create_sheet(name)
    ws.title = name; ws.page_setup.orientation = turn; ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws["A1"] = name + " sheet"
wb.save(folder + "/mixed.xlsx")
wb = openpyxl.Workbook(); ws = wb.active
ws["A1"] = "Quarterly figures"
wb.save(folder + "/ligature.xlsx")
wb = openpyxl.Workbook()
papers = [("A4 tall", ws.PAPERSIZE_A4, "portrait"), ("Letter tall", ws.PAPERSIZE_LETTER, "portrait"),
          ("Letter wide", ws.PAPERSIZE_LETTER, "landscape"), ("Letter back", ws.PAPERSIZE_LETTER, "portrait"),
          ("A4 scaled", ws.PAPERSIZE_A4, "portrait")]
for i, (name, paper, turn) in enumerate(papers):
    ws = wb.active if i == 0 else wb.create_sheet(name)
    ws.title = name; ws.page_setup.paperSize = paper; ws.page_setup.orientation = turn
    ws["A1"] = "Sheet " + name
    for r in range(2, 6):
        for c in range(1, 4): ws.cell(row=r, column=c, value=r * c)
ws.page_setup.scale = 50; ws.print_area = "A1:B3"; ws["F20"] = "Outside the print range"
ws = wb.create_sheet("Upright heads"); ws.page_setup.paperSize = ws.PAPERSIZE_A4
for c in range(1, 9):
    ws.cell(row=1, column=c, value="Column heading %d" % c).alignment = Alignment(text_rotation=90)
ws.row_dimensions[1].height = 160
wb.save(folder + "/paper sizes.xlsx")
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Hidden"; ws.column_dimensions["A"].width = 10
ws["A1"] = "Shown overflowing sentence"; ws["B1"] = "Neighbour"
ws["A3"] = "Upper line\nLower line"; ws.row_dimensions[3].height = 13
ws["A3"].alignment = Alignment(wrap_text=True, vertical="bottom")
wb.save(folder + "/hidden text.xlsx")
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Übersicht"
for r in range(1, 81): ws.cell(row=r, column=1, value="Line %d" % r)
ws = wb.create_sheet("Rates"); ws["A1"] = "Hidden rates"; ws.sheet_state = "hidden"
ws = wb.create_sheet("数据"); ws["A1"] = "Chinese sheet"
wb.create_sheet("Empty")
ws = wb.create_sheet("Last,  one"); ws["A1"] = "Last sheet"
ws = wb.create_sheet("Master"); ws["A1"] = "Printed master"; ws.sheet_state = "hidden"
ws.print_area = "A1:B2"
wb.save(folder + "/navigation.xlsx")
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Columns"
for r in range(1, 41):
    for c in range(1, 25):
        ws.cell(row=r, column=c, value="first%d" % r if c == 1 else "last%d" % r if c == 24 else "c%d" % c)
wb.save(folder + "/wide.xlsx")
import zipfile
from openpyxl.styles import Font
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Budget"
ws["A1"] = "Calibri text"; ws["A1"].font = Font(name="Calibri")
ws["A2"] = "Unknown face"; ws["A2"].font = Font(name="Quillwort Sans")
ws["A3"] = "Liberation text"; ws["A3"].font = Font(name="Liberation Sans")
ws = wb.create_sheet("Rates"); ws["A1"] = "Hidden rates"; ws.sheet_state = "hidden"
plain = folder + "/report-plain.xlsx"
wb.save(plain)
# A linked picture and a macro project, put into the package by hand.
src = zipfile.ZipFile(plain)
out = zipfile.ZipFile(folder + "/report.xlsm", "w", zipfile.ZIP_DEFLATED)
for item in src.infolist():
    data = src.read(item.filename)
    if item.filename == "[Content_Types].xml":
        data = data.replace(b"</Types>",
            b'<Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>'
            b'<Default Extension="bin" ContentType="application/vnd.ms-office.vbaProject"/></Types>')
        data = data.replace(b"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
                            b"application/vnd.ms-excel.sheet.macroEnabled.main+xml")
    if item.filename == "xl/worksheets/sheet1.xml":
        data = data.replace(b"</worksheet>", b'<drawing r:id="rIdPic"/></worksheet>')
        if b'xmlns:r=' not in data:
            data = data.replace(b"<worksheet ", b'<worksheet xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ', 1)
    if item.filename == "xl/_rels/workbook.xml.rels":
        data = data.replace(b"</Relationships>",
            b'<Relationship Id="rIdVba" Type="http://schemas.microsoft.com/office/2006/relationships/vbaProject" Target="vbaProject.bin"/></Relationships>')
    out.writestr(item, data)
out.writestr("xl/worksheets/_rels/sheet1.xml.rels",
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rIdPic" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing1.xml"/></Relationships>')
out.writestr("xl/drawings/_rels/drawing1.xml.rels",
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rIdImg" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="http://example.invalid/logo.png" TargetMode="External"/></Relationships>')
out.writestr("xl/drawings/drawing1.xml",
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    '<xdr:oneCellAnchor><xdr:from><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx="952500" cy="952500"/>'
    '<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="2" name="Logo"/><xdr:cNvPicPr/></xdr:nvPicPr>'
    '<xdr:blipFill><a:blip r:link="rIdImg"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>'
    '<xdr:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="952500" cy="952500"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>')
out.writestr("xl/vbaProject.bin", b"not a real project, never run")
out.close()
from openpyxl.worksheet.hyperlink import Hyperlink
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Links"
ws["A1"] = "Web link"; ws["A1"].hyperlink = "https://example.org/web"
ws["A2"] = "Mail link"; ws["A2"].hyperlink = "mailto:someone@example.org"
ws["A3"] = '=HYPERLINK("https://example.org/formula","Formula link")'
ws["A4"] = "Jump link"; ws["A4"].hyperlink = Hyperlink(ref="A4", location="'Far sheet'!A1")
ws = wb.create_sheet("Far sheet"); ws["A1"] = "Far away"
wb.save(folder + "/links.xlsx")
wb = openpyxl.Workbook(); ws = wb.active; ws["A1"] = "Footer below"
ws.oddFooter.center.text = "&Z&F"
wb.save(folder + "/path footer.xlsx")
wb = openpyxl.Workbook(); ws = wb.active; ws.title = "Scripts"; ws.column_dimensions["A"].width = 60
for r, text in enumerate(SCRIPTS, 1): ws.cell(row=r, column=1, value=text)
wb.save(folder + "/scripts.xlsx")
)");
    // The system's python3 has openpyxl from Debian's package; another one on PATH may not.
    QStringList scripts;
    // Each sample becomes a Python string literal only by wrapping it in double quotes, with no
    // escaping, so a sample must not contain a double quote or a backslash.
    for (const QString& line : ScriptSamples())
        scripts << QLatin1Char('"') + line + QLatin1Char('"');
    // QString::replace is case-sensitive, so only the upper-case SCRIPTS placeholder is swapped
    // for the list, giving for example ["Czech měsíc odměny","Greek Καλημέρα κόσμε",...]. The
    // sheet title "Scripts" is left as it is.
    const QString withSamples = QString(script).replace(
        QStringLiteral("SCRIPTS"),
        QLatin1Char('[') + scripts.join(QLatin1Char(',')) + QLatin1Char(']'));
    // The script travels through -c and the folder becomes sys.argv[1], so file names with spaces
    // need no shell quoting.
    const CommandOutput made =
        runTool({QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"), withSamples, folder});
    // An ASSERT failing inside this void helper returns only from makeWorkbooks. The caller keeps
    // going with whatever files were already written.
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    // A plain-text file with a workbook extension, for the case where the name claims a format the
    // content does not have.
    writeFile(folder + QStringLiteral("/notes.xlsx"), "Quarterly sums\nnot a workbook at all\n");
    const QByteArray zip = readFile(folder + QStringLiteral("/one sheet.xlsx"));
    // Keeping only the first half of a valid package drops the zip central directory, which sits
    // at the end. The file then starts like a workbook but cannot be opened as an archive.
    writeFile(folder + QStringLiteral("/corrupt.xlsx"), zip.left(zip.size() / 2));
    // QFile::copy does not overwrite an existing file, and its result is ignored here.
    QFile::copy(sourceDir() + QStringLiteral("/tests/data/budget.xls"),
                folder + QStringLiteral("/budget.xls"));
}

// rgb is 0xRRGGBB, for example 0xFF0000 for pure red. The file format follows the path's suffix,
// and because JPEG is lossy, green.jpg pixels may not be exactly 0x00A000.
void makePicture(const QString& path, int width, int height, unsigned rgb)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor::fromRgb(rgb));
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
}

// Shared by every test in the suite; it exists only between SetUpTestSuite and TearDownTestSuite.
ScratchFolder* E2eTest::fixtures = nullptr;

void E2eTest::SetUpTestSuite()
{
    // These are static because QGuiApplication keeps references to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "tabloria-e2e";
    static char* argv[] = {name, nullptr};
    // A new QGuiApplication is made only when none exists yet, so a test binary that already made
    // one keeps it.
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
    fixtures = new ScratchFolder;
    // This gives the folder mode 0755, so processes running as other users can enter it and read
    // the fixtures.
    QFile::setPermissions(fixtures->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::ExeOther);
    // The workbooks come first; if their script fails, the pictures and copied documents are still
    // added after the failed assertion.
    makeWorkbooks(fixtures->path());
    makePicture(fixture("red.png"), 200, 100, 0xFF0000);
    makePicture(fixture("green.jpg"), 120, 80, 0x00A000);
    makePicture(fixture("photo.png"), 64, 48, 0x3366CC);
    for (const char* document : {"letter.docx", "deck.pptx"})
        QFile::copy(sourceDir() + QStringLiteral("/tests/data/office/") + QLatin1String(document),
                    fixture(document));
}

void E2eTest::TearDownTestSuite()
{
    delete fixtures;
    fixtures = nullptr;
}

void E2eTest::SetUp()
{
    // If the test is skipped here, TearDown sees IsSkipped and returns without comparing printers
    // or touching the office.
    REQUIRE_PELLUCOR();
    const Result<SavedPrinter> current = spooler.defaultPrinter();
    ASSERT_TRUE(current.ok());
    // The default printer is recorded so that TearDown can require each test to leave it
    // unchanged.
    before = current.value();
}

void E2eTest::TearDown()
{
    // A skipped test never set before, so comparing against it or ending the office would report
    // false failures.
    if (IsSkipped())
        return;
    const Result<SavedPrinter> after = spooler.defaultPrinter();
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after.value(), before);
    // The run is over: its office ends, as the program ends it.
    office.end();
    // After the office has ended, no process of this user may still run with the server profile or
    // with any profile in otherProfileUrls. On failure the printed list names each lingering pid
    // and its command line.
    EXPECT_EQ(officeProcesses(QStringList{serverProfileUrl()} + otherProfileUrls), QStringList());
}
