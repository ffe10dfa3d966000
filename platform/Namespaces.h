#pragma once

#include "Status.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

// Namespaces of their own for programs we start: a network, a view of the files.
//
// Root makes them directly and the program keeps every right it had. Any other user
// makes them inside a user namespace of the program's own in which only the user's
// own user and group are mapped, each to itself: the program keeps its ids, so
// what it asks of the print service still comes from the user, a print job still
// carries the user's name, and the files it makes belong to the user.

// The user and group maps of that user namespace, made before the fork: between
// fork and exec a program with threads may only make async-signal-safe calls.
struct NamespaceIds
{
    std::string uidMap; // "UID UID 1\n"
    std::string gidMap; // "GID GID 1\n"
};
NamespaceIds PrepareNamespaceIds();

// Puts the calling process into new namespaces of kinds (CLONE_NEWNET,
// CLONE_NEWNS, or both), inside a user namespace of its own where the kernel
// requires one. Only for a child between fork and exec (or one that will exit):
// async-signal-safe. Returns 0, or the errno of the step that failed.
int EnterNamespaces(const NamespaceIds& ids, int kinds);

// The answer of a try of what the kernel allows, worked out at the first ask and
// kept for the life of the program.
class KeptAnswer
{
public:
    Status get(const std::function<Status()>& work)
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        if (!m_answer)
            m_answer = work();
        return *m_answer;
    }

private:
    std::mutex m_guard;
    std::optional<Status> m_answer;
};

// Runs step in a child that ends at once and returns step's answer: 0, or an errno.
// For the tries of what the kernel allows here, which must not change this process.
// The failure says what (a noun: "a network namespace") the system refuses.
Status TryInChild(const std::function<int()>& step, const QString& what);
