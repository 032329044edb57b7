/*
 * Checks the order in which actors and components tick within a frame, and when that order is
 * worked out again. FTickWorld spawns named logging actors, runs a frame and reduces the world's
 * log to the names that ticked, so most tests compare short lists. Spawn order matters, because it
 * sets the registration order that breaks ties. Hooks on the first actor change others in the
 * middle of a frame.
 */
#include "SceneTestHelpers.h"

#include "../../../Engine/Scene/Private/TickTaskManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace
{
struct FTickWorld : FSceneTestWorld
{
    ALoggingActor* Spawn(const char* Name)
    {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        ALoggingActor* Actor =
            World->SpawnActor<ALoggingActor>(ALoggingActor::StaticClass(), FTransform::Identity, Params);
        // Tests that need a component's tick must enable it again themselves.
        Actor->Comp->SetComponentTickEnabled(false); // only actor ticks are asserted here
        return Actor;
    }
    /** The actor ticks of one frame, in order. */
    std::vector<std::string> Frame(float Delta = 0.1f)
    {
        // Clearing first drops spawn and begin play lines as well as earlier frames, so the result
        // covers this frame alone.
        Log().clear();
        World->Tick(Delta);
        std::vector<std::string> Ticks;
        for (const std::string& Line : Log())
        {
            // The suffix is five characters long, and the strict comparison requires a name before
            // it. Component lines pass too, so "B.Comp:Tick" is returned as "B.Comp".
            if (Line.size() > 5 && Line.compare(Line.size() - 5, 5, ":Tick") == 0)
                Ticks.push_back(Line.substr(0, Line.size() - 5));
        }
        return Ticks;
    }
};
} // namespace

TEST(TickTest, PrerequisitesTickFirstAndTheRestKeepRegistrationOrder)
{
    FTickWorld W;
    ALoggingActor* A = W.Spawn("A");
    ALoggingActor* B = W.Spawn("B");
    ALoggingActor* C = W.Spawn("C");
    ALoggingActor* D = W.Spawn("D");
    EXPECT_THAT(W.Frame(), ElementsAre("A", "B", "C", "D"));
    B->AddTickPrerequisiteActor(D);
    A->AddTickPrerequisiteActor(C);
    // Functions are taken in registration order, each pulling its prerequisites in ahead of
    // itself: A brings C first, then B brings D.
    EXPECT_THAT(W.Frame(), ElementsAre("C", "A", "D", "B"));
    A->RemoveTickPrerequisiteActor(C);
    EXPECT_THAT(W.Frame(), ElementsAre("A", "D", "B", "C"));

    // An actor waiting for a component: a component has no implicit link to its own actor.
    B->Comp->SetComponentTickEnabled(true);
    A->AddTickPrerequisiteComponent(B->Comp);
    // B.Comp moves ahead of A, while B still waits for D; enabling the component does not tie it
    // to its own actor.
    EXPECT_THAT(W.Frame(), ElementsAre("B.Comp", "A", "D", "B", "C"));
}

TEST(TickTest, ACycleIsBrokenDeterministicallyWithoutHangingTheFrame)
{
    FTickWorld W;
    ALoggingActor* A = W.Spawn("A");
    ALoggingActor* B = W.Spawn("B");
    ALoggingActor* C = W.Spawn("C");
    A->AddTickPrerequisiteActor(B);
    B->AddTickPrerequisiteActor(C);
    C->AddTickPrerequisiteActor(A);
    const std::vector<std::string> First = W.Frame();
    // Starting at A, the order needs B, then C, then A again. That last link is ignored, so C runs
    // first, followed by B and A.
    EXPECT_THAT(First, ElementsAre("C", "B", "A"))
        << "the edge back to the first-registered function is dropped";
    EXPECT_EQ(W.Frame(), First) << "the same order every frame";
    EXPECT_GT(W->GetTickTaskManager().NumCycleBreaks(), 0);
}

TEST(TickTest, IntervalsRunWithTheAccumulatedTimeAndTheFirstRunIsImmediate)
{
    FTickWorld W;
    ALoggingActor* Slow = W.Spawn("Slow");
    Slow->SetActorTickInterval(0.1f);
    for (int32 Frame = 0; Frame < 13; ++Frame)
        W->Tick(1.0f / 60.0f);
    // The first run comes at once with a single frame's time. After that, 0.1 s is six frames of
    // 1/60 s, so runs follow on frames 7 and 13, each receiving the time since the run before.
    ASSERT_EQ(Slow->TickDeltas.Num(), 3) << "frames 1, 7 and 13";
    EXPECT_NEAR(Slow->TickDeltas[0], 1.0f / 60.0f, 1e-6);
    EXPECT_NEAR(Slow->TickDeltas[1], 0.1f, 1e-5);
    EXPECT_NEAR(Slow->TickDeltas[2], 0.1f, 1e-5);
}

TEST(TickTest, EnablingAndDisablingInsideAnotherTickTakesEffectWhenReached)
{
    FTickWorld W;
    ALoggingActor* A = W.Spawn("A");
    ALoggingActor* B = W.Spawn("B");
    bool bEnableB = false;
    // A ticks before B, so the switch is set before B's turn in the same frame. The flag is
    // captured by reference and can be changed between frames.
    A->OnTickHook = [&](ALoggingActor*, float) { B->SetActorTickEnabled(bEnableB); };
    EXPECT_THAT(W.Frame(), ElementsAre("A"));
    EXPECT_FALSE(B->IsActorTickEnabled());
    bEnableB = true;
    EXPECT_THAT(W.Frame(), ElementsAre("A", "B"));

    // Disabled before registration: begin play keeps it off.
    FActorSpawnParameters Params;
    Params.Name = FName("Off");
    // Deferring leaves a gap before FinishSpawning in which ticking can be switched off. The Spawn
    // helper has no such gap, as it returns an actor that is already spawned.
    Params.bDeferConstruction = true;
    ALoggingActor* Off = Cast<ALoggingActor>(W->SpawnActor(ALoggingActor::StaticClass(), nullptr, Params));
    Off->SetActorTickEnabled(false);
    Off->Comp->SetComponentTickEnabled(false);
    Off->FinishSpawning(FTransform::Identity);
    EXPECT_THAT(W.Frame(), ElementsAre("A", "B"));
}

// An actor that goes during a frame's tick step does not tick later in it, and nothing of it is read:
// marked as garbage by an earlier tick, or freed by a collection an earlier tick runs (its tick
// function goes with it). Both after frames in which it ticked.
TEST(TickTest, AnActorThatGoesDuringTheTickStepDoesNotTickLaterInIt)
{
    FTickWorld W;
    ALoggingActor* A = W.Spawn("A");
    ALoggingActor* B = W.Spawn("B");
    ALoggingActor* C = W.Spawn("C");
    ALoggingActor* Marked = nullptr;
    bool bCollect = false;
    A->OnTickHook = [&](ALoggingActor*, float)
    {
        // Marking comes before collecting, so when both are requested the collection already sees
        // the actor as garbage.
        if (Marked)
            Marked->MarkAsGarbage();
        if (bCollect)
            CollectGarbage();
        // Both requests are reset so that they act once; the next frame must not touch an actor
        // that may have been freed.
        Marked = nullptr;
        bCollect = false;
    };
    EXPECT_THAT(W.Frame(), ElementsAre("A", "B", "C"));
    EXPECT_THAT(W.Frame(), ElementsAre("A", "B", "C"));
    Marked = B;
    EXPECT_THAT(W.Frame(), ElementsAre("A", "C"));
    EXPECT_THAT(W.Frame(), ElementsAre("A", "C"));
    Marked = C;
    bCollect = true;
    EXPECT_THAT(W.Frame(), ElementsAre("A"));
    EXPECT_THAT(W.Frame(), ElementsAre("A"));
}

TEST(TickTest, OrderIsRebuiltOnlyWhenRegistrationsOrPrerequisitesChange)
{
    FTickWorld W;
    ALoggingActor* A = W.Spawn("A");
    ALoggingActor* B = W.Spawn("B");
    W.Frame();
    FTickTaskManager& Manager = W->GetTickTaskManager();
    // Taken after a frame has run, so the first build is already counted and later checks measure
    // only the difference.
    const int32 Builds = Manager.NumOrderBuilds();
    for (int32 I = 0; I < 5; ++I)
        W.Frame();
    A->SetActorTickEnabled(false);
    A->SetActorTickEnabled(true);
    W.Frame();
    EXPECT_EQ(Manager.NumOrderBuilds(), Builds) << "steady frames and enable toggles reuse the order";
    A->AddTickPrerequisiteActor(B);
    W.Frame();
    EXPECT_EQ(Manager.NumOrderBuilds(), Builds + 1);
    // Destroying B removes its tick function, which changes the registrations and costs one more
    // build on the next frame.
    B->Destroy();
    W.Frame();
    EXPECT_EQ(Manager.NumOrderBuilds(), Builds + 2);
}

TEST(TickTest, ComponentPrerequisitesLinkOnlyWhenBothCanTick)
{
    FTickWorld W;
    ALoggingActor* A = W.Spawn("A");
    ABoxActor* Static = W->SpawnActor<ABoxActor>();
    A->Comp->AddTickPrerequisiteComponent(Static->Box);
    EXPECT_TRUE(A->Comp->PrimaryComponentTick.GetPrerequisites().IsEmpty()) << "the box never ticks";
    A->Comp->AddTickPrerequisiteActor(Static);
    // Naming the whole actor adds nothing either, since nothing on it can tick.
    EXPECT_TRUE(A->Comp->PrimaryComponentTick.GetPrerequisites().IsEmpty());
    ALoggingActor* B = W.Spawn("B");
    A->Comp->AddTickPrerequisiteComponent(B->Comp);
    A->Comp->AddTickPrerequisiteComponent(B->Comp);
    // Adding the same link twice keeps one entry. Both components are still disabled here, so what
    // counts is whether they can ever tick, not whether they are ticking now.
    EXPECT_EQ(A->Comp->PrimaryComponentTick.GetPrerequisites().Num(), 1);
    A->Comp->SetComponentTickEnabled(true);
    B->Comp->SetComponentTickEnabled(true);
    // A.Comp's turn comes right after A, and it pulls B.Comp in front of itself; B keeps its later
    // place.
    EXPECT_THAT(W.Frame(), ElementsAre("A", "B.Comp", "A.Comp", "B"));
}
