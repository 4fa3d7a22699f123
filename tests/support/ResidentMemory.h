#pragma once
// The process's resident set, for tests and benchmarks that bound memory.
#include <cstdint>
#include <fstream>
#include <malloc.h>
#include <string>

// VmRSS of /proc/self/status in bytes, once malloc has given back the free memory it keeps (which
// an earlier burst would leave behind), so what is counted is what the program holds; -1 when it
// cannot be read.
inline int64_t residentBytes()
{
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return -1;
}
