#pragma once

#include <cstdio>

namespace BenchSupport {

// This process's resident memory in MiB, 0 where it cannot be read.
inline double residentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * 4096.0 / (1 << 20);
}

}  // namespace BenchSupport
