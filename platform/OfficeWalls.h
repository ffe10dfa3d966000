#pragma once

#include "Status.h"

#include <QString>

// The two walls around the office besides its settings: a network of its own
// (OwnNetwork.h) and a view of the files of its own (OwnFiles.h). Each is put up
// where it can be; where one cannot, the run goes on with what is left, and people
// are told once.

// What decides the walls of the office of a run.
struct WallFacts
{
    // TABLORIA_OFFICE_NETWORK=shared: the office shares the machine's network and
    // sees the user's files, as any program would (for looking into a problem).
    bool sharedRequested = false;
    // The print service as libcups names it: a socket path, or a host name.
    QString printServer;
    // Whether each wall can be made here.
    Status ownNetworkPossible;
    Status ownFilesPossible;
};

// This process's facts: its environment, libcups's server, ProbeOwnNetwork(),
// ProbeOwnFiles().
WallFacts CurrentWallFacts();

struct OfficeWalls
{
    bool ownNetwork = false;
    bool ownFiles = false;
    // For people, when a wall is missing: which and why, as in "without a network
    // of its own (reason)".
    QString missing;

    bool complete() const { return ownNetwork && ownFiles; }
};

// The office gets both walls unless it was asked not to. It gets no network of its
// own where the print service is reached over the network (it could no longer
// print), and neither wall where the system refuses to make it.
OfficeWalls ChooseOfficeWalls(const WallFacts& facts);
