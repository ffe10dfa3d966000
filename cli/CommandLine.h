#pragma once

#include "ConversionSettings.h"
#include "Status.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What tabloria-convert was asked to do.
struct CommandLineOptions
{
    QStringList files;    // as given
    QString outputFolder; // as given; the current folder when not given
    ConversionSettings settings;
    // The password of the protected workbooks of the run (--open-password-file).
    std::optional<QString> openPassword;
    bool overwrite = false;
    bool quiet = false;
    // Where the report of every file goes (--report): a file, "-" for standard
    // output (the lines for people go to standard error then); empty: no report.
    QString reportPath;
};

struct ParsedCommandLine
{
    enum class Action
    {
        Convert,
        ShowHelp,
        ShowVersion,
        UsageError
    };

    Action action = Action::UsageError;
    CommandLineOptions options;
    QString text; // the help text, or what is wrong with the command line
};

// Reads a password: the first line of the file at path (without its line end), or of
// standard input for "-", where a terminal shows prompt and does not echo the typing.
using PasswordReader = std::function<Result<QString>(const QString& path, const QString& prompt)>;
Result<QString> ReadPasswordFile(const QString& path, const QString& prompt);

// Reads a list of files whole: the file at path, or standard input for "-".
using FileListReader = std::function<Result<QByteArray>(const QString& path)>;
Result<QByteArray> ReadFileList(const QString& path);

// The names of a list of files: one a line (an empty line names nothing, a CR before
// the line end is not part of the name), or, with nulSeparated, one before each NUL
// byte (and after the last, when the list does not end with one), so that a name may
// hold a line break. Names are read as the command line's arguments are.
QStringList SplitFileList(const QByteArray& list, bool nulSeparated);

// Reads the arguments (without the program name). Every option value is checked
// here, so that a run never starts on settings the windows could not have made. The
// password files are read with readPassword, the list of --files-from with
// readFileList; its names follow the FILEs of the command line.
ParsedCommandLine ParseCommandLine(const QStringList& arguments,
                                   const PasswordReader& readPassword = ReadPasswordFile,
                                   const FileListReader& readFileList = ReadFileList);
