#pragma once

#include "ConversionRun.h"
#include "StandardServers.h"

#include <memory>

class Pacing;
class Prompter;

// The real machine behind a run: processes, the print service and its jobs, the
// office of a run with its servers, and Qt's printing for pictures, under the
// standard converters. The front end brings how it asks (prompter) and how it waits
// (pacing); both must outlive the parts.
std::unique_ptr<RunParts> StandardRunParts(Prompter& prompter, Pacing& pacing,
                                           LibreOfficeOptions office = StandardOfficeOptions());
