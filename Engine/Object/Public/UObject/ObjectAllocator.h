#pragma once
// The memory objects live in. A world's ticks, callbacks and views walk thousands of objects each
// frame, one cache miss after another; spread over ordinary pages, most of those misses also miss the
// address translation cache. Objects are therefore carved, in allocation order, from 2 MB blocks that
// the system is asked to back with huge pages, and a freed object's memory is kept for the next object
// of its size class. Objects larger than the largest class, and every object of a build with
// AddressSanitizer (so that it still sees use after free), use the ordinary heap.
//   void* Block = QM::Detail::AllocateObjectMemory(Size);   // 16-byte aligned, never null
//   QM::Detail::FreeObjectMemory(Block, Size);              // the size it was allocated with

#include "CoreTypes.h"

#include <cstddef>

namespace QM::Detail
{
void* AllocateObjectMemory(std::size_t Size);
void FreeObjectMemory(void* Block, std::size_t Size) noexcept;

/** What the object memory holds: blocks reserved and bytes handed out to live objects. */
struct FObjectMemoryStats
{
    std::size_t ReservedBytes = 0;
    std::size_t LiveBytes = 0;
};
FObjectMemoryStats GetObjectMemoryStats();
/** False in a build with AddressSanitizer, where every object uses the ordinary heap. */
bool IsObjectMemoryPooled();
} // namespace QM::Detail
