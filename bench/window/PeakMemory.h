#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A child of bench_main_window tells its peak resident memory (the kernel's
// high-water mark of this process image, VmHWM) through the file named by
// BENCH_PEAK_FILE, in KiB: the parent's own peak, which the rusage of a
// child it started may carry, is not counted. Without the variable it does
// nothing.
// The variable naming the file of the peak after the program ran on.
inline constexpr const char* kSettledPeakVariable = "BENCH_SETTLED_PEAK_FILE";

inline void writePeakMemory(const char* variable = "BENCH_PEAK_FILE")
{
    const char* target = std::getenv(variable);
    if (!target)
        return;
    long peakKiB = -1;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                peakKiB = std::strtol(line + 6, nullptr, 10);
        std::fclose(status);
    }
    if (std::FILE* out = std::fopen(target, "w")) {
        std::fprintf(out, "%ld\n", peakKiB);
        std::fclose(out);
    }
}
