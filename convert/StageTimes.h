#pragma once

#include <QString>

// Where the time of one file goes, for measuring: with TABLORIA_STAGE_TIMES set in
// the environment, every file a converter finishes adds one line to standard error,
//   stage times: <file>: office 120 ms, printer 35 ms, ghostscript 80 ms, ...
// Without it nothing is written. Each worker thread keeps its own times.
namespace StageTimes {

// Starts the clock of a new file on this thread.
void start();
// Ends the stage named stage: the time since the previous mark (or the start).
void mark(const char* stage);
// Writes the line for file, when asked for.
void report(const QString& file);

} // namespace StageTimes
