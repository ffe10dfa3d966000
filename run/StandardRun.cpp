#include "StandardRun.h"

#include "AutomationRegistry.h"
#include "CupsSpooler.h"
#include "PosixProcessRunner.h"
#include "PrintContract.h"
#include "PrintJobWatch.h"
#include "ProgramFolder.h"
#include "QtPicturePrinter.h"
#include "StandardConverters.h"
#include "StandardServers.h"
#include "UnoOffice.h"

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
};

} // namespace

std::unique_ptr<RunParts> StandardRunParts(Prompter& prompter, Pacing& pacing,
                                           LibreOfficeOptions office)
{
    return std::make_unique<StandardParts>(prompter, pacing, std::move(office));
}
