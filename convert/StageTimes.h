#pragma once

#include <QString>

// Where the time of one file goes, for measuring: with TABLORIA_STAGE_TIMES set in
// the environment, every file a converter finishes adds one line to standard error,
//   stage times: <file>: office 120 ms, printer 35 ms, close 12 ms, total 170 ms
// and a PDF step that goes on behind the next file's print adds a line of its own,
//   stage times: <file>: pdfmarks 1 ms, ghostscript 80 ms, checks 10 ms, step 91 ms
// Without it nothing is written. Each thread keeps its own times.
namespace StageTimes {

// Starts the clock of a new file on this thread.
void start();
// Ends the stage named stage: the time since the previous mark (or the start).
void mark(const char* stage);
// Writes the line for file, when asked for; its last figure is the time since the
// start, named totalName.
void report(const QString& file, const char* totalName = "total");

} // namespace StageTimes
