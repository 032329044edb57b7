#pragma once
// Heap allocations the benchmark program has made so far (every operator new counts one); a benchmark
// takes the difference around its loop.
#include <cstdint>

int64_t BenchAllocationCount();
