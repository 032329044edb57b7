// Starts the engine layer once, then runs every registered benchmark.
#include "CoreUObject.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    ProcessNewlyLoadedObjects();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
