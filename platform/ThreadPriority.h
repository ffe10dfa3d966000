#pragma once

// Lowers the scheduling priority of the calling thread, and of every program it
// starts from now on, by increment (a nice value, 1 to 19), so that work that can
// wait leaves the processor to work that cannot. On Linux the nice value belongs to
// the thread, not the whole process. A failure is harmless and ignored: the work is
// then merely done at the usual priority.
void LowerThisThreadsPriority(int increment);
