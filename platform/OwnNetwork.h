#pragma once

#include "Status.h"

#include <QString>

#include <string>

// A network of its own for a program we start: an empty network namespace, whose
// only interface is a loopback that stays down. Nothing the program does then
// reaches another machine, nor a port of this one. Sockets in the file system (the
// print service's /run/cups/cups.sock, the office's private pipe) are found by
// their path and still work.
//
// Root makes the namespace directly and the program keeps every right it had.
// Any other user makes it inside a user namespace of the program's own in which
// only the user's own user and group are mapped, each to itself: the program keeps
// its ids, so what it asks of the print service still comes from the user, and a
// print job still carries the user's name.

// What the child needs to enter its own network, made before the fork: between
// fork and exec a program with threads may only make async-signal-safe calls.
struct OwnNetworkSetup
{
    std::string uidMap; // "UID UID 1\n"
    std::string gidMap; // "GID GID 1\n"
};
OwnNetworkSetup PrepareOwnNetwork();

// Puts the calling process into a network of its own. Only for a child between
// fork and exec (or one that will exit): async-signal-safe. Returns 0, or the
// errno of the step that failed.
int EnterOwnNetwork(const OwnNetworkSetup& setup);

// Whether a process can get a network of its own on this machine, tried once in a
// child that ends at once (the kernel may forbid user namespaces, or a container
// namespaces altogether). The answer is kept for the life of the program.
Status ProbeOwnNetwork();

// What decides the network of the office of a run.
struct NetworkFacts
{
    // TABLORIA_OFFICE_NETWORK=shared: the office shares the machine's network.
    bool sharedRequested = false;
    // The print service as libcups names it: a socket path, or a host name.
    QString printServer;
    // Whether a network of its own can be made here.
    Status ownNetworkPossible;
};

// This process's facts: its environment, libcups's server, ProbeOwnNetwork().
NetworkFacts CurrentNetworkFacts();

struct NetworkChoice
{
    bool own = false;
    QString whyShared; // for people, when own is false
};

// The office gets a network of its own unless it was asked not to, unless the
// print service is reached over the network (the office could no longer print),
// or unless none can be made.
NetworkChoice ChooseOfficeNetwork(const NetworkFacts& facts);
