#include "UObject/ObjectAllocator.h"

#include <cstdlib>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace
{
// Size classes are whole cache lines, so that every object also starts on one.
constexpr std::size_t Granule = 64;
constexpr std::size_t LargestClass = 8192;
constexpr std::size_t ClassCount = LargestClass / Granule;
constexpr std::size_t BlockBytes = std::size_t(2) * 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool bPooled = false;
#else
constexpr bool bPooled = true;
#endif

struct FFreeSlot
{
    FFreeSlot* Next;
};

// Like the object system it serves, used from the game thread only.
struct FObjectMemory
{
    FFreeSlot* Free[ClassCount] = {};
    char* Cursor = nullptr;
    char* End = nullptr;
    std::vector<void*> Blocks; // kept for the program's life: freed objects' memory is reused, not returned
    std::size_t LiveBytes = 0;
};

// Never destroyed: objects may still be freed while the program's statics are destroyed.
FObjectMemory& Memory()
{
    static FObjectMemory* const Instance = new FObjectMemory();
    return *Instance;
}

bool IsPooled(std::size_t Size)
{
    return bPooled && Size != 0 && Size <= LargestClass;
}

std::size_t ClassBytes(std::size_t Size)
{
    return (Size + Granule - 1) / Granule * Granule;
}
} // namespace

namespace QM::Detail
{
void* AllocateObjectMemory(std::size_t Size)
{
    if (!IsPooled(Size))
        return ::operator new(Size ? Size : 1);
    const std::size_t Bytes = ClassBytes(Size);
    FObjectMemory& M = Memory();
    FFreeSlot*& Free = M.Free[Bytes / Granule - 1];
    M.LiveBytes += Bytes;
    if (FFreeSlot* Slot = Free)
    {
        Free = Slot->Next;
        return Slot;
    }
    if (std::size_t(M.End - M.Cursor) < Bytes)
    {
        // A new block; what was left of the last one stays unused.
        void* Block = std::aligned_alloc(BlockBytes, BlockBytes);
        if (!Block)
        {
            M.LiveBytes -= Bytes;
            throw std::bad_alloc();
        }
        // A request only: where the system has no huge pages to give, the block is ordinary memory.
        madvise(Block, BlockBytes, MADV_HUGEPAGE);
        M.Blocks.push_back(Block);
        M.Cursor = static_cast<char*>(Block);
        M.End = M.Cursor + BlockBytes;
    }
    void* Slot = M.Cursor;
    M.Cursor += Bytes;
    return Slot;
}

void FreeObjectMemory(void* Block, std::size_t Size) noexcept
{
    if (!Block)
        return;
    if (!IsPooled(Size))
    {
        ::operator delete(Block);
        return;
    }
    const std::size_t Bytes = ClassBytes(Size);
    FObjectMemory& M = Memory();
    FFreeSlot*& Free = M.Free[Bytes / Granule - 1];
    auto* Slot = static_cast<FFreeSlot*>(Block);
    Slot->Next = Free;
    Free = Slot;
    M.LiveBytes -= Bytes;
}

bool IsObjectMemoryPooled()
{
    return bPooled;
}

FObjectMemoryStats GetObjectMemoryStats()
{
    const FObjectMemory& M = Memory();
    return FObjectMemoryStats{M.Blocks.size() * BlockBytes, M.LiveBytes};
}
} // namespace QM::Detail
