// The object memory: objects start on a cache line, a freed object's memory serves the next object of
// its size class, and sizes beyond the classes use the ordinary heap.
#include "CoreUObject.h"
#include "UObject/ObjectAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
bool StartsOnCacheLine(const void* Block)
{
    return reinterpret_cast<std::uintptr_t>(Block) % 64 == 0;
}
} // namespace

TEST(ObjectAllocatorTest, ClassesReuseFreedMemoryAndKeepTheirAccount)
{
    using namespace QM::Detail;
    if (!IsObjectMemoryPooled())
        GTEST_SKIP() << "objects use the ordinary heap in this build";
    const FObjectMemoryStats Before = GetObjectMemoryStats();

    void* First = AllocateObjectMemory(100); // the class of 128 bytes
    void* Second = AllocateObjectMemory(128);
    EXPECT_TRUE(StartsOnCacheLine(First));
    EXPECT_TRUE(StartsOnCacheLine(Second));
    EXPECT_NE(First, Second);
    std::memset(First, 0xAB, 100);
    std::memset(Second, 0xCD, 128);
    EXPECT_EQ(GetObjectMemoryStats().LiveBytes, Before.LiveBytes + 256);

    FreeObjectMemory(First, 100);
    EXPECT_EQ(AllocateObjectMemory(65), First) << "the freed slot serves the next object of its class";
    void* OtherClass = AllocateObjectMemory(129);
    EXPECT_NE(OtherClass, First);
    EXPECT_NE(OtherClass, Second);

    void* Large = AllocateObjectMemory(64 * 1024); // beyond the classes: the ordinary heap
    std::memset(Large, 0, 64 * 1024);
    EXPECT_EQ(GetObjectMemoryStats().LiveBytes, Before.LiveBytes + 128 + 128 + 192);
    FreeObjectMemory(Large, 64 * 1024);
    FreeObjectMemory(First, 65);
    FreeObjectMemory(Second, 128);
    FreeObjectMemory(OtherClass, 129);
    EXPECT_EQ(GetObjectMemoryStats().LiveBytes, Before.LiveBytes);
    EXPECT_GE(GetObjectMemoryStats().ReservedBytes, Before.ReservedBytes);
}

TEST(ObjectAllocatorTest, ObjectsLiveInTheObjectMemory)
{
    using namespace QM::Detail;
    if (!IsObjectMemoryPooled())
        GTEST_SKIP() << "objects use the ordinary heap in this build";
    CollectGarbage(); // whatever earlier tests left for the collector goes first
    const std::size_t LiveBefore = GetObjectMemoryStats().LiveBytes;
    UObject* Object = NewObject<UObject>();
    EXPECT_TRUE(StartsOnCacheLine(Object));
    EXPECT_GT(GetObjectMemoryStats().LiveBytes, LiveBefore);
    Object->MarkAsGarbage();
    CollectGarbage();
    EXPECT_EQ(GetObjectMemoryStats().LiveBytes, LiveBefore) << "freeing gives back what the object took";
}
