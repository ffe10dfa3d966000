#pragma once

#include <chrono>
#include <vector>

#include <sys/types.h>

// Ending the programs we started, with everything they started in turn, so that
// nothing of ours is left running and no remains of ours are handed to process 1.
//
// A program of ours leads a process group of its own. Its members are found in
// /proc by their group: a zombie counts as ended, as it runs no more.

// Ends the process groups that leaders lead, all together, and returns once no
// member of theirs runs, or when the last step's time is up:
// 1. every member is asked to end (SIGTERM) and given up to grace (none when grace
//    is zero);
// 2. the members that still run, except the leaders, are killed (SIGKILL) and given
//    a moment to be reaped by their parents. A leader that waits for its program
//    (the child that stands between us and an office in a process-ID namespace of
//    its own) outlives it, so the program's remains never pass to process 1;
// 3. whatever still runs in the groups is killed, and given a moment.
// The leaders are not reaped: that is for whoever waits for them. Our own process
// group is never signalled.
void EndProcessGroups(const std::vector<pid_t>& leaders, std::chrono::milliseconds grace);

// For a program that is about to exit: ends every child process of ours, each with
// its group as EndProcessGroups does, and reaps them all.
void EndChildProcesses(std::chrono::milliseconds grace);

// While on, the processes that our children leave behind when they end before
// their own children come to this process instead of process 1 (a subreaper), so
// that EndChildProcesses can end and reap them too. On for the time of a run: a
// process handed to us stays ours until it is reaped.
void KeepOrphans(bool on);
