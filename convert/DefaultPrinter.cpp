/*
 * Switches the user's default printer to the PostScript printer for one file and puts it back,
 * with a record file in the work folder as the backstop for a run that ends abruptly.
 * ClaimPostScriptPrinter checks the printer, saves the default (the recorded one if a record
 * exists), and writes the record before switching. RestoreDefaultPrinter and
 * FinishUnconfirmedRestore set the saved default, read it back, and delete the record only on a
 * match. A process-wide mutex keeps switches and restores from overlapping, and
 * DefaultPrinterClaim makes the restore happen once, either when called or from its destructor.
 */
#include "DefaultPrinter.h"

#include "PrintContract.h"
#include "PrivateFile.h"
#include "Prompter.h"
#include "RunRegistry.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

std::optional<SavedPrinter> RecordedDefaultPrinter(const QString& workFolder)
{
    QFile record(DefaultPrinterRecord(workFolder));
    if (!record.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 4096 bytes are read. A missing file gives nullopt; an empty file gives a
    // SavedPrinter with no printer, matching what writeRecord writes for no default; otherwise the
    // name is returned with one trailing newline stripped.
    const QByteArray text = record.read(4096);
    if (text.isEmpty())
        return SavedPrinter();
    return SavedPrinter(QString::fromUtf8(text.endsWith('\n') ? text.chopped(1) : text));
}

namespace {

// Switching the default printer and putting it back never overlap, so that a run
// abandoned from another thread cannot have its restore undone by a switch still
// under way.
std::recursive_mutex& switchMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

Status writeRecord(const QString& workFolder, const SavedPrinter& saved)
{
    // The format is the printer name plus '\n', or an empty file when there was no default;
    // RecordedDefaultPrinter reads either form back.
    return PrivateFile::replace(DefaultPrinterRecord(workFolder),
                                saved ? saved->toUtf8() + '\n' : QByteArray());
}

QString printerText(const SavedPrinter& printer)
{
    return printer ? QStringLiteral("\"%1\"").arg(*printer) : QStringLiteral("no default printer");
}

// Sets saved and reads it back; the record goes only when both worked.
Status restoreAndConfirm(Spooler& spooler, const SavedPrinter& saved, const QString& workFolder)
{
    // These reasons are bare clauses; the callers wrap them into full sentences.
    if (const Status set = spooler.setDefaultPrinter(saved); !set.ok())
        return set;
    const Result<SavedPrinter> now = spooler.defaultPrinter();
    if (!now.ok())
        return Status::failure(
            QStringLiteral("it could not be read back: %1").arg(now.status().message()));
    // A set that the spooler accepted still fails when the default it then reports differs from
    // saved.
    if (now.value() != saved)
        return Status::failure(
            QStringLiteral("it reads %1 afterwards").arg(printerText(now.value())));
    // The restore is confirmed; a record that stays only repeats it at the next start.
    (void)RemoveWorkFile(DefaultPrinterRecord(workFolder));
    return {};
}

} // namespace

Status RestoreDefaultPrinter(Spooler& spooler, Prompter& prompter, const SavedPrinter& saved,
                             const QString& workFolder, RestoreFailureShown shown)
{
    std::unique_lock lock(switchMutex());
    const Status restored = restoreAndConfirm(spooler, saved, workFolder);
    if (restored.ok())
        return restored;
    const QString failure =
        QStringLiteral(
            "The default printer could not be set back to %1: %2. It will be set back the next "
            "time "
            "Tabloria or tabloria-convert starts; until then your documents print to \"%3\".")
            .arg(printerText(saved), restored.message(), PostScriptPrinterName);
    lock.unlock();
    // Either way, the returned Status keeps the restore's code.
    if (shown == RestoreFailureShown::AsFilesFailure)
        prompter.showFailure(failure);
    else
        prompter.showMessage(failure);
    return Status::failure(failure, restored.code());
}

Status FinishUnconfirmedRestore(Spooler& spooler, const QString& workFolder)
{
    std::lock_guard lock(switchMutex());
    const std::optional<SavedPrinter> recorded = RecordedDefaultPrinter(workFolder);
    // Without a record, nothing was left switched, so there is nothing to do.
    if (!recorded)
        return {};
    // On failure the record stays, because restoreAndConfirm removes it only after a confirmed
    // read-back.
    const Status restored = restoreAndConfirm(spooler, *recorded, workFolder);
    if (!restored.ok())
        return Status::failure(
            QStringLiteral("The default printer was left on \"%1\" by a conversion that ended "
                           "abruptly, and it "
                           "could not be set back to %2: %3")
                .arg(PostScriptPrinterName, printerText(*recorded), restored.message()),
            restored.code());
    return {};
}

Result<SavedPrinter> ClaimPostScriptPrinter(Spooler& spooler, Prompter& prompter,
                                            const QString& sourcePath, const QString& workFolder)
{
    // The lock is deferred so the printer check runs without it; refuse releases the lock before
    // showing anything.
    std::unique_lock lock(switchMutex(), std::defer_lock);
    const auto refuse = [&](const QString& failure) -> Result<SavedPrinter> {
        if (lock.owns_lock())
            lock.unlock();
        prompter.showFailure(failure);
        return Status::failure(failure);
    };
    if (const Status ready = spooler.checkPrinter(PostScriptPrinterName); !ready.ok())
        return refuse(QStringLiteral("%1 (%2 was not printed)").arg(ready.message(), sourcePath));

    lock.lock();
    // An abandoned run fails without a message and without touching the default; the unique_lock
    // releases on return.
    if (RunRegistry::abandoned())
        return Status::failure(QStringLiteral("the run was interrupted"));
    SavedPrinter saved;
    // The recorded default wins over the current one, which after an unconfirmed restore may still
    // be the PostScript printer; in that case the record is left as it is.
    if (const std::optional<SavedPrinter> recorded = RecordedDefaultPrinter(workFolder)) {
        saved = *recorded;
    } else {
        const Result<SavedPrinter> current = spooler.defaultPrinter();
        if (!current.ok())
            return refuse(
                QStringLiteral("The default printer could not be read, so %1 was not printed: %2")
                    .arg(sourcePath, current.status().message()));
        saved = current.value();
        // The record must exist before the switch. If it cannot be written, nothing has been
        // switched yet, so refusing leaves the default untouched.
        if (const Status prepared = PrepareWorkFolder(workFolder); !prepared.ok())
            return refuse(prepared.message());
        if (const Status noted = writeRecord(workFolder, saved); !noted.ok())
            return refuse(
                QStringLiteral(
                    "The default printer could not be noted in %1 (%2), so %3 was not printed")
                    .arg(DefaultPrinterRecord(workFolder), noted.message(), sourcePath));
    }
    const Status selected = spooler.setDefaultPrinter(PostScriptPrinterName);
    if (!selected.ok()) {
        // refuse releases the lock first, and the restore then takes it itself. The claim's
        // failure is what gets returned, even when the restore succeeds.
        const Result<SavedPrinter> failure = refuse(
            QStringLiteral("The printer \"%1\" could not be made the default printer, so %2 was "
                           "not printed: %3")
                .arg(PostScriptPrinterName, sourcePath, selected.message()));
        // Shown by the restore itself; the claim has failed either way.
        (void)RestoreDefaultPrinter(spooler, prompter, saved, workFolder);
        return failure;
    }
    // The switch is done and the lock is released on return; the caller now owns the restore.
    return saved;
}

DefaultPrinterClaim::DefaultPrinterClaim(Spooler& spooler, Prompter& prompter, SavedPrinter saved,
                                         QString workFolder)
    : m_spooler(&spooler), m_prompter(&prompter), m_saved(std::move(saved)),
      m_workFolder(std::move(workFolder))
{
}

DefaultPrinterClaim::DefaultPrinterClaim(DefaultPrinterClaim&& other) noexcept
    : m_spooler(other.m_spooler), m_prompter(other.m_prompter), m_saved(std::move(other.m_saved)),
      m_workFolder(std::move(other.m_workFolder)), m_pending(std::exchange(other.m_pending, false)),
      m_restored(std::move(other.m_restored))
{
}

DefaultPrinterClaim::~DefaultPrinterClaim()
{
    // The backstop: a converter's path that forgot the restore still puts the
    // user's default back (and says so when it cannot).
    if (m_pending)
        (void)restore();
}

Result<DefaultPrinterClaim> DefaultPrinterClaim::claim(Spooler& spooler, Prompter& prompter,
                                                       const QString& sourcePath,
                                                       const QString& workFolder)
{
    Result<SavedPrinter> saved = ClaimPostScriptPrinter(spooler, prompter, sourcePath, workFolder);
    if (!saved.ok())
        return saved.status();
    // The claim starts pending, so either restore() or destruction will set the saved default
    // back.
    return DefaultPrinterClaim(spooler, prompter, std::move(saved).value(), workFolder);
}

DefaultPrinterClaim DefaultPrinterClaim::keep(Spooler& spooler, Prompter& prompter,
                                              SavedPrinter saved, const QString& workFolder)
{
    return DefaultPrinterClaim(spooler, prompter, std::move(saved), workFolder);
}

Status DefaultPrinterClaim::restore(RestoreFailureShown shown)
{
    if (m_pending) {
        // m_pending is cleared before the call, so later calls return m_restored unchanged; the
        // shown mode of the first call is the one used.
        m_pending = false;
        m_restored = RestoreDefaultPrinter(*m_spooler, *m_prompter, m_saved, m_workFolder, shown);
    }
    return m_restored;
}
