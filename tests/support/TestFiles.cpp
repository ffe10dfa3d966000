/*
 * Qt-side test helpers: a scratch folder, file reading and writing, running outside tools, and
 * byte-exact generators for small PDFs and a print job record. The PDF builders pass their object
 * bodies to pdfOfObjects, which numbers them from 1 and writes the cross-reference table and the
 * trailer, so a body refers to another object by its list position plus one. RunningProcesses
 * reads /proc to list the processes on the machine.
 */
#include "TestFiles.h"

#include "PosixFiles.h"
#include "PosixProcessRunner.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>

ScratchFolder::ScratchFolder()
{
    // Limits the folder to its owner, who gets read, write and search access.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, which cannot be told apart from an empty
    // file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed open or a short write fails the test and returns from this function only.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray samplePostScript(const QString& title)
{
    return QByteArray::fromStdString(SamplePostScript(title.toStdString()));
}

CommandOutput runTool(const QStringList& arguments)
{
    PosixProcessRunner runner;
    ProcessRequest request;
    request.arguments = arguments;
    request.timeout = std::chrono::seconds(60);
    const ProcessOutcome outcome = runner.RunAndWait(request);
    // A tool that did not start, or that timed out, reports -1, so a caller expecting exit code 0
    // sees a failure.
    return {outcome.started() && !outcome.timedOut ? outcome.exitCode : -1,
            QString::fromUtf8(outcome.output)};
}

QString sourceDir()
{
    return QStringLiteral(TABLORIA_SOURCE_DIR);
}

QByteArray PrintJobRecordText(int job, const QString& user)
{
    // Builds key=value lines; for example, job 7 of user test gives "job-id=7", "user=test" and a
    // fixed title.
    return QStringLiteral("job-id=%1\nuser=%2\ntitle=book.ods\n").arg(job).arg(user).toUtf8();
}

QByteArray tinyPdf(const QList<QSize>& pageSizes)
{
    // Objects: 1 catalogue, 2 page tree, 3.. one per page.
    QList<QByteArray> objects;
    QByteArray kids;
    // Pages become objects 3, 4 and so on, so two sizes give the kids "3 0 R 4 0 R " and /Count 2.
    for (qsizetype i = 0; i < pageSizes.size(); ++i)
        kids += QByteArray::number(3 + i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [ " + kids + "] /Count " +
                   QByteArray::number(pageSizes.size()) + " >>";
    for (const QSize& size : pageSizes)
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                       QByteArray::number(size.width()) + " " + QByteArray::number(size.height()) +
                       "] >>";
    return pdfOfObjects(objects);
}

QByteArray courierPdf(const QByteArray& content, const QByteArray& mediaBox,
                      const QByteArray& formContent)
{
    QByteArray widths;
    // Each of the 95 codes from 32 to 126 gets width 600, matching FirstChar and LastChar.
    for (int code = 32; code < 127; ++code)
        widths += "600 ";
    // Empty form content becomes a save-and-restore pair, so the form object always has a stream
    // with something in it.
    const QByteArray form = formContent.isEmpty() ? QByteArray("q Q\n") : formContent;
    // The list order fixes the numbers that the bodies use: 3 is the page, 4 the font, 5 the page
    // content, 6 the font descriptor and 7 the form.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox +
            "] /Resources << /Font << /F1 4 0 R >> /XObject << /Fm1 7 0 R >> >> /Contents 5 0 R "
            ">>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding "
        "/FirstChar 32 /LastChar 126 /Widths [" +
            widths + "] /FontDescriptor 6 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "endstream",
        "<< /Type /FontDescriptor /FontName /Courier /Flags 33 /FontBBox [-23 -250 715 805] "
        "/ItalicAngle 0 /Ascent 629 /Descent -157 /CapHeight 562 /StemV 51 >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Matrix [1 0 0 1 0 0] /Resources "
        "<< /Font << /F1 4 0 R >> >> /Length " +
            QByteArray::number(form.size()) + " >>\nstream\n" + form + "endstream"};
    return pdfOfObjects(objects);
}

QByteArray pdfOfObjects(const QList<QByteArray>& objects)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Each offset is taken before its object is appended, so it points at the start of that
        // object's "N 0 obj" line.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, for the free object 0. Every entry is
    // exactly 20 bytes: ten digits, a space, five digits, a space, a letter, a space and a
    // newline.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref gives the offset of the xref keyword, which was recorded before the table was
    // written.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QList<ProcessInfo> RunningProcesses()
{
    QList<ProcessInfo> processes;
    for (const QString& entry :
         QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent group ...": the name may hold spaces and brackets.
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('('), close = text.lastIndexOf(')');
        // The fields after the name start two bytes past the last ')', skipping the bracket and
        // the space. lastIndexOf is needed because the name itself may contain ')'. For "12 (a) b)
        // S 1 12", rest is S, 1 and 12.
        const QList<QByteArray> rest = text.mid(close + 2).split(' ');
        if (open < 0 || close < 0 || rest.size() < 3)
            continue;
        ProcessInfo process;
        process.pid = entry.toLongLong();
        process.name = QString::fromLocal8Bit(text.mid(open + 1, close - open - 1));
        // The state is a single letter, such as R or S; an empty field gives '?'.
        process.state = rest[0].isEmpty() ? '?' : rest[0][0];
        process.parent = rest[1].toLongLong();
        process.group = rest[2].toLongLong();
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (cmdline.open(QIODevice::ReadOnly))
            process.commandLine = QString::fromLocal8Bit(cmdline.readAll())
                                      .replace(QLatin1Char('\0'), QLatin1Char(' '))
                                      .trimmed();
        processes << process;
    }
    return processes;
}
