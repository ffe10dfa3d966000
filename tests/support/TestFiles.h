#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A private temporary folder (mode 0700) that is removed with the object.
class ScratchFolder
{
public:
    ScratchFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// A one-page PostScript program with a line of text and a 160 x 160 colour image of
// noise (deterministic), enough for JPEG settings to show in the file size.
QByteArray samplePostScript(const QString& title = QStringLiteral("Printed title"));

// A valid PDF with one empty page per size (width x height in points), written by
// hand so that a test needs no program to make it.
QByteArray tinyPdf(const QList<QSize>& pageSizes);
// A PDF of one page of mediaBox that draws content in Courier (font /F1, every glyph
// 600 thousandths wide), with a form "/Fm1" that draws formContent (nothing when
// empty).
QByteArray courierPdf(const QByteArray& content, const QByteArray& mediaBox = "0 0 612 792",
                      const QByteArray& formContent = {});
// A PDF file of these objects, numbered from 1, the first being the catalogue.
QByteArray pdfOfObjects(const QList<QByteArray>& objects);

struct CommandOutput
{
    int exitCode = -1;
    QString output;
};

// What the printer backend records beside the spool file for a finished job.
QByteArray PrintJobRecordText(int job, const QString& user);

// Runs a checking tool (pdfinfo, qpdf, ...) and returns what it printed.
CommandOutput runTool(const QStringList& arguments);

// The source tree, for fixtures under tests/data.
QString sourceDir();

// A process as /proc tells it: its number, the name of its program, its state
// ('R', 'S', 'Z', ...), its parent and its process group, and its arguments joined
// by spaces.
struct ProcessInfo
{
    qint64 pid = 0;
    QString name;
    char state = '?';
    qint64 parent = 0;
    qint64 group = 0;
    QString commandLine;
};

// Every process this user may see, read from /proc now.
QList<ProcessInfo> RunningProcesses();
