/*
 * Tests the tabloria-convert command line, from parsing arguments to the run's report and exit
 * status. ParseCommandLine turns arguments into an action with options and settings or a usage
 * message; its password and file-list readers can be passed in, so no real standard input is read.
 * RunCommandLine then drives a ConversionRun over fake converters, and a RecordingTerminal
 * captures every line, note, progress line and question. Further tests cover the waiting on the
 * conversion lock, the help's 80-column layout and SplitFileList.
 */
#include "CommandLine.h"
#include "CommandLineRun.h"
#include "ConversionLock.h"
#include "Terminal.h"
#include "TerminalRun.h"

#include "AutomationRegistry.h"
#include "Fakes.h"
#include "OutputNaming.h"
#include "Pacing.h"
#include "TestFiles.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A reader of standard input that answers "typed" and notes each path and prompt
// it was asked with as "path|prompt".
PasswordReader typedInto(QStringList& asked)
{
    // The reader keeps a reference to the caller's list, so that list must outlive it. Because it
    // answers "typed" for any path, a test can check both the stored password and the prompt that
    // was asked.
    return [&asked](const QString& path, const QString& prompt) -> Result<QString> {
        asked << path + QLatin1Char('|') + prompt;
        return QStringLiteral("typed");
    };
}

// "OPTION - a.xls", the password typed on standard input; asked gets the prompts.
ParsedCommandLine parseTyped(const char* option, QStringList& asked)
{
    // "-" as the option's value sends the password to the given reader instead of a file.
    return ParseCommandLine(
        {QString::fromLatin1(option), QStringLiteral("-"), QStringLiteral("a.xls")},
        typedInto(asked));
}

// Uses ParseCommandLine's default readers; the arguments are converted from UTF-8.
ParsedCommandLine parse(std::initializer_list<const char*> args)
{
    QStringList list;
    for (const char* a : args)
        list << QString::fromUtf8(a);
    return ParseCommandLine(list);
}

// Every option is given in one call, so an option that is dropped or lands in the wrong field
// shows up as a wrong value.
TEST(CommandLineTest, EveryOptionReachesTheSettings)
{
    // The title "T (1" and the password "u\"" carry a parenthesis and a quote through unchanged.
    // "--sheets" is given twice.
    const ParsedCommandLine p = parse({"-o",
                                       "/out",
                                       "--title",
                                       "T (1",
                                       "--subject",
                                       "S",
                                       "--author",
                                       "A",
                                       "--keywords",
                                       "k1 k2",
                                       "--owner-password",
                                       "o w",
                                       "--user-password",
                                       "u\"",
                                       "--no-copy",
                                       "--no-forms",
                                       "--no-changes",
                                       "--no-print",
                                       "--encryption",
                                       "high",
                                       "--compression",
                                       "lzw",
                                       "--images",
                                       "auto",
                                       "--jpeg-quality",
                                       "maximum",
                                       "--pdf-version",
                                       "1.5",
                                       "--page-mode",
                                       "Bookmarks",
                                       "--fit-width",
                                       "2",
                                       "--paper",
                                       "Letter",
                                       "--orientation",
                                       "landscape",
                                       "--sheets",
                                       "Sales, 2024",
                                       "--sheets",
                                       "2-4",
                                       "--ignore-print-areas",
                                       "--overwrite",
                                       "--quiet",
                                       "a.xlsx",
                                       "b.docx"});
    // On a wrong action, p.text holds the usage message.
    ASSERT_EQ(p.action, ParsedCommandLine::Action::Convert) << p.text.toStdString();
    const ConversionSettings& s = p.options.settings;
    EXPECT_EQ(p.options.files, (QStringList{QStringLiteral("a.xlsx"), QStringLiteral("b.docx")}));
    EXPECT_EQ(p.options.outputFolder, QStringLiteral("/out"));
    EXPECT_TRUE(p.options.overwrite);
    EXPECT_TRUE(p.options.quiet);
    EXPECT_EQ(s.title, QStringLiteral("T (1"));
    EXPECT_EQ(s.keywords, QStringLiteral("k1 k2"));
    // Giving an owner password turns on security, and both password flags are expected to be 1.
    EXPECT_EQ(s.securityEnabled, 1);
    EXPECT_EQ(s.ownerPasswordEnabled, 1);
    EXPECT_EQ(s.userPasswordEnabled, 1);
    EXPECT_EQ(s.ownerPassword, QStringLiteral("o w"));
    EXPECT_EQ(s.userPassword, QStringLiteral("u\""));
    // Each of the four --no-* flags sets one box to 1, so a sum of 4 checks them all at once.
    EXPECT_EQ(s.copyingBox + s.formFillingBox + s.changingBox + s.printingBox, 4);
    EXPECT_EQ(s.encryptionLevel, 1);
    // Typed values map to the settings' own strings, for example "lzw" to "LZW", "1.5" to
    // "V1.5(Acrobat 4.xx)" and "2" to "2 pages wide".
    EXPECT_EQ(s.documentCompression, QStringLiteral("LZW"));
    EXPECT_EQ(s.imageCompression, QStringLiteral("Automatic"));
    EXPECT_EQ(s.jpegQuality, QStringLiteral("Maximum"));
    EXPECT_EQ(s.pdfVersion, QStringLiteral("V1.5(Acrobat 4.xx)"));
    EXPECT_EQ(s.pageMode, QStringLiteral("Bookmarks"));
    EXPECT_TRUE(s.showBookmarks());
    EXPECT_EQ(s.fitWidth, QStringLiteral("2 pages wide"));
    EXPECT_EQ(s.paper, QStringLiteral("Letter"));
    EXPECT_EQ(s.orientation, QStringLiteral("Landscape"));
    // Both --sheets values are kept as separate entries in the order given; the comma inside
    // "Sales, 2024" does not split it.
    EXPECT_EQ(s.sheets, (QStringList{QStringLiteral("Sales, 2024"), QStringLiteral("2-4")}));
    // --ignore-print-areas is expected to set wholeSheets to 1.
    EXPECT_EQ(s.wholeSheets, 1);
    EXPECT_TRUE(s.shapesPages());
}

TEST(CommandLineTest, AesAndPdfaAreTheWindowsChoices)
{
    const ParsedCommandLine aes =
        parse({"--owner-password", "o", "--encryption", "aes256", "a.xlsx"});
    ASSERT_EQ(aes.action, ParsedCommandLine::Action::Convert) << aes.text.toStdString();
    // "aes256" selects AesEncryption.
    EXPECT_EQ(aes.options.settings.encryptionLevel, ConversionSettings::AesEncryption);
    const ParsedCommandLine pdfa = parse({"--pdfa", "--title", "T", "a.xlsx"});
    ASSERT_EQ(pdfa.action, ParsedCommandLine::Action::Convert) << pdfa.text.toStdString();
    // --pdfa sets the version to PdfaVersionItem, which is why giving it together with
    // --pdf-version is refused below.
    EXPECT_EQ(pdfa.options.settings.pdfVersion, PdfaVersionItem);
    EXPECT_TRUE(pdfa.options.settings.pdfa());
    const QString help = parse({"--help"}).text;
    EXPECT_TRUE(help.contains(QStringLiteral("RC4 is weak")));
}

TEST(CommandLineTest, DefaultsAreThoseOfTheWindows)
{
    // A bare file leaves every setting equal to a default-built ConversionSettings and the output
    // folder empty.
    const ParsedCommandLine p = parse({"book.xls"});
    ASSERT_EQ(p.action, ParsedCommandLine::Action::Convert);
    EXPECT_EQ(p.options.settings, ConversionSettings{});
    EXPECT_TRUE(p.options.outputFolder.isEmpty());
}

TEST(CommandLineTest, UsageErrorsSayWhatIsWrong)
{
    struct Case
    {
        std::initializer_list<const char*> args;
        const char* says;
    };
    // Each case pairs arguments with a fragment of the usage message. --fit-width accepts only 1
    // to 9, so "10" and "0" are both refused with the value quoted. A blank --sheets value and a
    // --title with no value are usage errors too.
    const Case cases[] = {
        {{}, "no FILE given"},
        {{"--bogus", "a.xls"}, "bogus"},
        {{"--user-password", "u", "a.xls"}, "needs an owner password"},
        {{"--owner-password", "", "a.xls"}, "owner password is empty"},
        {{"--no-print", "a.xls"}, "need a password"},
        {{"--owner-password", "o", "--encryption", "medium", "a.xls"}, "low|high"},
        {{"--pdf-version", "1.6", "a.xls"}, "1.3|1.4|1.5"},
        {{"--jpeg-quality", "best", "a.xls"}, "minimum|low|medium|maximum"},
        {{"--page-mode", "outline", "a.xls"}, "normal|bookmarks"},
        {{"--fit-width", "10", "a.xls"}, "--fit-width takes 1|2|3|4|5|6|7|8|9, not \"10\""},
        {{"--fit-width", "0", "a.xls"}, "not \"0\""},
        {{"--paper", "b5", "a.xls"}, "a4|letter|legal|a3"},
        {{"--orientation", "upright", "a.xls"}, "portrait|landscape"},
        {{"--sheets", " ", "a.xls"}, "--sheets takes a sheet's name"},
        {{"--title"}, "Missing value"},
        // PDF/A forbids encryption, LZW and any other version.
        {{"--pdfa", "--owner-password", "o", "a.xls"},
         "--pdfa cannot be used with --owner-password"},
        {{"--pdfa", "--user-password-file", "f", "a.xls"}, "a PDF/A file cannot be encrypted"},
        {{"--pdfa", "--pdf-version", "1.4", "a.xls"}, "cannot be used together"},
        {{"--pdfa", "--compression", "lzw", "a.xls"}, "allows no LZW"},
    };
    // Every case must end in UsageError, and its fragment is matched as a substring of the text.
    for (const Case& c : cases) {
        const ParsedCommandLine p = parse(c.args);
        EXPECT_EQ(p.action, ParsedCommandLine::Action::UsageError) << c.says;
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(c.says))) << p.text.toStdString();
    }
    EXPECT_EQ(parse({"--help"}).action, ParsedCommandLine::Action::ShowHelp);
    EXPECT_TRUE(parse({"--help"}).text.contains(QStringLiteral("--jpeg-quality")));
    EXPECT_EQ(parse({"--version"}).action, ParsedCommandLine::Action::ShowVersion);
}

// Passwords come from the first line of a file, or standard input for "-", so that
// they never stand in the process's arguments; each may come from one place only.
TEST(CommandLineTest, PasswordsComeFromFiles)
{
    ScratchFolder scratch;
    const QString owner = scratch.file(QStringLiteral("owner"));
    const QString user = scratch.file(QStringLiteral("user"));
    // Only the first line is taken and the CR of its CRLF is dropped, while quotes, the backslash
    // and the parentheses are kept. The user file has no line end and holds non-ASCII text.
    writeFile(owner, "own \"er\" \\ (x)\r\nsecond line\n");
    writeFile(user, "Kennwort für 年度");
    const QStringList args{QStringLiteral("--owner-password-file"), owner,
                           QStringLiteral("--user-password-file"), user, QStringLiteral("a.xls")};
    ParsedCommandLine p = ParseCommandLine(args);
    ASSERT_EQ(p.action, ParsedCommandLine::Action::Convert) << p.text.toStdString();
    EXPECT_EQ(p.options.settings.ownerPassword, QStringLiteral("own \"er\" \\ (x)"));
    EXPECT_EQ(p.options.settings.userPassword, QStringLiteral("Kennwort für 年度"));
    // A password read from a file turns on security just as a typed option does.
    EXPECT_EQ(p.options.settings.securityEnabled, 1);
    EXPECT_EQ(p.options.settings.userPasswordEnabled, 1);

    QStringList asked;
    // This reader records into the same asked list as the one parseTyped builds, so each refused
    // case below can check that nothing was asked.
    const PasswordReader fromInput = typedInto(asked);
    p = parseTyped("--owner-password-file", asked);
    ASSERT_EQ(p.action, ParsedCommandLine::Action::Convert) << p.text.toStdString();
    EXPECT_EQ(p.options.settings.ownerPassword, QStringLiteral("typed"));
    // The reader gets "-" as its path together with the owner prompt.
    EXPECT_EQ(asked, QStringList{QStringLiteral("-|Owner password: ")});

    // Each case pairs refused arguments with a fragment of the message. "none" is never written,
    // so it cannot be read.
    const struct
    {
        QStringList args;
        const char* says;
    } refused[] = {
        {{QStringLiteral("--owner-password-file"), scratch.file(QStringLiteral("none")),
          QStringLiteral("a.xls")},
         "cannot be read"},
        {{QStringLiteral("--owner-password-file"), scratch.file(QStringLiteral("empty")),
          QStringLiteral("a.xls")},
         "is empty"},
        {{QStringLiteral("--owner-password"), QStringLiteral("x"),
          QStringLiteral("--owner-password-file"), owner, QStringLiteral("a.xls")},
         "give the owner password once"},
        {{QStringLiteral("--owner-password-file"), QStringLiteral("-"),
          QStringLiteral("--user-password-file"), QStringLiteral("-"), QStringLiteral("a.xls")},
         "only one password can come from standard input"},
        {{QStringLiteral("--user-password-file"), user, QStringLiteral("a.xls")},
         "needs an owner password"},
        {{QStringLiteral("--owner-password-file"), owner}, "no FILE given"},
    };
    // The table holds only the path, so the empty file must exist before the loop parses it.
    writeFile(scratch.file(QStringLiteral("empty")), "");
    for (const auto& c : refused) {
        SCOPED_TRACE(c.says);
        asked.clear();
        // Cases that use "-" get the recording reader and the others read real files. Because
        // asked must stay empty, a command line that is wrong anyway is refused before any prompt
        // is shown.
        p = ParseCommandLine(c.args,
                             c.args.contains(QStringLiteral("-")) ? fromInput : ReadPasswordFile);
        EXPECT_EQ(p.action, ParsedCommandLine::Action::UsageError);
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(c.says))) << p.text.toStdString();
        EXPECT_TRUE(asked.isEmpty()) << "nothing is asked on a command line that is wrong anyway";
    }
    // Read as running text: the help wraps its sentences.
    const QString help = ParseCommandLine({QStringLiteral("--help")}).text.simplified();
    EXPECT_TRUE(help.contains(QStringLiteral("visible to other users"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("--owner-password-file")));
}

// The password that opens protected workbooks comes from a file or standard input
// only, like the others, and is the same for every file of the run.
TEST(CommandLineTest, OpenPasswordComesFromAFile)
{
    ScratchFolder scratch;
    const QString file = scratch.file(QStringLiteral("open"));
    writeFile(file, "Öffne mich\nsecond line\n");
    ParsedCommandLine p = ParseCommandLine({QStringLiteral("--open-password-file"), file,
                                            QStringLiteral("a.xls"), QStringLiteral("b.ods")});
    ASSERT_EQ(p.action, ParsedCommandLine::Action::Convert) << p.text.toStdString();
    // Only the first line of the file is the open password.
    EXPECT_EQ(p.options.openPassword, QStringLiteral("Öffne mich"));
    // It protects nothing of the PDF.
    EXPECT_EQ(p.options.settings.securityEnabled, 0);
    // Without the option the open password is absent, not empty.
    EXPECT_FALSE(ParseCommandLine({QStringLiteral("a.xls")}).options.openPassword.has_value());

    QStringList asked;
    const PasswordReader fromInput = typedInto(asked);
    p = parseTyped("--open-password-file", asked);
    ASSERT_EQ(p.action, ParsedCommandLine::Action::Convert) << p.text.toStdString();
    EXPECT_EQ(p.options.openPassword, QStringLiteral("typed"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("-|Password of the protected workbooks: ")});

    asked.clear();
    // The open and owner passwords cannot both come from "-", and the refusal comes before any
    // prompt.
    p = ParseCommandLine({QStringLiteral("--open-password-file"), QStringLiteral("-"),
                          QStringLiteral("--owner-password-file"), QStringLiteral("-"),
                          QStringLiteral("a.xls")},
                         fromInput);
    EXPECT_EQ(p.action, ParsedCommandLine::Action::UsageError);
    EXPECT_TRUE(p.text.contains(QStringLiteral("only one password can come from standard input")));
    EXPECT_TRUE(asked.isEmpty());
    p = ParseCommandLine({QStringLiteral("--open-password-file"),
                          scratch.file(QStringLiteral("none")), QStringLiteral("a.xls")});
    EXPECT_EQ(p.action, ParsedCommandLine::Action::UsageError);
    EXPECT_TRUE(p.text.contains(QStringLiteral("cannot be read"))) << p.text.toStdString();

    // Read as running text: the help wraps its sentences.
    const QString help = ParseCommandLine({QStringLiteral("--help")}).text.simplified();
    EXPECT_TRUE(help.contains(QStringLiteral("--open-password-file <FILE>"))) << help.toStdString();
    // Each listed suffix must appear in the help followed by a space or a period, so one suffix
    // cannot match as the prefix of a longer one.
    for (const char* kind : {".xls", ".xlsx", ".xlsm", ".xlsb", ".xlt", ".xltx", ".xltm", ".ods",
                             ".ots", ".fods", ".csv"})
        EXPECT_TRUE(help.contains(QLatin1String(kind) + QLatin1Char(' ')) ||
                    help.contains(QLatin1String(kind) + QLatin1Char('.')))
            << kind;
}

TEST(CommandLineTest, TerminalPrompterGivesTheRunsPasswordOrSaysHowToGiveOne)
{
    // Silent discards all output and answers no to every question, so only askPassword's result is
    // checked.
    class Silent final : public Terminal
    {
    public:
        void printLine(const QString&) override {}
        void printMessage(const QString&) override {}
        void showProgress(const QString&) override {}
        bool askYesNo(const QString&) override { return false; }
    } terminal;
    TerminalPrompter without(terminal);
    // Without a run password, askPassword fails with a message naming the option that supplies
    // one.
    const Result<QString> none = without.askPassword(QStringLiteral("/in/a.xls"));
    ASSERT_FALSE(none.ok());
    EXPECT_TRUE(none.status().message().contains(QStringLiteral("--open-password-file FILE")));
    TerminalPrompter with(terminal, QStringLiteral("pw"));
    // With a run password, askPassword returns the same password for every path.
    EXPECT_EQ(with.askPassword(QStringLiteral("/in/a.xls")).value(), QStringLiteral("pw"));
    EXPECT_EQ(with.askPassword(QStringLiteral("/in/b.ods")).value(), QStringLiteral("pw"));
}

// Captures each output channel separately and answers every yes/no question with the answer field.
class RecordingTerminal final : public Terminal
{
public:
    void printLine(const QString& line) override { out << line; }
    void printMessage(const QString& line) override { err << line; }
    void showProgress(const QString& line) override { progress << line; }
    bool askYesNo(const QString& question) override
    {
        questions << question;
        return answer;
    }
    QStringList out, err, progress, questions;
    bool answer = false;
};

// Gives each test in and out folders, options aimed at out and a converter table. Its services and
// job watch are fakes, and run() is built fresh on every call.
class CommandLineRunTest : public testing::Test
{
protected:
    CommandLineRunTest()
    {
        in = scratch.file(QStringLiteral("in"));
        out = scratch.file(QStringLiteral("out"));
        QDir().mkpath(in);
        QDir().mkpath(out);
        options.outputFolder = out;
        // The converter picks its behaviour from the source name. A name containing "bad" shows a
        // message and fails, a name containing "refused" shows a failure and fails, and any other
        // name writes "%PDF new" to the path OutputPath derives.
        auto convert = [this](const ConversionTarget& t, const QString& source,
                              ConverterServices& s) {
            ConverterResult r;
            r.outputPath = OutputPath(t.destinationFolder, source);
            if (source.contains(QStringLiteral("bad"))) {
                s.prompter.showMessage(QStringLiteral("the server gave up"));
                r.failure = QStringLiteral("not a workbook");
                return r;
            }
            if (source.contains(QStringLiteral("refused"))) {
                s.prompter.showFailure(QStringLiteral("the printer refused"));
                r.failure = QStringLiteral("the printer refused");
                return r;
            }
            writeFile(r.outputPath, "%PDF new");
            r.written = true;
            return r;
        };
        // All four entries hold the same converter, so the outcome does not depend on which entry
        // a file's kind selects.
        converters = {convert, convert, convert, convert};
    }

    QString input(const QString& name)
    {
        writeFile(in + QLatin1Char('/') + name, "data");
        return in + QLatin1Char('/') + name;
    }

    int run()
    {
        // A new ConversionRun borrows the fixture's parts on each call, so a test can change
        // options and run again.
        ConversionRun conversion(std::make_unique<BorrowedRunParts>(converters, services, jobs));
        return RunCommandLine(options, conversion, terminal, prompter);
    }

    ScratchFolder scratch;
    QString in, out;
    CommandLineOptions options;
    ConverterTable converters;
    RecordingTerminal terminal;
    TerminalPrompter prompter{terminal};
    FakeProcessRunner runner;
    FakeSpooler spooler;
    ImmediatePacing pacing;
    AutomationRegistry registry;
    ConverterServices services{runner, spooler, prompter, pacing, registry, {}, {}};
    FakeJobWatch jobs;
};

TEST_F(CommandLineRunTest, OneLinePerFileAndExitStatusOne)
{
    options.files = {input(QStringLiteral("a.xlsx")),
                     input(QStringLiteral("bad.xls")),
                     scratch.file(QStringLiteral("missing.xls")),
                     in,
                     input(QStringLiteral("c.png")),
                     input(QStringLiteral("refused.xls"))};
    // One failed file is enough to make the exit status 1.
    EXPECT_EQ(run(), 1);
    // Files refused before the run, the missing file and the folder, come first. The others follow
    // in input order, and c.png is converted like the workbooks.
    EXPECT_EQ(terminal.out,
              (QStringList{
                  QStringLiteral("failed: %1: the file does not exist")
                      .arg(scratch.file(QStringLiteral("missing.xls"))),
                  QStringLiteral("failed: %1: this is a folder, not a file").arg(in),
                  QStringLiteral("converted: %1/a.pdf").arg(out),
                  QStringLiteral("failed: %1/bad.xls: not a workbook").arg(in),
                  QStringLiteral("converted: %1/c.pdf").arg(out),
                  QStringLiteral("failed: %1/refused.xls: the printer refused").arg(in),
              }));
    // A message shown on the way is a note; the failure that ends a file is its line.
    EXPECT_TRUE(terminal.err.contains(QStringLiteral("note: the server gave up")));
    // A failure shown through showFailure appears only on its report line and not as a note.
    EXPECT_TRUE(terminal.err.filter(QStringLiteral("the printer refused")).isEmpty());
    // Two files are converted (a.xlsx and c.png) and four fail: missing.xls, the folder, bad.xls
    // and refused.xls.
    EXPECT_TRUE(terminal.err.contains(QStringLiteral("2 converted, 4 failed")));
    // Four progress lines, one for each file that reached a converter.
    EXPECT_EQ(terminal.progress.size(), 4);
}

// The report has one line a file in the order of the inputs, whether a file was
// refused before the run or ended in it; it is the user's alone to read. --quiet
// silences the notes, not the report.
TEST_F(CommandLineRunTest, TheReportHasALineForEveryInputInItsOrder)
{
    // kept.xlsx meets an existing kept.pdf, and the default answer of no keeps it.
    options.files = {input(QStringLiteral("a.xlsx")), scratch.file(QStringLiteral("missing.xls")),
                     input(QStringLiteral("bad.xls")), input(QStringLiteral("kept.xlsx"))};
    writeFile(out + QStringLiteral("/kept.pdf"), "old");
    options.reportPath = scratch.file(QStringLiteral("report.jsonl"));
    options.quiet = true;
    EXPECT_EQ(run(), 1);
    const QList<QByteArray> lines = readFile(options.reportPath).split('\n');
    // Four records each end in a newline, so splitting gives five pieces with an empty last one.
    ASSERT_EQ(lines.size(), 5); // and the empty rest after the last line end
    EXPECT_TRUE(lines.last().isEmpty());
    QStringList statuses;
    // Record i must name options.files[i], so missing.xls keeps its second place even though it
    // was refused before the run.
    for (qsizetype i = 0; i < 4; ++i) {
        const QJsonObject line = QJsonDocument::fromJson(lines[i]).object();
        EXPECT_EQ(line.value(QStringLiteral("file")).toString(), options.files[i]);
        statuses << line.value(QStringLiteral("status")).toString();
    }
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("converted"), QStringLiteral("failed"),
                                     QStringLiteral("failed"), QStringLiteral("kept")}));
    // The report is expected to have neither group nor other read permission.
    EXPECT_EQ(QFileInfo(options.reportPath).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
    // What a converter showed on the way is still said.
    EXPECT_EQ(terminal.err.filter(QStringLiteral("note: ")),
              QStringList{QStringLiteral("note: the server gave up")});

    // A report that cannot be written stops the run before it starts.
    options.reportPath = scratch.file(QStringLiteral("no folder/report.jsonl"));
    // A report path in a missing folder ends the run with status 1, and the last error says so.
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(terminal.err.constLast().contains(QStringLiteral("cannot be written")));
}

TEST_F(CommandLineRunTest, ExistingPdfIsKeptUnlessOverwriteOrYes)
{
    options.files = {input(QStringLiteral("a.xlsx"))};
    writeFile(out + QStringLiteral("/a.pdf"), "old");
    // The first run asks once, is answered no, keeps the old PDF and still exits 0, with a "kept:
    // " line.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(readFile(out + QStringLiteral("/a.pdf")), "old");
    EXPECT_EQ(terminal.questions.size(), 1);
    EXPECT_TRUE(terminal.out.first().startsWith(QStringLiteral("kept: ")));

    // Answering yes replaces the file.
    terminal.answer = true;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(readFile(out + QStringLiteral("/a.pdf")), "%PDF new");

    writeFile(out + QStringLiteral("/a.pdf"), "old");
    terminal.answer = false;
    options.overwrite = true;
    EXPECT_EQ(run(), 0);
    // With overwrite set the question count stays at 2, so nothing was asked, and the file is
    // replaced even though the answer is no.
    EXPECT_EQ(terminal.questions.size(), 2);
    EXPECT_EQ(readFile(out + QStringLiteral("/a.pdf")), "%PDF new");
}

// Two inputs that make the same PDF: refused as a usage error before anything is
// converted, naming every input of every clash; with or without --overwrite.
TEST_F(CommandLineRunTest, InputsThatMakeTheSamePdfAreRefusedUpFront)
{
    QDir().mkpath(in + QStringLiteral("/a"));
    QDir().mkpath(in + QStringLiteral("/b"));
    // ax, bx and x.xls all become x.pdf, y.png and y.jpg both become y.pdf, and z.xlsx clashes
    // with nothing.
    const QString ax = input(QStringLiteral("a/x.xlsx")), bx = input(QStringLiteral("b/x.xlsx"));
    const QString xls = input(QStringLiteral("x.xls")), y = input(QStringLiteral("a/y.png")),
                  by = input(QStringLiteral("b/y.jpg")), z = input(QStringLiteral("z.xlsx"));
    for (bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite);
        terminal.err.clear();
        options.overwrite = overwrite;
        options.files = {ax, z, bx, y, xls, by};
        // A clash is a usage error with status 2, and nothing is written or reported.
        EXPECT_EQ(run(), 2);
        EXPECT_TRUE(terminal.out.isEmpty());
        EXPECT_TRUE(QDir(out).isEmpty()) << "nothing was converted";
        ASSERT_GE(terminal.err.size(), 2);
        // Each clash lists its inputs in input order; the x group comes first because its first
        // input is first.
        EXPECT_EQ(
            terminal.err[0],
            QStringLiteral("tabloria-convert: these files would all become %1/x.pdf: %2, %3, %4")
                .arg(out, ax, bx, xls));
        EXPECT_EQ(terminal.err[1],
                  QStringLiteral("tabloria-convert: these files would all become %1/y.pdf: %2, %3")
                      .arg(out, y, by));
    }

    // The same file twice is a clash too; a relative name is shown as typed.
    terminal.err.clear();
    // The current folder is moved so that the relative "z.xlsx" and the absolute z name the same
    // file. It is restored before the assertions so that a failed assertion cannot leave it
    // changed.
    const QString old = QDir::currentPath();
    QDir::setCurrent(in);
    options.files = {QStringLiteral("z.xlsx"), z};
    EXPECT_EQ(run(), 2);
    QDir::setCurrent(old);
    ASSERT_FALSE(terminal.err.isEmpty());
    // The relative name is reported as typed, ahead of the absolute one.
    EXPECT_TRUE(terminal.err[0].endsWith(QStringLiteral(": z.xlsx, ") + z))
        << terminal.err[0].toStdString();
}

// A second run waits behind the first for as long as it takes, says once which
// process holds the lock and shows the time waited.
TEST(ConversionLockTest, WaitSaysWhoHoldsTheLockAndShowsTheWait)
{
    ScratchFolder scratch;
    const QString path = scratch.file(QStringLiteral("conversion.lock"));
    // The optional lets the pause callback drop the first lock by resetting it.
    std::optional<Result<InstanceLock>> first(
        InstanceLock::acquire(path, InstanceLock::Mode::TryOnce));
    ASSERT_TRUE(first->ok());
    EXPECT_EQ(InstanceLock::holder(path), ::getpid());

    RecordingTerminal terminal;
    int pauses = 0;
    // The callback runs once per pause. On the eighth pause it releases the first lock, so the
    // next attempt succeeds and pauses ends at exactly 8.
    const Result<InstanceLock> second =
        AcquireConversionLock(path, terminal, [&](std::chrono::milliseconds) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (++pauses == 8)
                first.reset(); // the first run ends
        });
    ASSERT_TRUE(second.ok()) << second.status().message().toStdString();
    EXPECT_EQ(pauses, 8);
    // The holder is named only once, in a single message that gives its process id and mentions
    // Ctrl-C.
    ASSERT_EQ(terminal.err.size(), 1);
    EXPECT_TRUE(terminal.err.first().contains(QStringLiteral("process %1").arg(::getpid())))
        << terminal.err.first().toStdString();
    EXPECT_TRUE(terminal.err.first().contains(QStringLiteral("Ctrl-C")));
    EXPECT_EQ(terminal.progress.size(), 7);
    // The last progress line starts with "waiting for process".
    EXPECT_TRUE(terminal.progress.last().startsWith(QStringLiteral("waiting for process")))
        << terminal.progress.last().toStdString();
}

TEST_F(CommandLineRunTest, UnusableOutputFolderStopsBeforeConverting)
{
    options.files = {input(QStringLiteral("a.xlsx"))};
    // An output folder that does not exist stops the run with status 1 before any file is
    // converted.
    options.outputFolder = scratch.file(QStringLiteral("nowhere"));
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(terminal.err.first().contains(QStringLiteral("does not exist")));

    // input() writes a file, so this output "folder" is a regular file; the run is refused and
    // nothing is reported.
    options.outputFolder = input(QStringLiteral("file-not-folder"));
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(terminal.out.isEmpty());
}

} // namespace

// The help reads on a terminal of 80 columns: no line is longer than 79, and every
// description sits in one column from column 29, wide enough for whole sentences;
// an option whose names reach into it has its description on the lines below.
TEST(CommandLineTest, HelpFitsEightyColumns)
{
    // The help's options block starts after the "Options:" line, which must exist and not be the
    // first line.
    const QString help = ParseCommandLine({QStringLiteral("--help")}).text;
    const QStringList lines = help.split(QLatin1Char('\n'));
    const qsizetype options = lines.indexOf(QStringLiteral("Options:"));
    ASSERT_GT(options, 0) << help.toStdString();
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 79) << line.toStdString();
    // column is 28 spaces. describes() accepts a line whose zero-based characters 26 and 27 are
    // spaces and whose character 28 is not, which means its text starts in column 29.
    const QString column(28, QLatin1Char(' '));
    const auto describes = [&](const QString& line) {
        return line.size() > 28 && line.at(26) == QLatin1Char(' ') &&
               line.at(27) == QLatin1Char(' ') && line.at(28) != QLatin1Char(' ');
    };
    // Each indented line after "Options:" is either a description line or a line of option names.
    // A names line may hold no double space inside, which would mean a description was squeezed
    // onto it, and the next line must be its description. For example, "  --jpeg-quality
    // <minimum|low|medium|maximum>" reaches past column 28, so its description is on the line
    // below.
    for (qsizetype i = options + 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!line.startsWith(QLatin1String("  ")))
            continue;
        SCOPED_TRACE(line.toStdString());
        if (line.startsWith(column) || describes(line)) {
            EXPECT_TRUE(describes(line));
            continue;
        }
        EXPECT_FALSE(line.trimmed().contains(QLatin1String("  ")));
        ASSERT_LT(i + 1, lines.size());
        EXPECT_TRUE(lines[i + 1].startsWith(column) && describes(lines[i + 1]));
    }
    EXPECT_TRUE(help.contains(QStringLiteral("  --jpeg-quality <minimum|low|medium|maximum>\n") +
                              column + QStringLiteral("JPEG quality (default minimum).\n")));
}

// The names of a list of files: a line each, or a NUL byte after each with --null,
// so that any name a file may have comes through whole.
TEST(CommandLineTest, FileListsNameEveryFile)
{
    // Each case holds a label, the raw list, whether NUL separates names, and the expected names.
    const struct
    {
        const char* name;
        QByteArray list;
        bool nul;
        QStringList names;
    } cases[] = {
        {"lines",
         "a.xlsx\nwith space.xls\r\n\nlast.ods",
         false,
         {QStringLiteral("a.xlsx"), QStringLiteral("with space.xls"), QStringLiteral("last.ods")}},
        {"nul",
         QByteArray("line\nbreak.xlsx\0tab\there.xls\0\0end", 33),
         true,
         {QStringLiteral("line\nbreak.xlsx"), QStringLiteral("tab\there.xls"),
          QStringLiteral("end")}},
        {"nul at the end", QByteArray("one.xlsx\0", 9), true, {QStringLiteral("one.xlsx")}},
        {"non-ASCII", "Übersicht – 数据.xlsx\n", false, {QStringLiteral("Übersicht – 数据.xlsx")}},
        {"empty", "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitFileList(c.list, c.nul), c.names);
    }
}

// --files-from adds its names after the FILEs of the command line; standard input
// serves either the list or a password; --null needs a list; an empty list and no
// FILE is an error, as is a list that cannot be read.
TEST(CommandLineTest, FilesFromFollowsTheCommandLine)
{
    QStringList read;
    // The list reader records each path it is asked for. It fails for "missing", is empty for
    // "empty", and otherwise returns two NUL-separated names.
    const auto lists = [&read](const QString& path) -> Result<QByteArray> {
        read << path;
        if (path == QLatin1String("missing"))
            return Status::failure(QStringLiteral("the list of files missing cannot be read"));
        if (path == QLatin1String("empty"))
            return QByteArray();
        // The explicit length of 15 keeps both trailing NULs.
        return QByteArray("b.xls\0c d.xlsx\0", 15);
    };
    const auto parseWith = [&lists](const QStringList& args) {
        return ParseCommandLine(args, ReadPasswordFile, lists);
    };
    const ParsedCommandLine both = parseWith({QStringLiteral("--files-from"), QStringLiteral("-"),
                                              QStringLiteral("--null"), QStringLiteral("a.xlsx")});
    // The names from the list follow the command line's a.xlsx, and standard input is read once,
    // as "-".
    ASSERT_EQ(both.action, ParsedCommandLine::Action::Convert) << both.text.toStdString();
    EXPECT_EQ(both.options.files, (QStringList{QStringLiteral("a.xlsx"), QStringLiteral("b.xls"),
                                               QStringLiteral("c d.xlsx")}));
    EXPECT_EQ(read, QStringList{QStringLiteral("-")});

    const struct
    {
        QStringList args;
        const char* says;
    } errors[] = {
        {{QStringLiteral("--files-from"), QStringLiteral("missing")}, "cannot be read"},
        {{QStringLiteral("--files-from"), QStringLiteral("empty")}, "names none"},
        {{QStringLiteral("--null"), QStringLiteral("a.xlsx")}, "--null goes with --files-from"},
        {{QStringLiteral("--files-from"), QStringLiteral("-"),
          QStringLiteral("--owner-password-file"), QStringLiteral("-")},
         "cannot both come from standard input"},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.says);
        const ParsedCommandLine p = parseWith(e.args);
        EXPECT_EQ(p.action, ParsedCommandLine::Action::UsageError);
        EXPECT_TRUE(p.text.contains(QLatin1String(e.says))) << p.text.toStdString();
    }
}
