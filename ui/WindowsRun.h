#pragma once

#include "ConversionRun.h"
#include "FrameworkPrompter.h"
#include "Pacing.h"
#include "StandardRun.h"

// The run of the windows over the real machine: questions and messages in boxes,
// and the fixed waits of the windows. Lives as long as the main window.
class WindowsRun
{
public:
    ConversionRun& run() { return m_run; }

private:
    FrameworkPrompter m_prompter;
    SleepingPacing m_pacing;
    ConversionRun m_run{StandardRunParts(m_prompter, m_pacing)};
};
