// Starts the engine once, then runs every registered benchmark.
#include "Engine/EngineLoop.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    InitEngine();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownEngine();
    return 0;
}
