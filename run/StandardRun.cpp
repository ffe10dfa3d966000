#include "StandardRun.h"

#include "AutomationRegistry.h"
#include "CupsSpooler.h"
#include "Ghostscript.h"
#include "PosixProcessRunner.h"
#include "PrintContract.h"
#include "PrintJobWatch.h"
#include "ProgramFolder.h"
#include "QtPicturePrinter.h"
#include "StandardConverters.h"
#include "StandardServers.h"
#include "UnoOffice.h"

#include <future>

namespace {

class StandardParts final : public RunParts
{
public:
    StandardParts(Prompter& prompter, Pacing& pacing, LibreOfficeOptions office)
        : m_office(std::move(office)), m_converters(StandardConverters(m_pictures, m_jobs)),
          m_services{m_processes,  m_spooler,        prompter,       pacing,
                     m_automation, UserWorkFolder(), programFolder()}
    {
        RegisterStandardServers(m_automation, m_office, m_spooler);
        // What Ghostscript can do is asked once a process, before the first PDF: asked
        // now, while the office starts and prints, it is known when the PDF step needs it.
        m_ghostscriptKnown = std::async(std::launch::async, [this] {
            (void)LocateGhostscript(m_services.programFolder, m_processes);
        });
    }

    const ConverterTable& converters() const override { return m_converters; }
    ConverterServices& services() override { return m_services; }
    Spooler& spooler() override { return m_spooler; }
    PrintJobWatch& jobs() override { return m_jobs; }
    void endOffice() override { m_office.end(); }

private:
    PosixProcessRunner m_processes;
    CupsSpooler m_spooler;
    UnoOffice m_office;
    AutomationRegistry m_automation;
    QtPicturePrinter m_pictures;
    CupsPrintJobWatch m_jobs;
    ConverterTable m_converters;
    ConverterServices m_services;
    std::future<void> m_ghostscriptKnown; // waited for before the rest goes
};

} // namespace

std::unique_ptr<RunParts> StandardRunParts(Prompter& prompter, Pacing& pacing,
                                           LibreOfficeOptions office)
{
    return std::make_unique<StandardParts>(prompter, pacing, std::move(office));
}
