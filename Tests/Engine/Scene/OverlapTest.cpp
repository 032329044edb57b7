/*
 * Checks when two components start and stop overlapping and in which order each side is told.
 * Boxes of half size 50 are spawned at chosen places, and a recorder attached to them writes lines
 * such as "Begin:B<A", meaning that B was told about A. Moves, collision settings, size changes,
 * destruction and simulated motion then change the overlaps, and the tests compare the lines and
 * the overlap queries. Some tests also move or destroy actors from inside a begin event. The lines
 * pile up until a test clears them, so an expected list covers everything since the last clear.
 */
#include "SceneTestHelpers.h"

#include "Components/CapsuleComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace
{
// A test world with a recorder and a helper for named boxes. A box spawned with bWatch false takes
// part in overlaps, but its side of the events is not recorded.
struct FOverlapWorld : FSceneTestWorld
{
    UEventRecorder* Recorder = NewObject<UEventRecorder>(World);
    ABoxActor* Box(const char* Name, const FVector& Location, bool bWatch = true)
    {
        // Watching starts only after the spawn, so a begin event raised by the spawn itself is
        // missing on the new box's side, while boxes watched earlier do record theirs.
        ABoxActor* Actor = SpawnBox(Name, Location);
        if (bWatch)
            Recorder->Watch(Actor->Box);
        return Actor;
    }
};
} // namespace

TEST(OverlapTest, SettingsDecideWhetherTwoTouchingBoxesOverlap)
{
    struct FCase
    {
        const char* Name;
        const char* ProfileA;
        const char* ProfileB;
        // Runs after both profiles are set, so it can override a single setting of a profile.
        std::function<void(UBoxComponent*, UBoxComponent*)> Adjust;
        bool bOverlap;
    };
    const auto None = [](UBoxComponent*, UBoxComponent*) {};
    const FCase Cases[] = {
        {"both overlap dynamic", "OverlapAllDynamic", "OverlapAllDynamic", None, true},
        {"block counts as overlap", "BlockAllDynamic", "OverlapAllDynamic", None, true},
        {"no collision", "NoCollision", "OverlapAllDynamic", None, false},
        {"pawn vs trigger", "Pawn", "Trigger", None, true},
        {"spectator ignores dynamic", "Spectator", "OverlapAllDynamic", None, false},
        {"overlap only pawn vs pawn", "OverlapOnlyPawn", "Pawn", None, true},
        {"overlap only pawn vs dynamic", "OverlapOnlyPawn", "OverlapAllDynamic", None, false},
        {"one side ignores the other's type", "OverlapAllDynamic", "OverlapAllDynamic",
         [](UBoxComponent* A, UBoxComponent*)
         { A->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Ignore); },
         false},
        {"physics only has no query", "OverlapAllDynamic", "OverlapAllDynamic",
         [](UBoxComponent*, UBoxComponent* B) { B->SetCollisionEnabled(ECollisionEnabled::PhysicsOnly); },
         false},
        {"one side generates no events", "OverlapAllDynamic", "OverlapAllDynamic",
         [](UBoxComponent* A, UBoxComponent*) { A->SetGenerateOverlapEvents(false); }, false},
        {"ignored actor", "OverlapAllDynamic", "OverlapAllDynamic",
         [](UBoxComponent* A, UBoxComponent* B) { B->IgnoreActorWhenMoving(A->GetOwner(), true); }, false},
        {"ignored component", "OverlapAllDynamic", "OverlapAllDynamic",
         [](UBoxComponent* A, UBoxComponent* B) { A->IgnoreComponentWhenMoving(B, true); }, false},
    };
    for (const FCase& Case : Cases)
    {
        FOverlapWorld W;
        ABoxActor* A = W.Box("A", FVector(0, 0, 0));
        // B starts far away, so that changing profiles and settings cannot raise events before the
        // move that is tested.
        ABoxActor* B = W.Box("B", FVector(500, 0, 0));
        A->Box->SetCollisionProfileName(FName(Case.ProfileA));
        B->Box->SetCollisionProfileName(FName(Case.ProfileB));
        Case.Adjust(A->Box, B->Box);
        // Probe the boundary: 100 apart the boxes (extent 50) touch, just beyond they do not.
        B->SetActorLocation(FVector(100.0 * 1.0001, 0, 0));
        // At 100.01 the faces are 0.01 apart, so no case may have raised anything yet. At 99.99
        // they cross by 0.01, and only the settings decide.
        EXPECT_TRUE(W.Recorder->Lines.empty()) << Case.Name;
        B->SetActorLocation(FVector(100.0 * 0.9999, 0, 0));
        EXPECT_EQ(A->Box->IsOverlappingComponent(B->Box), Case.bOverlap) << Case.Name;
        EXPECT_EQ(B->IsOverlappingActor(A), Case.bOverlap) << Case.Name;
        if (Case.bOverlap)
            EXPECT_THAT(W.Recorder->Lines, ElementsAre("Begin:B<A", "Begin:A<B"))
                << Case.Name << ": mover first";
        else
            EXPECT_TRUE(W.Recorder->Lines.empty()) << Case.Name;
    }
}

TEST(OverlapTest, MovesAndSettingChangesRaiseBeginAndEndOnBothSides)
{
    FOverlapWorld W;
    ABoxActor* A = W.Box("A", FVector(0, 0, 0));
    ABoxActor* B = W.Box("B", FVector(80, 0, 0));
    // The boxes are 80 apart and reach 50 each, so they overlap as soon as B is spawned.
    EXPECT_THAT(W.Recorder->Lines, ElementsAre("Begin:A<B"))
        << "registration starts overlaps (B was not watched yet)";
    EXPECT_TRUE(B->Box->IsOverlappingComponent(A->Box));
    W.Recorder->Lines.clear();

    B->SetActorLocation(FVector(300, 0, 0));
    EXPECT_THAT(W.Recorder->Lines, ElementsAre("End:B<A", "End:A<B"));
    B->SetActorLocation(FVector(0, 0, 60));
    A->Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    A->Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    // The lines were not cleared after the first move, so its two ends come first. Moving B back
    // adds two begins with B in front. Switching A's collision off and on adds two ends and two
    // begins with A in front, because the side that changed is told first.
    EXPECT_THAT(W.Recorder->Lines, ElementsAre("End:B<A", "End:A<B", "Begin:B<A", "Begin:A<B", "End:A<B",
                                               "End:B<A", "Begin:A<B", "Begin:B<A"));
    W.Recorder->Lines.clear();
    // B sits at Z 60. With a half size of 1 it spans 59 to 61 and no longer reaches A, whose top
    // is at 50.
    B->Box->SetBoxExtent(FVector(1));
    EXPECT_THAT(W.Recorder->Lines, ElementsAre("End:B<A", "End:A<B")) << "a size change updates overlaps";
    W.Recorder->Lines.clear();
    B->Box->SetBoxExtent(FVector(50));

    // A capsule among boxes: shapes are exact, not bounds. The capsule's bounds corner reaches the box
    // corner region, its rounded cap does not.
    ABoxActor* C = W.Box("C", FVector(0, 0, 0), false);
    UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(
        C->AddComponentByClass(UCapsuleComponent::StaticClass(), false, FTransform::Identity, false));
    // With the half height equal to the radius, the capsule is a plain sphere of radius 30.
    Capsule->SetCapsuleSize(30, 30);
    // C's own box would overlap A too, so it is switched off to leave the capsule as the only
    // shape that can.
    C->Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    C->SetActorLocation(FVector(-50 - 25, -50 - 25, 500));
    C->SetActorLocation(FVector(-50 - 25, -50 - 25, 0));
    // The sphere's centre is 25 away from A's vertical edge in both X and Y, a distance of about
    // 35.4, which is more than 30. Its bounds reach -45 and do cross A's face at -50.
    EXPECT_FALSE(A->IsOverlappingActor(C)) << "bounds touch, the sphere does not";
    C->SetActorLocation(FVector(-50 - 20, -50 - 0, 0));
    // Now the centre is 20 from the face at X -50 and level with the edge in Y, so the distance of
    // 20 is less than the radius.
    EXPECT_TRUE(A->IsOverlappingActor(C));
}

TEST(OverlapTest, GetOverlappingActorsReplacesContentsAndFiltersByClass)
{
    FOverlapWorld W;
    ABoxActor* A = W.Box("A", FVector(0, 0, 0));
    W.Box("B", FVector(60, 0, 0));
    ALoggingActor* Logger = W->SpawnActor<ALoggingActor>();
    USphereComponent* Sphere = Cast<USphereComponent>(
        Logger->AddComponentByClass(USphereComponent::StaticClass(), false, FTransform::Identity, false));
    Sphere->SetSphereRadius(10);
    // The sphere reaches from -65 to -45 and so crosses A's face at -50, but stays clear of B,
    // which starts at X 10.
    Logger->SetActorLocation(FVector(-55, 0, 0));

    // The array starts with three entries that do not belong in the answer, so a count of 2 shows
    // they were dropped.
    TArray<AActor*> Out{A, A, A};
    A->GetOverlappingActors(Out);
    EXPECT_EQ(Out.Num(), 2);
    A->GetOverlappingActors(Out, ALoggingActor::StaticClass());
    EXPECT_EQ(Out, TArray<AActor*>{Logger});
    Logger->GetOverlappingActors(Out, ABoxActor::StaticClass());
    EXPECT_EQ(Out, TArray<AActor*>{A});
}

TEST(OverlapTest, SameActorComponentsNeverOverlap)
{
    FOverlapWorld W;
    ABoxActor* A = W.Box("A", FVector(0, 0, 0));
    USphereComponent* Sphere = Cast<USphereComponent>(
        A->AddComponentByClass(USphereComponent::StaticClass(), false, FTransform::Identity, false));
    // The sphere sits at the centre of its own actor's box, so only the shared owner keeps the two
    // from overlapping.
    EXPECT_FALSE(Sphere->IsOverlappingComponent(A->Box));
    EXPECT_TRUE(W.Recorder->Lines.empty());
}

TEST(OverlapTest, DestructionEndsOverlapsOnBothSidesAndIsSafeInsideTheBeginEvent)
{
    FOverlapWorld W;
    ABoxActor* A = W.Box("A", FVector(0, 0, 0));
    ABoxActor* B = W.Box("B", FVector(500, 0, 0));
    B->SetActorLocation(FVector(60, 0, 0));
    W.Recorder->Lines.clear();
    B->Destroy();
    // Both sides must be told, but their order is left open here.
    EXPECT_THAT(W.Recorder->Lines, UnorderedElementsAre("End:A<B", "End:B<A"));
    EXPECT_FALSE(A->Box->IsOverlappingComponent(B->Box));

    // C destroys itself when it is told of the overlap: A is told of the end, C never of A.
    ABoxActor* C = W.Box("C", FVector(500, 0, 0));
    W.Recorder->Lines.clear();
    W.Recorder->OnBeginHook = [](UPrimitiveComponent* Overlapped, UPrimitiveComponent*)
    {
        if (NameOf(Overlapped->GetOwner()) == "C")
            Overlapped->GetOwner()->Destroy();
    };
    // C moves, so it is told first. The hook destroys it within that event, which ends the pair at
    // once and tells C of the end. A's begin has not been sent yet, so A gets neither a begin nor
    // an end.
    C->SetActorLocation(FVector(60, 0, 0));
    EXPECT_THAT(W.Recorder->Lines, ElementsAre("Begin:C<A", "End:C<A"))
        << "the pair ended before A was told of it";
    EXPECT_TRUE(A->Box->GetOverlapInfos().IsEmpty());
    W->Tick(0.1f);
}

TEST(OverlapTest, AMoveInsideABeginEventKeepsEachSideAlternating)
{
    FOverlapWorld W;
    ABoxActor* A = W.Box("A", FVector(0, 0, 0));
    ABoxActor* B = W.Box("B", FVector(500, 0, 0));
    // C touches A from the other side, from X -110 to -10, and the overlap exists before the lines
    // are cleared. It does not reach B's final place, which starts at X 10.
    ABoxActor* C = W.Box("C", FVector(-60, 0, 0));
    W.Recorder->Lines.clear();
    // When A hears of B, it jumps away from both B and C.
    W.Recorder->OnBeginHook = [A](UPrimitiveComponent* Overlapped, UPrimitiveComponent*)
    {
        if (Overlapped == A->Box)
            A->SetActorLocation(FVector(0, 1000, 0));
    };
    B->SetActorLocation(FVector(60, 0, 0));
    // B moved, so it hears first. A's begin then triggers the jump, whose ends are raised inside
    // that event: first for the older pair with C, then for B. Each side sees a begin before its
    // end and no begin twice.
    EXPECT_THAT(W.Recorder->Lines,
                ElementsAre("Begin:B<A", "Begin:A<B", "End:A<C", "End:C<A", "End:A<B", "End:B<A"));
    EXPECT_TRUE(A->Box->GetOverlapInfos().IsEmpty());
    EXPECT_TRUE(B->Box->GetOverlapInfos().IsEmpty());
    EXPECT_TRUE(C->Box->GetOverlapInfos().IsEmpty());
}

TEST(OverlapTest, SimulatedBodiesMoveByTheirVelocityInTheTickStep)
{
    FOverlapWorld W;
    ABoxActor* Trigger = W.Box("Trigger", FVector(0, 0, 0));
    ABoxActor* Body = W.Box("Body", FVector(-300, 0, 0));
    Body->Box->SetSimulatePhysics(true);
    Body->Box->SetPhysicsLinearVelocity(FVector(1000, 0, 0));
    EXPECT_TRUE(Body->GetVelocity().Equals(FVector(1000, 0, 0)));
    W->Tick(0.1f);
    // A tenth of a second at 1000 per second moves the body from -300 to -200. Its front is then
    // at -150, still short of the trigger at -50.
    EXPECT_TRUE(Body->GetActorLocation().Equals(FVector(-200, 0, 0), 1e-3));
    EXPECT_FALSE(Trigger->IsOverlappingActor(Body));
    W->Tick(0.15f);
    // Another 0.15 seconds carries it 150 further to -50, where it spans -100 to 0 and crosses the
    // trigger's face.
    EXPECT_TRUE(Trigger->IsOverlappingActor(Body));
    Body->SetActorLocation(FVector(-400, 0, 0), false, nullptr, ETeleportType::ResetPhysics);
    EXPECT_TRUE(Body->Box->GetPhysicsLinearVelocity().Equals(FVector(1000, 0, 0)))
        << "the caller sets velocity";
}
