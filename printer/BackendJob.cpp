/*
 * Parses the backend's argument list into a BackendJob, writes a job as newline-separated
 * key=value lines, and reads the job id back from a record's first line.
 */
#include "BackendJob.h"

#include <charconv>
#include <string_view>

std::optional<BackendJob> parseBackendArguments(const std::vector<std::string>& arguments)
{
    // The sixth argument, when given, becomes job.file.
    if (arguments.size() != 5 && arguments.size() != 6)
        return std::nullopt;
    BackendJob job;
    const std::string& id = arguments[0];
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), job.id);
    // The whole id must parse and be positive: "12x", "0" and "-3" are refused.
    if (error != std::errc() || end != id.data() + id.size() || job.id <= 0)
        return std::nullopt;
    job.user = arguments[1];
    job.title = arguments[2];
    if (arguments.size() == 6)
        job.file = arguments[5];
    return job;
}

std::string formatJobRecord(const BackendJob& job)
{
    std::string title = job.title;
    for (char& c : title) {
        // Line breaks become spaces so the title cannot start another record line.
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return "job-id=" + std::to_string(job.id) + "\nuser=" + job.user + "\ntitle=" + title + "\n";
}

std::optional<long> jobIdOfRecord(const std::string& record)
{
    static constexpr std::string_view prefix = "job-id=";
    const std::size_t lineEnd = record.find('\n');
    if (record.compare(0, prefix.size(), prefix) != 0 || lineEnd == std::string::npos)
        return std::nullopt;
    const char* first = record.data() + prefix.size();
    const char* last = record.data() + lineEnd;
    // A leading zero or sign is refused, so "job-id=07" fails; the digits must then run exactly to
    // the newline.
    if (first == last || *first == '0' || *first == '+')
        return std::nullopt;
    long id = 0;
    const auto [end, error] = std::from_chars(first, last, id);
    if (error != std::errc() || end != last || id <= 0)
        return std::nullopt;
    return id;
}
