#include "Delegates/DelegateHandle.h"

#include <atomic>

uint64 FDelegateHandle::GenerateNewId()
{
    // Constant-initialised, so handles made by static initialisers in any translation unit are unique.
    static std::atomic<uint64> NextId{1};
    return NextId.fetch_add(1, std::memory_order_relaxed);
}
