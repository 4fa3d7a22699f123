#pragma once
// The process's resident set, for tests and benchmarks that bound memory.
#include <cstdint>
#include <fstream>
#include <malloc.h>
#include <string>

// A size field of /proc/self/status ("VmRSS:", "VmHWM:") in bytes, or -1 when it cannot be read.
inline int64_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(field.size())) * 1024;
    return -1;
}

// The resident set once malloc has given back the free memory it keeps (which an earlier burst
// would leave behind), so what is counted is what the program holds.
inline int64_t residentBytes()
{
    malloc_trim(0);
    return statusBytes("VmRSS:");
}

// The most the process has had resident since it started.
inline int64_t peakResidentBytes()
{
    return statusBytes("VmHWM:");
}
