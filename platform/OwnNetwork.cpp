/*
 * Answers once per program run whether a child process can enter a new network namespace, by
 * trying it in a child that ends at once.
 */
#include "OwnNetwork.h"

#include "Namespaces.h"

#include <mutex>
#include <optional>
#include <sched.h>

Status ProbeOwnNetwork()
{
    static KeptAnswer answer;
    return answer.get([] {
        const NamespaceIds ids = PrepareNamespaceIds();
        return TryInChild([&ids] { return EnterNamespaces(ids, CLONE_NEWNET); },
                          QStringLiteral("a network namespace"));
    });
}
