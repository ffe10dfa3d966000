/*
 * Covers a start after an abrupt end and the abandoning of a run. Both remove the work files and
 * end with FinishUnconfirmedRestore for the default printer. It also creates and removes a per-run
 * TMPDIR folder that is registered with RunRegistry.
 */
#include "RunShutdown.h"

#include "DefaultPrinter.h"
#include "InstanceLock.h"
#include "PrintContract.h"
#include "PrintJob.h"
#include "PrintJobWatch.h"
#include "PrivateFile.h"
#include "RunRegistry.h"
#include "Spooler.h"
#include "StandardConverters.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

Status RecoverAfterAbruptEndLocked(const QString& workFolder, Spooler& spooler)
{
    RemoveWorkFiles(workFolder);
    return FinishUnconfirmedRestore(spooler, workFolder);
}

Status RecoverAfterAbruptEnd(const QString& workFolder, Spooler& spooler)
{
    // With TryOnce, a lock held elsewhere returns success without touching anything. Otherwise
    // lock lives until the return, so the lock is held for the whole recovery.
    const Result<InstanceLock> lock =
        InstanceLock::acquire(ConversionLockFile(workFolder), InstanceLock::Mode::TryOnce);
    if (!lock.ok())
        return {};
    return RecoverAfterAbruptEndLocked(workFolder, spooler);
}

Status AbandonRun(const QString& workFolder, Spooler& spooler, PrintJobWatch& jobs)
{
    RunRegistry::abandon();
    const std::optional<PrintJobState> job = jobs.newestJob(PostScriptPrinterName);
    // Only the newest job on the printer is considered, and it is cancelled only if it has a
    // positive id and has not ended.
    if (job && job->id > 0 && !job->ended)
        jobs.cancelJob(PostScriptPrinterName, job->id);
    RemoveWorkFiles(workFolder);
    (void)PrivateFile::remove(GhostscriptArgumentFile(workFolder));
    return FinishUnconfirmedRestore(spooler, workFolder);
}

QString UseRunTemporaryFolder()
{
    // An empty TMPDIR is treated the same as an unset one.
    const QByteArray base =
        qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
    const Result<QString> folder = PrivateFile::createTemporaryFolder(
        QFile::decodeName(base), QStringLiteral("tabloria-run-"));
    if (!folder.ok())
        return {};
    RunRegistry::addFolder(folder.value());
    // This changes the environment of this process and of every child started later. If the folder
    // cannot be made, TMPDIR is left unchanged and the function returns empty.
    qputenv("TMPDIR", QFile::encodeName(folder.value()));
    return folder.value();
}

void RemoveRunTemporaryFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    // The folder is unregistered before it is deleted.
    RunRegistry::removeFolder(folder);
    QDir(folder).removeRecursively();
}
