/*
 * Writes one line per file in input order: open chooses standard output or a file, and add holds
 * early lines until every earlier index has its line.
 */
#include "RunReport.h"

#include <cstdio>

Result<std::unique_ptr<RunReport>> RunReport::open(const QString& path)
{
    std::unique_ptr<RunReport> report(new RunReport);
    const bool opened =
        path == QLatin1String("-")
            ? report->m_file.open(stdout, QIODevice::WriteOnly)
            : (report->m_file.setFileName(path),
               report->m_file.open(QIODevice::WriteOnly | QIODevice::Truncate,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    if (!opened)
        return Status::failure(QStringLiteral("the report %1 cannot be written: %2")
                                   .arg(path, report->m_file.errorString()));
    return report;
}

void RunReport::add(int index, const QByteArray& line)
{
    m_waiting[index] = line;
    for (auto next = m_waiting.find(m_next); next != m_waiting.end();
         next = m_waiting.find(m_next)) {
        m_file.write(next->second);
        m_waiting.erase(next);
        ++m_next;
    }
    m_file.flush();
}
