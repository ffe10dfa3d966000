/*
 * Reads the calling thread's nice value by its kernel thread id, then raises it by increment.
 */
#include "ThreadPriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void LowerThisThreadsPriority(int increment)
{
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    // Cleared because -1 is also a valid priority.
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (current == -1 && errno != 0)
        return;
    (void)::setpriority(PRIO_PROCESS, thread, current + increment);
}
