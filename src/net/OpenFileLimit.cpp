/*
 * Raises the soft open-file limit and reports the resulting value.
 */
#include "net/OpenFileLimit.h"

#include <algorithm>
#include <sys/resource.h>

std::size_t raiseOpenFileLimit(std::size_t wanted)
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        rlimit raised = limit;
        // Wanting 4096 under a hard limit of 2048 gives 2048.
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min<rlim_t>(wanted, limit.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    // After a failed setrlimit this is still the old limit; an unlimited one is reported as
    // `wanted`.
    return limit.rlim_cur == RLIM_INFINITY ? wanted : static_cast<std::size_t>(limit.rlim_cur);
}
