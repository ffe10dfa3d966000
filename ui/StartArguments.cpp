/*
 * Turns the command-line arguments into a StartRequest using QCommandLineParser. A parse error,
 * --help and --version end the reading early, checked in that order, so --help wins when both are
 * given. Otherwise each positional argument becomes an absolute, cleaned path. Setting --convert
 * without any files turns the request into a usage error.
 */
#include "StartArguments.h"

#include <QCommandLineParser>
#include <QDir>
#include <QUrl>

StartRequest ParseStartArguments(const QStringList& arguments, const QString& currentFolder)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Turns spreadsheet workbooks into PDF files. The FILEs start in the list,\n"
                       "as Add file(s) would add them; while Tabloria runs, they join its list."));
    const QCommandLineOption convert(
        QStringLiteral("convert"),
        QStringLiteral("Ask for a folder, convert the FILEs into it with the default options "
                       "and show the PDFs made."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version."));
    parser.addOptions({convert, help, version});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Workbooks."),
                                 QStringLiteral("[FILE...]"));

    StartRequest request;
    // The parser treats its first element as the program name, so a fixed one is put in front of
    // arguments that arrive without it.
    if (!parser.parse(QStringList{QStringLiteral("tabloria")} + arguments)) {
        request.action = StartRequest::Action::UsageError;
        request.text = parser.errorText();
        return request;
    }
    if (parser.isSet(help)) {
        request.action = StartRequest::Action::ShowHelp;
        // Asked before the application exists, Qt does not know the program's name.
        request.text = parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                 QStringLiteral("tabloria"));
        return request;
    }
    if (parser.isSet(version)) {
        request.action = StartRequest::Action::ShowVersion;
        return request;
    }
    const QDir here(currentFolder);
    for (const QString& argument : parser.positionalArguments()) {
        const QUrl url(argument);
        const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        // absoluteFilePath keeps absolute paths and joins relative ones to currentFolder, and
        // cleanPath removes . and .. parts. For example, ../b.xlsx from /home/u/x gives
        // /home/u/b.xlsx.
        request.files << QDir::cleanPath(here.absoluteFilePath(path));
    }
    if (parser.isSet(convert)) {
        request.action = StartRequest::Action::Convert;
        if (request.files.isEmpty()) {
            request.action = StartRequest::Action::UsageError;
            request.text = QStringLiteral("--convert needs the files to convert.");
        }
    }
    return request;
}
