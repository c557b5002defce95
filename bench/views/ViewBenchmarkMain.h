#pragma once

#include "platform/core/Log.h"

#include "SmokeArguments.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// The main of a view benchmark: an offscreen application with the log
// silenced, the program's benchmarks registered (knowing whether this is the
// quick smoke run), run, and its own summary printed after them.
template <class Register, class Report>
int runViewBenchmarks(int argc, char** argv, Register registerBenchmarks, Report reportAfterRun)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::setLogSink([](const QString&) {});

    auto [args, smoke] = smokeArguments(argc, argv);
    registerBenchmarks(smoke);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    reportAfterRun(smoke);
    benchmark::Shutdown();
    return 0;
}
