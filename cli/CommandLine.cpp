/*
 * Turns the converter's arguments into a ParsedCommandLine that carries either an action (help,
 * version or convert) or an error text. When converting, it also carries the output options and
 * the conversion settings. ParseCommandLine declares every option and lets QCommandLineParser
 * split the arguments. It then maps chosen words to setting items, rejects combinations that
 * cannot work, and only then reads the file list and passwords through the reader functions it was
 * given. The help text is built here, wrapping words into fixed columns, not by
 * QCommandLineParser. ReadPasswordFile, ReadFileList and SplitFileList do the reading and
 * splitting of passwords and file lists.
 */
#include "CommandLine.h"

#include "ConversionRun.h"
#include "Terminal.h"
#include "WorkbookKinds.h"

#include <QCommandLineParser>
#include <QFile>

namespace {

// The help fits a terminal of 80 columns: options from column 3, their descriptions
// from column 29 in lines of up to 51 characters. An option whose names reach into
// the description column has its description on the lines below.
constexpr qsizetype HelpWidth = 79;
constexpr qsizetype NameIndent = 2;
constexpr qsizetype DescriptionColumn = 28;

// Greedy wrapping: a word joins the current line if the line, a space and the word stay within
// width, otherwise the line is closed first. A word longer than width is never split and sits
// alone on an over-long line. Runs of spaces collapse to one, and text with no words gives an
// empty list. Example with width 10: "one two three" gives "one two" (adding " three" would make
// 13) and "three".
QStringList wrapWords(const QString& text, qsizetype width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        if (!line.isEmpty())
            line += QLatin1Char(' ');
        line += word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// The +2 keeps at least two spaces between names and description, so a head of more than 24
// characters takes a line to itself. Example: "-o, --output <DIR>" is 18 characters, 20 with the
// indent, and shares its line. "--user-password-file <FILE>" is 27 and does not.
void appendEntry(QString& text, const QString& head, const QString& description)
{
    QString first = QString(NameIndent, QLatin1Char(' ')) + head;
    if (first.size() + 2 > DescriptionColumn) {
        text += first + QLatin1Char('\n');
        first.clear();
    }
    for (const QString& line : wrapWords(description, HelpWidth - DescriptionColumn)) {
        // leftJustified pads to 28 characters. Clearing first after each line makes every later
        // line of the description start with 28 spaces.
        text += first.leftJustified(DescriptionColumn, QLatin1Char(' ')) + line + QLatin1Char('\n');
        first.clear();
    }
}

// Each newline in description starts a paragraph, preceded by an empty line and wrapped to 79
// columns. The Options section follows the order of options. One-character names get one dash and
// others two, joined by commas, and a value name is shown as <NAME>. The FILE... entry is added by
// hand at the end.
QString helpText(const QString& description, const QList<QCommandLineOption>& options)
{
    QString text = QStringLiteral("Usage: tabloria-convert [options] FILE...\n");
    for (const QString& paragraph : description.split(QLatin1Char('\n'))) {
        text += QLatin1Char('\n');
        for (const QString& line : wrapWords(paragraph, HelpWidth))
            text += line + QLatin1Char('\n');
    }
    text += QStringLiteral("\nOptions:\n");
    for (const QCommandLineOption& option : options) {
        QStringList names;
        for (const QString& name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString head = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            head += QStringLiteral(" <%1>").arg(option.valueName());
        appendEntry(text, head, option.description());
    }
    text += QStringLiteral("\nArguments:\n");
    appendEntry(text, QStringLiteral("FILE..."), QStringLiteral("Files to convert."));
    return text;
}

} // namespace

// "-" reads one line from standard input through ReadStandardInputLine, which gets the prompt. Any
// other path reads only the first line of the file, capped at 64 * 1024 bytes. Bytes are decoded
// with the local 8-bit encoding.
Result<QString> ReadPasswordFile(const QString& path, const QString& prompt)
{
    QByteArray line;
    if (path == QLatin1String("-")) {
        const std::optional<QByteArray> typed = ReadStandardInputLine(prompt);
        if (!typed)
            return Status::failure(QStringLiteral("no password came from standard input"));
        line = *typed;
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Status::failure(QStringLiteral("the password file %1 cannot be read: %2")
                                       .arg(path, file.errorString()));
        line = file.readLine(64 * 1024);
        // readLine gives an empty array both for an empty first read and at the end, so atEnd
        // tells a file with no bytes apart. A file whose first line is just a line end gets past
        // this check and yields an empty string.
        if (line.isEmpty() && file.atEnd())
            return Status::failure(QStringLiteral("the password file %1 is empty").arg(path));
    }
    // One LF and then one CR are removed, so LF and CRLF line ends give the same password.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

// "-" wraps the process's standard input in the QFile instead of opening a path, and the comma
// expression sets the name before opening. The whole list is read into memory at once. A read
// error after a successful open is reported with the same message as a failed open.
Result<QByteArray> ReadFileList(const QString& path)
{
    QFile file;
    const bool opened = path == QLatin1String("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        return Status::failure(QStringLiteral("the list of files %1 cannot be read: %2")
                                   .arg(path, file.errorString()));
    QByteArray list = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Status::failure(QStringLiteral("the list of files %1 cannot be read: %2")
                                   .arg(path, file.errorString()));
    return list;
}

// Splits on NUL when nulSeparated, else on LF, and in LF mode removes one trailing CR from each
// name. Empty names are dropped, so blank lines and a final separator add nothing. Example:
// "a.xlsx\r\n\nb.ods\n" in LF mode gives "a.xlsx" and "b.ods". In NUL mode a CR stays part of the
// name.
QStringList SplitFileList(const QByteArray& list, bool nulSeparated)
{
    QStringList names;
    for (QByteArray name : list.split(nulSeparated ? '\0' : '\n')) {
        if (!nulSeparated && name.endsWith('\r'))
            name.chop(1);
        if (!name.isEmpty())
            names << QFile::decodeName(name);
    }
    return names;
}

// Returns at the first problem with the message in text. The readers are called only after every
// other check has passed, the file list before any password.
ParsedCommandLine ParseCommandLine(const QStringList& arguments, const PasswordReader& readPassword,
                                   const FileListReader& readFileList)
{
    QCommandLineParser parser;
    QStringList workbookKinds;
    // The extensions appear in the description with a leading dot, separated by spaces.
    for (const QString& extension : WorkbookExtensions())
        workbookKinds << QLatin1Char('.') + extension;
    const QString description =
        QStringLiteral("Converts spreadsheets, documents, presentations and pictures into PDF "
                       "files, one PDF per FILE, named after the FILE with the extension .pdf. "
                       "Spreadsheets are the files whose names end in %1.")
            .arg(workbookKinds.join(QLatin1Char(' ')));
    // With ParseAsLongOptions, a single dash before a word, as in -title, is read as the long
    // option --title, not as a run of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Folder for the PDF files (default: the current folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Document title."),
                                   QStringLiteral("TEXT"));
    const QCommandLineOption subject(QStringLiteral("subject"), QStringLiteral("Document subject."),
                                     QStringLiteral("TEXT"));
    const QCommandLineOption author(QStringLiteral("author"), QStringLiteral("Document author."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption keywords(QStringLiteral("keywords"),
                                      QStringLiteral("Document keywords."), QStringLiteral("TEXT"));
    const QCommandLineOption userPassword(
        QStringLiteral("user-password"),
        QStringLiteral("Password needed to open the PDF (needs an owner password). Passwords "
                       "given as arguments are visible to other users of this "
                       "computer: prefer --user-password-file."),
        QStringLiteral("PASSWORD"));
    const QCommandLineOption ownerPassword(
        QStringLiteral("owner-password"),
        QStringLiteral("Password that guards the permissions; turns security on. "
                       "Visible to other users: prefer --owner-password-file."),
        QStringLiteral("PASSWORD"));
    const QCommandLineOption userPasswordFile(
        QStringLiteral("user-password-file"),
        QStringLiteral("Read the user password from the first line of FILE (- reads standard "
                       "input, without echo "
                       "on a terminal)."),
        QStringLiteral("FILE"));
    const QCommandLineOption ownerPasswordFile(
        QStringLiteral("owner-password-file"),
        QStringLiteral("Read the owner password from the first line of FILE "
                       "(- reads standard input)."),
        QStringLiteral("FILE"));
    const QCommandLineOption openPasswordFile(
        QStringLiteral("open-password-file"),
        QStringLiteral("Read the password that opens workbooks protected by one from the first "
                       "line of FILE (- reads standard input, without echo on a terminal); it is "
                       "tried on every protected FILE."),
        QStringLiteral("FILE"));
    const QCommandLineOption noCopy(QStringLiteral("no-copy"),
                                    QStringLiteral("Forbid content copying or extraction."));
    const QCommandLineOption noForms(QStringLiteral("no-forms"),
                                     QStringLiteral("Forbid form filling, signing, commenting."));
    const QCommandLineOption noChanges(QStringLiteral("no-changes"),
                                       QStringLiteral("Forbid changing the document."));
    const QCommandLineOption noPrint(QStringLiteral("no-print"),
                                     QStringLiteral("Forbid printing."));
    // Each choice option shows its accepted words as its value name, so the help lists the choices
    // in place of a placeholder.
    const QCommandLineOption encryption(
        QStringLiteral("encryption"),
        QStringLiteral("Encryption: low (40-bit RC4, default), high (128-bit RC4) or aes256 "
                       "(AES-256, PDF 1.7 or later). RC4 is weak and easily broken: use aes256 "
                       "for real protection."),
        OptionChoices::Words(OptionChoices::EncryptionLevels));
    const QCommandLineOption compression(QStringLiteral("compression"),
                                         QStringLiteral("Document compression (default flate)."),
                                         OptionChoices::Words(OptionChoices::DocumentCompressions));
    const QCommandLineOption images(QStringLiteral("images"),
                                    QStringLiteral("Image compression (default flate)."),
                                    OptionChoices::Words(OptionChoices::ImageCompressions));
    const QCommandLineOption quality(QStringLiteral("jpeg-quality"),
                                     QStringLiteral("JPEG quality (default minimum)."),
                                     OptionChoices::Words(OptionChoices::JpegQualities));
    const QCommandLineOption version(QStringLiteral("pdf-version"),
                                     QStringLiteral("PDF version (default 1.3)."),
                                     OptionChoices::Words(OptionChoices::PdfVersions));
    const QCommandLineOption pageMode(
        QStringLiteral("page-mode"),
        QStringLiteral("How a reader opens the PDF: normal (the pages alone, default) or "
                       "bookmarks (with the bookmarks shown, one a sheet)."),
        OptionChoices::Words(OptionChoices::PageModes));
    const QCommandLineOption fitWidth(
        QStringLiteral("fit-width"),
        QStringLiteral("Spreadsheets: fit each printed sheet to N pages wide (1 to 9), as many "
                       "pages tall as it needs (default: as the workbook)."),
        QStringLiteral("N"));
    const QCommandLineOption paper(
        QStringLiteral("paper"),
        QStringLiteral("Spreadsheets: the paper of every page (default: as the workbook)."),
        OptionChoices::Words(OptionChoices::Papers));
    const QCommandLineOption orientation(
        QStringLiteral("orientation"),
        QStringLiteral("Spreadsheets: the orientation of every page (default: as the workbook)."),
        OptionChoices::Words(OptionChoices::Orientations));
    const QCommandLineOption sheets(
        QStringLiteral("sheets"),
        QStringLiteral("Spreadsheets: print only this sheet, named by its name, its position (1 "
                       "is the first sheet, hidden ones counted) or a range of positions such as "
                       "2-4; give it again for more sheets. A hidden sheet named is printed. A "
                       "file that lacks a named sheet fails (default: every visible sheet)."),
        QStringLiteral("SPEC"));
    const QCommandLineOption ignorePrintAreas(
        QStringLiteral("ignore-print-areas"),
        QStringLiteral("Spreadsheets: print each sheet whole, not only its print areas."));
    const QCommandLineOption pdfa(
        QStringLiteral("pdfa"),
        QStringLiteral("Make PDF/A-2b files for archiving (every font embedded, sRGB, PDF 1.7; "
                       "never encrypted, so no password)."));
    const QCommandLineOption filesFrom(
        QStringLiteral("files-from"),
        QStringLiteral("Convert the files named in FILE too, one a line (- for standard input), "
                       "for more files than a command line holds."),
        QStringLiteral("FILE"));
    const QCommandLineOption nul(
        QStringLiteral("null"),
        QStringLiteral("The names of --files-from end with a NUL byte instead of a line end "
                       "(as find -print0 writes them)."));
    const QCommandLineOption report(
        QStringLiteral("report"),
        QStringLiteral("Write one JSON object for each FILE into REPORT (JSON Lines, in the "
                       "order of the files, each as its file ends; - for standard output, the "
                       "other lines then go to standard error): its status, PDF, pages, sheets "
                       "printed and skipped, fonts replaced, outside things not fetched, "
                       "macros."),
        QStringLiteral("REPORT"));
    const QCommandLineOption overwrite(
        QStringLiteral("overwrite"), QStringLiteral("Replace existing PDF files without asking."));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("Print only failures, no progress."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption showVersion(QStringLiteral("version"),
                                         QStringLiteral("Show the version."));
    // This order is the order of the help's Options section.
    const QList<QCommandLineOption> options{output,
                                            title,
                                            subject,
                                            author,
                                            keywords,
                                            userPassword,
                                            ownerPassword,
                                            userPasswordFile,
                                            ownerPasswordFile,
                                            openPasswordFile,
                                            noCopy,
                                            noForms,
                                            noChanges,
                                            noPrint,
                                            encryption,
                                            compression,
                                            images,
                                            quality,
                                            version,
                                            pageMode,
                                            fitWidth,
                                            paper,
                                            orientation,
                                            sheets,
                                            ignorePrintAreas,
                                            pdfa,
                                            filesFrom,
                                            nul,
                                            report,
                                            overwrite,
                                            quiet,
                                            help,
                                            showVersion};
    parser.addOptions(options);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Files to convert."),
                                 QStringLiteral("FILE..."));

    ParsedCommandLine parsed;
    // QCommandLineParser::parse takes the first entry as the program name, so one is put in front.
    // On failure only text is set.
    if (!parser.parse(QStringList{QStringLiteral("tabloria-convert")} + arguments)) {
        parsed.text = parser.errorText();
        return parsed;
    }
    // Help is tested before version, so help wins when both are given. Both return before any
    // value is checked, even an invalid one.
    if (parser.isSet(help)) {
        parsed.action = ParsedCommandLine::Action::ShowHelp;
        parsed.text = helpText(description, options);
        return parsed;
    }
    if (parser.isSet(showVersion)) {
        parsed.action = ParsedCommandLine::Action::ShowVersion;
        return parsed;
    }

    CommandLineOptions& o = parsed.options;
    ConversionSettings& s = o.settings;
    o.files = parser.positionalArguments();
    o.outputFolder = parser.value(output);
    o.overwrite = parser.isSet(overwrite);
    o.quiet = parser.isSet(quiet);
    o.reportPath = parser.value(report);
    s.title = parser.value(title);
    s.subject = parser.value(subject);
    s.author = parser.value(author);
    s.keywords = parser.value(keywords);

    // An unset option leaves its field at its default and counts as success. A set one must map
    // through ItemForWord to a non-empty item; an empty item means the word is unknown. The error
    // names the option by the last of its names.
    auto choose = [&](const QCommandLineOption& option, const auto& choices, QString& field) {
        if (!parser.isSet(option))
            return true;
        const QString item = OptionChoices::ItemForWord(choices, parser.value(option));
        if (item.isEmpty()) {
            parsed.text = QStringLiteral("--%1 takes %2, not \"%3\"")
                              .arg(option.names().constLast(), OptionChoices::Words(choices),
                                   parser.value(option));
            return false;
        }
        field = item;
        return true;
    };
    // level stays "0" without --encryption and is turned into encryptionLevel with toInt at the
    // end.
    QString level = QStringLiteral("0");
    // The chain stops at the first option with an unknown word, and only that one is reported.
    if (!choose(compression, OptionChoices::DocumentCompressions, s.documentCompression) ||
        !choose(images, OptionChoices::ImageCompressions, s.imageCompression) ||
        !choose(quality, OptionChoices::JpegQualities, s.jpegQuality) ||
        !choose(version, OptionChoices::PdfVersions, s.pdfVersion) ||
        !choose(pageMode, OptionChoices::PageModes, s.pageMode) ||
        !choose(fitWidth, OptionChoices::FitWidths, s.fitWidth) ||
        !choose(paper, OptionChoices::Papers, s.paper) ||
        !choose(orientation, OptionChoices::Orientations, s.orientation) ||
        !choose(encryption, OptionChoices::EncryptionLevels, level))
        return parsed;

    // Each --sheets occurrence adds one entry, kept as given. Only entries that are empty or
    // spaces alone are refused here.
    for (const QString& entry : parser.values(sheets)) {
        if (entry.trimmed().isEmpty()) {
            parsed.text = QStringLiteral("--sheets takes a sheet's name, its position or a range "
                                         "of positions, not nothing");
            return parsed;
        }
        s.sheets << entry;
    }
    s.wholeSheets = parser.isSet(ignorePrintAreas) ? 1 : 0;

    // Runs after choose, so the LZW test compares the item chosen for --compression. pdfVersion is
    // overwritten with PdfaVersionItem only after all three checks pass.
    if (parser.isSet(pdfa)) {
        if (parser.isSet(version)) {
            parsed.text = QStringLiteral("--pdfa and --pdf-version cannot be used together: "
                                         "a PDF/A-2b file is PDF 1.7");
            return parsed;
        }
        if (s.documentCompression == QLatin1String("LZW")) {
            parsed.text = QStringLiteral("--pdfa cannot use --compression lzw: PDF/A allows no "
                                         "LZW compression");
            return parsed;
        }
        const QList<QCommandLineOption> passwords{ownerPassword, ownerPasswordFile, userPassword,
                                                  userPasswordFile};
        for (const QCommandLineOption& option : passwords) {
            if (parser.isSet(option)) {
                parsed.text = QStringLiteral("--pdfa cannot be used with --%1: a PDF/A file "
                                             "cannot be encrypted, so it can have no password")
                                  .arg(option.names().constFirst());
                return parsed;
            }
        }
        s.pdfVersion = PdfaVersionItem;
    }
    // The plain and file forms of a password are exclusive, which lets readOption below pick one
    // by looking only at the file option.
    if (parser.isSet(ownerPassword) && parser.isSet(ownerPasswordFile)) {
        parsed.text = QStringLiteral(
            "give the owner password once: --owner-password or --owner-password-file");
        return parsed;
    }
    if (parser.isSet(userPassword) && parser.isSet(userPasswordFile)) {
        parsed.text =
            QStringLiteral("give the user password once: --user-password or --user-password-file");
        return parsed;
    }
    // Each comparison adds 0 or 1, and an unset option has an empty value that counts 0. Example:
    // --owner-password-file - with --open-password-file - gives 2 and is refused.
    const int fromStandardInput = (parser.value(ownerPasswordFile) == QLatin1String("-")) +
                                  (parser.value(userPasswordFile) == QLatin1String("-")) +
                                  (parser.value(openPasswordFile) == QLatin1String("-"));
    if (fromStandardInput > 1) {
        parsed.text = QStringLiteral("only one password can come from standard input");
        return parsed;
    }
    // isSet is true even for an empty value, as in --report "".
    if (parser.isSet(report) && o.reportPath.isEmpty()) {
        parsed.text = QStringLiteral("--report needs a file name, or - for standard output");
        return parsed;
    }
    // A password from standard input and a file list from standard input would read the same
    // stream, so the two are refused together.
    if (fromStandardInput > 0 && parser.value(filesFrom) == QLatin1String("-")) {
        parsed.text = QStringLiteral("the list of files and a password cannot both come from "
                                     "standard input: give the password in a file");
        return parsed;
    }
    if (parser.isSet(nul) && !parser.isSet(filesFrom)) {
        parsed.text = QStringLiteral("--null goes with --files-from");
        return parsed;
    }
    // Files are read only once the rest of the line is known to be sound, so that a
    // mistake is not met after the password was typed.
    const bool ownerGiven = parser.isSet(ownerPassword) || parser.isSet(ownerPasswordFile);
    const bool userGiven = parser.isSet(userPassword) || parser.isSet(userPasswordFile);
    // --encryption counts as a restriction, so choosing a level alone also needs a password.
    const bool restricted = parser.isSet(noCopy) || parser.isSet(noForms) ||
                            parser.isSet(noChanges) || parser.isSet(noPrint) ||
                            parser.isSet(encryption);
    // Names from the list are added after the FILE arguments, so those come first.
    if (parser.isSet(filesFrom)) {
        const Result<QByteArray> list = readFileList(parser.value(filesFrom));
        if (!list.ok()) {
            parsed.text = list.status().message();
            return parsed;
        }
        o.files << SplitFileList(list.value(), parser.isSet(nul));
    }
    if (o.files.isEmpty()) {
        parsed.text = parser.isSet(filesFrom) ? QStringLiteral("no FILE given, and the list of "
                                                               "--files-from names none")
                                              : QStringLiteral("no FILE given");
        return parsed;
    }
    // These checks run after the file list is read but before any password is asked for.
    if (restricted && !ownerGiven && !userGiven) {
        parsed.text =
            QStringLiteral("permissions and encryption need a password: add --owner-password-file");
        return parsed;
    }
    if (userGiven && !ownerGiven) {
        parsed.text =
            QStringLiteral("a user password needs an owner password: add --owner-password-file");
        return parsed;
    }
    // When the file option is set, the password comes from readPassword with a prompt such as
    // "Owner password: ". Otherwise the plain option's value is used, which is empty when that
    // option is unset too.
    const auto readOption = [&](const QCommandLineOption& file, const QCommandLineOption& value,
                                const QString& what, QString& password) {
        if (!parser.isSet(file)) {
            password = parser.value(value);
            return true;
        }
        const Result<QString> read =
            readPassword(parser.value(file), QStringLiteral("%1 password: ").arg(what));
        if (!read.ok()) {
            parsed.text = read.status().message();
            return false;
        }
        password = read.value();
        return true;
    };
    // The owner password is read before the user password, so prompts come in that order. If the
    // owner read fails, the user password is not read. CheckPasswords then checks the values
    // actually read.
    if (ownerGiven || userGiven) {
        s.securityEnabled = 1;
        s.userPasswordEnabled = userGiven ? 1 : 0;
        s.ownerPasswordEnabled = ownerGiven ? 1 : 0;
        if (!readOption(ownerPasswordFile, ownerPassword, QStringLiteral("Owner"),
                        s.ownerPassword) ||
            !readOption(userPasswordFile, userPassword, QStringLiteral("User"), s.userPassword))
            return parsed;
        switch (CheckPasswords(s)) {
        case PasswordProblem::None:
            break;
        case PasswordProblem::OwnerPasswordEmpty:
            parsed.text = QStringLiteral("the owner password is empty");
            return parsed;
        case PasswordProblem::UserPasswordEmpty:
            parsed.text = QStringLiteral("the user password is empty");
            return parsed;
        case PasswordProblem::UserWithoutOwner:
            parsed.text =
                QStringLiteral("a user password needs an owner password: add --owner-password");
            return parsed;
        }
    }
    // Read last, apart from the PDF security settings. One password is kept for every protected
    // workbook.
    if (parser.isSet(openPasswordFile)) {
        const Result<QString> read =
            readPassword(parser.value(openPasswordFile),
                         QStringLiteral("Password of the protected workbooks: "));
        if (!read.ok()) {
            parsed.text = read.status().message();
            return parsed;
        }
        o.openPassword = read.value();
    }
    // Each permission box is 1 when its --no- option is given and 0 otherwise, whether or not
    // security is on.
    s.copyingBox = parser.isSet(noCopy) ? 1 : 0;
    s.formFillingBox = parser.isSet(noForms) ? 1 : 0;
    s.changingBox = parser.isSet(noChanges) ? 1 : 0;
    s.printingBox = parser.isSet(noPrint) ? 1 : 0;
    s.encryptionLevel = level.toInt();
    // Convert is set only here, so every earlier return keeps the action as default-constructed.
    parsed.action = ParsedCommandLine::Action::Convert;
    return parsed;
}
