#pragma once

// The main function of every benchmark program: fonts and painting work
// without a display.
#include <benchmark/benchmark.h>
#include <QGuiApplication>

#define KESTROVAN_BENCHMARK_MAIN()               \
    int main(int argc, char** argv) {            \
        qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QGuiApplication app(argc, argv);         \
        benchmark::Initialize(&argc, argv);      \
        benchmark::RunSpecifiedBenchmarks();     \
        benchmark::Shutdown();                   \
        return 0;                                \
    }
