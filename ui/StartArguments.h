#pragma once

#include <QString>
#include <QStringList>

// What `tabloria` was started to do.
struct StartRequest
{
    enum class Action
    {
        Open,    // the window, with files (possibly none) for its list
        Convert, // --convert: ask for a folder, convert the files there, show the result
        ShowHelp,
        ShowVersion,
        UsageError
    };

    Action action = Action::Open;
    QStringList files; // full paths, in the order given
    QString text;      // the help text, or what is wrong with the command line
};

// Reads the arguments (without the program name and Qt's own options). Files are
// local paths, relative ones taken from currentFolder, or file: addresses.
StartRequest ParseStartArguments(const QStringList& arguments, const QString& currentFolder);
