/*
 * Builds the argument and environment vectors exec takes, and waits for a child with or without
 * reaping it.
 */
#include "ChildProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <map>
#include <sys/wait.h>

extern char** environ;

namespace {

std::vector<std::string> buildEnvironment(const ProcessRequest& request)
{
    // Keyed by name, so the result is sorted by name with each name once; for a name repeated in
    // environ the later entry wins.
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        if (eq != std::string::npos)
            vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : request.environment) {
        const std::string key = name.toStdString();
        // A request value replaces the inherited one; an empty optional removes the variable.
        if (value)
            vars[key] = value->toStdString();
        else
            vars.erase(key);
    }
    std::vector<std::string> out;
    out.reserve(vars.size());
    for (const auto& [name, value] : vars)
        out.push_back(name + "=" + value);
    return out;
}

} // namespace

ChildVectors::ChildVectors(const ProcessRequest& request) : env(buildEnvironment(request))
{
    for (const QString& a : request.arguments)
        args.push_back(QFile::encodeName(a).toStdString());
    // Pointers are taken only once args is complete, since growing args could move its strings.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
}

bool HasExited(pid_t child)
{
    siginfo_t info{};
    // WNOWAIT leaves the child waitable; a failing waitid counts as ended, and si_pid stays 0
    // while the child runs.
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid == child;
}

int Reap(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}
