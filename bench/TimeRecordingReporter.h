#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// A console reporter that also keeps the time per iteration of every run, so
// a benchmark program can compare runs (sizes, implementations) afterwards.
class TimeRecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.iterations > 0) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
                m_cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
    }

    // The time of "name/size"; 0 when that run did not happen.
    double time(const std::string& name, int size) const
    {
        const auto it = m_times.find(name + "/" + std::to_string(size));
        return it == m_times.end() ? 0.0 : it->second;
    }

    // The same in processor time of the measuring thread: steadier than the
    // wall clock on a machine that other work shares.
    double cpuTime(const std::string& name, int size) const
    {
        const auto it = m_cpuTimes.find(name + "/" + std::to_string(size));
        return it == m_cpuTimes.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_cpuTimes;
};
