/*
 * Checks how transforms, attachment and visibility travel through a tree of scene components.
 * Several tests share a three-level chain of root, child and grandchild, change one level and look
 * at what reaches the levels below. Moves are seen through recorded events and resulting world
 * places, and visibility through its flags and a counter read before and after each change. The
 * other tests cover attaching under a turned and scaled parent and what happens to children when
 * the component between them and the root is destroyed.
 */
#include "SceneTestHelpers.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace
{
/** A root with a child and a grandchild, each offset by 100 along X. */
struct FChain
{
    ABoxActor* Actor;
    USceneComponent* Child;
    USceneComponent* Grandchild;
    explicit FChain(UWorld* World)
    {
        Actor = World->SpawnActor<ABoxActor>(FVector(100, 0, 0));
        Child = Cast<USceneComponent>(Actor->AddComponentByClass(USceneComponent::StaticClass(), false,
                                                                 FTransform(FVector(100, 0, 0)), false));
        // Passing true for manual attachment leaves the grandchild free, since it would otherwise
        // be attached to the root and not to the child.
        Grandchild = Cast<USceneComponent>(Actor->AddComponentByClass(USceneComponent::StaticClass(), true,
                                                                      FTransform(FVector(100, 0, 0)), false));
        // The relative offset of 100 is kept and now counts from the child, so the three stand at
        // X 100, 200 and 300.
        Grandchild->AttachToComponent(Child, FAttachmentTransformRules::KeepRelativeTransform);
    }
};
} // namespace

TEST(SceneComponentTest, TransformUpdatedFiresThroughTheTreeParentFirstAndOnlyOnChange)
{
    FSceneTestWorld World;
    FChain Chain(World.World);
    UEventRecorder* Recorder = NewObject<UEventRecorder>(World.World);
    Recorder->WatchTransform(Chain.Actor->Box);
    Recorder->WatchTransform(Chain.Child);
    Recorder->WatchTransform(Chain.Grandchild);

    // The chain turns around the root at (100, 0, 0). A quarter turn of yaw takes X to Y, so the
    // child lands on (100, 100, 0) and the grandchild on (100, 200, 0).
    Chain.Actor->SetActorRotation(FRotator(0, 90, 0));
    EXPECT_THAT(Recorder->Lines, ElementsAre("Moved:Box", "Moved:SceneComponent_0:FromParent",
                                             "Moved:SceneComponent_1:FromParent"));
    EXPECT_TRUE(Chain.Grandchild->GetComponentLocation().Equals(FVector(100, 200, 0), 1e-9));
    EXPECT_TRUE(Chain.Grandchild->GetForwardVector().Equals(FVector(0, 1, 0), 1e-12));

    Recorder->Lines.clear();
    Chain.Actor->SetActorRotation(FRotator(0, 90, 0));
    EXPECT_TRUE(Recorder->Lines.empty()) << "no change, no event";
    Chain.Child->SetRelativeLocation(FVector(50, 0, 0));
    // The child moved by itself, so its line lacks the FromParent mark that the grandchild's has,
    // and the root above is not told.
    EXPECT_THAT(Recorder->Lines, ElementsAre("Moved:SceneComponent_0", "Moved:SceneComponent_1:FromParent"));
}

TEST(SceneComponentTest, AMoveInsideTransformUpdatedSettlesTheWholeTree)
{
    FSceneTestWorld World;
    FChain Chain(World.World);
    // Whenever the root moves, the child is pushed up by 10; the grandchild must follow both moves.
    Chain.Actor->Box->TransformUpdated.AddLambda(
        [&](USceneComponent*, EUpdateTransformFlags, ETeleportType)
        { Chain.Child->SetRelativeLocation(Chain.Child->GetRelativeLocation() + FVector(0, 0, 10)); });
    Chain.Actor->SetActorLocation(FVector(0, 0, 0));
    // X is the root at 0 plus two offsets of 100. Z is exactly 10 because the handler listens to
    // the root only: the child's own move does not call it again.
    EXPECT_TRUE(Chain.Grandchild->GetComponentLocation().Equals(FVector(200, 0, 10), 1e-9));
}

TEST(SceneComponentTest, AttachmentRulesKeepRelativeKeepWorldOrSnap)
{
    FSceneTestWorld World;
    ABoxActor* Parent = World->SpawnActor<ABoxActor>(FVector(100, 0, 0), FRotator(0, 90, 0));
    // The parent is turned by 90 degrees and doubled in size, so that each rule gives a different
    // result. A kept relative offset of (10, 0, 0) is doubled to 20 and turned into Y, giving
    // (100, 20, 0) at scale 2. Keeping the world transform leaves the child at (10, 0, 0), and
    // snapping puts it on the parent's origin at its own scale of 1.
    Parent->SetActorScale3D(FVector(2));
    struct FCase
    {
        const char* Name;
        FAttachmentTransformRules Rules;
        FVector WorldLocation;
        FVector WorldScale;
    };
    const FCase Cases[] = {
        {"KeepRelative", FAttachmentTransformRules::KeepRelativeTransform, FVector(100, 20, 0), FVector(2)},
        {"KeepWorld", FAttachmentTransformRules::KeepWorldTransform, FVector(10, 0, 0), FVector(1)},
        {"SnapNotScale", FAttachmentTransformRules::SnapToTargetNotIncludingScale, FVector(100, 0, 0),
         FVector(1)},
    };
    for (const FCase& Case : Cases)
    {
        ABoxActor* Child = World->SpawnActor<ABoxActor>(FVector(10, 0, 0));
        ASSERT_TRUE(Child->AttachToActor(Parent, Case.Rules)) << Case.Name;
        EXPECT_EQ(Child->GetAttachParentActor(), Parent);
        EXPECT_TRUE(Child->GetActorLocation().Equals(Case.WorldLocation, 1e-9))
            << Case.Name << " " << Child->GetActorLocation().ToString();
        EXPECT_TRUE(Child->GetActorScale3D().Equals(Case.WorldScale, 1e-9)) << Case.Name;
        // Detaching must not undo the attachment: the child stays where the rule put it and does
        // not return to its spawn place.
        Child->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
        EXPECT_EQ(Child->GetAttachParentActor(), nullptr);
        EXPECT_TRUE(Child->GetActorLocation().Equals(Case.WorldLocation, 1e-9))
            << "detach keeps the world place";
        Child->Destroy();
    }
    // A component cannot be attached to itself, and the refusal is reported as false.
    EXPECT_FALSE(Parent->Box->AttachToComponent(Parent->Box, FAttachmentTransformRules::KeepWorldTransform));
}

TEST(SceneComponentTest, VisibilityPropagatesToDescendantsWhenAsked)
{
    FSceneTestWorld World;
    FChain Chain(World.World);
    TArray<USceneComponent*> Descendants;
    Chain.Actor->Box->GetChildrenComponents(true, Descendants);
    EXPECT_EQ(Descendants, (TArray<USceneComponent*>{Chain.Child, Chain.Grandchild}));
    Chain.Actor->Box->GetChildrenComponents(false, Descendants);
    EXPECT_EQ(Descendants, TArray<USceneComponent*>{Chain.Child}) << "the array's contents are replaced";

    // Without propagation only the root's own flag changes. A descendant does not look at its
    // parent's flag, so it stays visible.
    Chain.Actor->Box->SetVisibility(false, false);
    EXPECT_TRUE(Chain.Grandchild->IsVisible());
    Chain.Actor->Box->SetVisibility(false, true);
    EXPECT_FALSE(Chain.Child->IsVisible());
    EXPECT_FALSE(Chain.Grandchild->IsVisible());
    // The child was hidden by the propagated call above, so it is shown again first. Otherwise the
    // last check would pass without the hidden-in-game flag having any effect.
    Chain.Child->SetVisibility(true);
    Chain.Child->SetHiddenInGame(true);
    EXPECT_FALSE(Chain.Child->IsVisible()) << "hidden in game hides in a game world";
}

TEST(SceneComponentTest, TheVisibilityGenerationGrowsOnlyWhenAFlagChanges)
{
    FSceneTestWorld World;
    FChain Chain(World.World);
    struct FCase
    {
        const char* What;
        std::function<void()> Change;
        bool bGrows;
    };
    // The cases run in order and build on each other, so they cannot be reordered freely. The
    // third one grows because the first left the child hidden, although the root itself was
    // visible all along. The last one grows because the grandchild was hidden in game two cases
    // earlier, while the child it is called on was not.
    const FCase Cases[] = {
        {"hide", [&] { Chain.Child->SetVisibility(false); }, true},
        {"hide again", [&] { Chain.Child->SetVisibility(false); }, false},
        {"a descendant shown through its parent", [&] { Chain.Actor->Box->SetVisibility(true, true); }, true},
        {"nothing new through the parent", [&] { Chain.Actor->Box->SetVisibility(true, true); }, false},
        {"hidden in game", [&] { Chain.Grandchild->SetHiddenInGame(true); }, true},
        {"hidden in game again", [&] { Chain.Grandchild->SetHiddenInGame(true); }, false},
        {"a descendant shown in game through its parent", [&] { Chain.Child->SetHiddenInGame(false, true); },
         true},
    };
    for (const FCase& Case : Cases)
    {
        // The counter is shared by all scene components, so only the difference across a single
        // change is meaningful, not its value.
        const uint64 Before = USceneComponent::GetVisibilityGeneration();
        Case.Change();
        EXPECT_EQ(USceneComponent::GetVisibilityGeneration() != Before, Case.bGrows) << Case.What;
    }
}

TEST(SceneComponentTest, DestroyingAParentKeepsChildrenInPlace)
{
    FSceneTestWorld World;
    FChain Chain(World.World);
    Chain.Child->DestroyComponent();
    // The grandchild moves up to the root and keeps its world place at X 300, although its former
    // parent stood between them at 200.
    EXPECT_EQ(Chain.Grandchild->GetAttachParent(), Chain.Actor->Box);
    EXPECT_TRUE(Chain.Grandchild->GetComponentLocation().Equals(FVector(300, 0, 0), 1e-9));
    // The list of children is read after a frame has run, to show that the destroyed child is gone
    // from it and the grandchild is listed once.
    World->Tick(0.1f);
    EXPECT_EQ(Chain.Actor->Box->GetAttachChildren(), TArray<USceneComponent*>{Chain.Grandchild});
}
