// The garbage collection at the end of a world's frame: objects marked as garbage go at every frame end,
// unreachable ones at the first frame end once the collection interval has passed, counted once for all
// the worlds of the process.
#include "Engine/Net/NetTestGame.h"
#include "SceneTestHelpers.h"

#include "HAL/IConsoleManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
class UFrameEndThing : public UObject
{
    DECLARE_CLASS(UFrameEndThing, UObject)
};

constexpr float FrameSeconds = 1.0f / 60.0f;

/** Sets the collection interval for the scope of a test. */
class FScopedCollectionInterval
{
public:
    explicit FScopedCollectionInterval(float Seconds)
        : Variable(IConsoleManager::Get().FindConsoleVariable(TEXT("gc.TimeBetweenReachabilityCollections")))
    {
        if (!Variable)
        {
            ADD_FAILURE() << "no collection interval setting";
            return;
        }
        Previous = Variable->GetFloat();
        Variable->Set(Seconds);
    }
    ~FScopedCollectionInterval()
    {
        if (Variable)
            Variable->Set(Previous);
    }

private:
    IConsoleVariable* Variable;
    float Previous = 0.0f;
};

/** Runs Frame until one of its frames runs a reachability collection, so that the interval starts there;
 *  false when none does within Limit frames. */
bool TickUntilCollected(const std::function<void()>& Frame, int32 Limit = 600)
{
    for (int32 Index = 0; Index < Limit; ++Index)
    {
        const uint32 Before = GetNumReachabilityCollections();
        Frame();
        if (GetNumReachabilityCollections() != Before)
            return true;
    }
    return false;
}
} // namespace

IMPLEMENT_CLASS(UFrameEndThing, "/Script/SceneTests")

TEST(FrameEndCollectionTest, MarkedObjectsGoAtEveryFrameEndAndUnreachableOnesOncePerInterval)
{
    struct FCase
    {
        const char* Name;
        float Interval;
        int32 FramesUntilCollected;
    };
    for (const FCase& Case : {FCase{"every frame", 0.0f, 1}, FCase{"half a second", 0.5f, 30}})
    {
        SCOPED_TRACE(Case.Name);
        const FScopedCollectionInterval Interval(Case.Interval);
        FSceneTestWorld World;
        ASSERT_TRUE(TickUntilCollected([&World] { World->Tick(FrameSeconds); }));
        const uint32 Collections = GetNumReachabilityCollections();
        UFrameEndThing* Marked = NewObject<UFrameEndThing>();
        const TWeakObjectPtr<UFrameEndThing> WatchMarked(Marked);
        const TWeakObjectPtr<UFrameEndThing> WatchInner(NewObject<UFrameEndThing>(Marked));
        const TWeakObjectPtr<UFrameEndThing> WatchUnreachable(NewObject<UFrameEndThing>());
        Marked->MarkAsGarbage();
        for (int32 Frame = 1; Frame <= Case.FramesUntilCollected; ++Frame)
        {
            SCOPED_TRACE(::testing::Message() << "frame " << Frame);
            World->Tick(FrameSeconds);
            EXPECT_TRUE(WatchMarked.IsStale() && WatchInner.IsStale()) << "the marked object and its inner";
            const bool bCollected = Frame == Case.FramesUntilCollected;
            EXPECT_EQ(WatchUnreachable.IsStale(), bCollected);
            EXPECT_EQ(GetNumReachabilityCollections(), Collections + (bCollected ? 1u : 0u));
        }
    }
}

TEST(FrameEndCollectionTest, WorldsTickingInTurnShareOneReachabilityCollectionPerInterval)
{
    const FScopedCollectionInterval Interval(0.5f);
    const int32 Frames = 90; // three intervals of 30 frames
    {
        SCOPED_TRACE("three standalone worlds");
        TArray<UWorld*> Worlds;
        for (const char* Map : {"TurnA", "TurnB", "TurnC"})
        {
            Worlds.Add(UWorld::CreateWorld(EWorldType::Game, FName(Map)));
            Worlds.Last()->BeginPlay();
        }
        const auto Frame = [&Worlds]
        {
            for (UWorld* World : Worlds)
                World->Tick(FrameSeconds);
        };
        ASSERT_TRUE(TickUntilCollected(Frame));
        const uint32 Collections = GetNumReachabilityCollections();
        for (int32 Index = 0; Index < Frames; ++Index)
            Frame();
        EXPECT_EQ(GetNumReachabilityCollections(), Collections + 3);
        for (UWorld* World : Worlds)
            World->DestroyWorld();
    }
    {
        SCOPED_TRACE("listen server with two clients");
        FNetTestGame G;
        ASSERT_TRUE(TickUntilCollected([&G] { G.Game.Tick(FrameSeconds); }));
        const uint32 Collections = GetNumReachabilityCollections();
        G.Tick(Frames);
        EXPECT_EQ(GetNumReachabilityCollections(), Collections + 3);
    }
}
