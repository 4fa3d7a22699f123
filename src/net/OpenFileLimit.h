#pragma once
// The process's soft limit on open files, raised where the hard limit allows.
#include <cstddef>

// Raises the soft RLIMIT_NOFILE to `wanted` when it is lower, but never above the hard limit.
// Returns the soft limit in force afterwards.
std::size_t raiseOpenFileLimit(std::size_t wanted);
