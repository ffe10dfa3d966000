/*
 * Gathers what the environment, libcups and the two probes say, and from that chooses which walls
 * the office gets and the message for any it lacks.
 */
#include "OfficeWalls.h"

#include "OwnFiles.h"
#include "OwnNetwork.h"

#include <cups/cups.h>

WallFacts CurrentWallFacts()
{
    WallFacts facts;
    facts.sharedRequested = qgetenv("TABLORIA_OFFICE_NETWORK") == "shared";
    facts.printServer = QString::fromLocal8Bit(cupsServer());
    // The probes run only when walls are wanted.
    if (!facts.sharedRequested) {
        facts.ownNetworkPossible = ProbeOwnNetwork();
        facts.ownFilesPossible = ProbeOwnFiles();
    }
    return facts;
}

OfficeWalls ChooseOfficeWalls(const WallFacts& facts)
{
    if (facts.sharedRequested)
        return {false, false,
                QStringLiteral("without a network or a view of the files of its own "
                               "(TABLORIA_OFFICE_NETWORK=shared)")};
    QString whyNoNetwork;
    // A server name not starting with '/' is a host, such as "localhost:631", reached over the
    // network the office would lose, so this reason comes before the probe's.
    if (!facts.printServer.startsWith(QLatin1Char('/')))
        whyNoNetwork = QStringLiteral("the print service is reached over the network (%1)")
                           .arg(facts.printServer);
    else if (!facts.ownNetworkPossible.ok())
        whyNoNetwork = facts.ownNetworkPossible.message();
    const QString whyNoFiles =
        facts.ownFilesPossible.ok() ? QString() : facts.ownFilesPossible.message();

    OfficeWalls walls{whyNoNetwork.isEmpty(), whyNoFiles.isEmpty(), {}};
    // When both walls fail for the same reason, it is named once.
    if (!walls.ownNetwork && !walls.ownFiles && whyNoNetwork == whyNoFiles)
        walls.missing = QStringLiteral("without a network or a view of the files of its own (%1)")
                            .arg(whyNoNetwork);
    else if (!walls.ownNetwork && !walls.ownFiles)
        walls.missing = QStringLiteral("without a network of its own (%1) or a view of the "
                                       "files of its own (%2)")
                            .arg(whyNoNetwork, whyNoFiles);
    else if (!walls.ownNetwork)
        walls.missing = QStringLiteral("without a network of its own (%1)").arg(whyNoNetwork);
    else if (!walls.ownFiles)
        walls.missing =
            QStringLiteral("without a view of the files of its own (%1)").arg(whyNoFiles);
    return walls;
}
