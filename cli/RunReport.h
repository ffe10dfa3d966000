#pragma once

#include "Status.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <map>
#include <memory>

// The report of a run (--report): one line a file, in the order of the inputs,
// each written and flushed as soon as every file before it has its line, so that a
// pipeline reads a file's line while the run goes on.
class RunReport
{
public:
    // The report written into the file at path, made anew (mode 0600 for a new one,
    // as it names the user's files), or to standard output for "-".
    static Result<std::unique_ptr<RunReport>> open(const QString& path);

    // The line of the input at index (from 0 in the order of the inputs).
    void add(int index, const QByteArray& line);

private:
    RunReport() = default;

    QFile m_file;
    std::map<int, QByteArray> m_waiting;
    int m_next = 0;
};
