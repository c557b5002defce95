#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <ctime>
#include <vector>

// Repeated timings of one step in milliseconds, for the benchmarks that time
// steps of a running window themselves and report median and worst.
struct Times {
    std::vector<double> ms;
    double median() const { return percentile(50); }
    // The time that p percent of the steps took at most (nearest rank).
    double percentile(double p) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.empty())
            return 0;
        const size_t rank = p >= 100 ? sorted.size() - 1 : size_t(double(sorted.size()) * p / 100);
        return sorted[std::min(rank, sorted.size() - 1)];
    }
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double fastest() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};

inline double elapsedMs(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// Processor time of a clock (CLOCK_THREAD_CPUTIME_ID, CLOCK_PROCESS_CPUTIME_ID) in milliseconds.
inline double cpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One step's wall and processor times.
struct StepTimes {
    Times wall;
    Times cpu;
};
