#include "OwnNetwork.h"

#include "Namespaces.h"

#include <mutex>
#include <optional>
#include <sched.h>

Status ProbeOwnNetwork()
{
    static std::mutex guard;
    static std::optional<Status> answer;
    const std::lock_guard<std::mutex> lock(guard);
    if (!answer) {
        const NamespaceIds ids = PrepareNamespaceIds();
        answer = TryInChild([&ids] { return EnterNamespaces(ids, CLONE_NEWNET); },
                            QStringLiteral("a network namespace"));
    }
    return *answer;
}
