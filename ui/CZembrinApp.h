#pragma once

#include <QString>
#include <QStringList>

class CZembrinDlg;

// The program's start: one copy per user, the main window run modally, and the end of
// the program when it closes. Nothing is read or kept between runs.
class CZembrinApp
{
public:
    // Returns the process's exit code. `arguments` are the program's own (see
    // ParseStartArguments). A second copy of the program hands its files (or none)
    // to the running copy, which adds them and comes to the front, and ends at once
    // with 0. With --convert the program is no such copy: it converts its files in a
    // folder it asks for, beside a running copy, and ends once the result is shown.
    int InitInstance(const QStringList& arguments = {});

    // What --convert does once the window is up: `files` join the list, a folder is
    // asked for (the chooser opens on the first file's folder), and the run converts
    // them there. The window closes once the finish dialog is closed, or when the run
    // made no PDF, or when no file joined or no folder was chosen.
    static void ConvertAction(CZembrinDlg& dialog, const QStringList& files);

    // The lock file that marks a running copy, in the user's work folder.
    static QString InstanceLockFile(const QString& workFolder);

    // SIGTERM, SIGHUP or SIGINT (the session ends, the terminal goes): between runs
    // the main window closes as by its close button; during a run the run is
    // abandoned (its programs ended, its files removed, the default printer put
    // back) and the program ends with 128 + the signal. Runs on the signal thread.
    static void SessionEnds(int signal);
};
