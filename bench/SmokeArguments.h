#pragma once

#include <cstring>
#include <vector>

// The arguments a benchmark program hands to Google Benchmark. "--smoke" (the
// quick run CTest makes to keep a benchmark buildable and runnable) becomes
// a short minimum time, and the program learns it was asked for.
struct SmokeArguments {
    std::vector<char*> args;
    bool smoke = false;
};

inline SmokeArguments smokeArguments(int argc, char** argv)
{
    static char minTime[] = "--benchmark_min_time=0.01";
    SmokeArguments result{std::vector<char*>(argv, argv + argc), false};
    for (char*& arg : result.args)
        if (std::strcmp(arg, "--smoke") == 0) {
            arg = minTime;
            result.smoke = true;
        }
    return result;
}
