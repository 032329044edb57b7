// The traveller component: its set-up at BeginPlay (twin, bounds offset), the enter and leave rules
// with their delegates and Blueprint events, lighting channels, the nearness test, EndPlay and the
// spawn helper for content.
#include "Components/BoxComponent.h"
#include "Components/ChildActorComponent.h"
#include "Components/SphereComponent.h"
#include "Components/StaticMeshComponent.h"
#include "PortalWorld.h"
#include "QM_PortalActorComponent.h"

namespace
{
// Has to be the same name that the component puts on its twin at BeginPlay, since the tests count
// this tag.
const FName PortalTwinTag("PortalTwin");

// What content saw, in order: Blueprint events and the functions bound to the delegates by name.
TArray<FString>* GEvents = nullptr;

// Does nothing while no fixture is alive. The content classes below are static and outlast each
// test, so their events may fire when there is no list to write to.
void Record(const FString& Line)
{
    if (GEvents)
        GEvents->Add(Line);
}

// A content traveller that records its events, and offers functions for its own delegates.
UClass* RecordingTravellerClass()
{
    // Built once per process. The lambdas capture nothing and write through GEvents, so the one
    // class reports to whichever test is running.
    static UClass* Class = []
    {
        UClass* C = UClass::CreateContentClass("/Game/Tests/BP_RecordingTraveller.BP_RecordingTraveller_C",
                                               UQM_PortalActorComponent::StaticClass());
        C->ImplementEvent<void()>("CreatePortalTwin",
                                  [](UObject* Self)
                                  {
                                      const auto* T = static_cast<UQM_PortalActorComponent*>(Self);
                                      // The text shows when the event ran: the plain form means
                                      // that the traveller had not yet taken on a portal. The
                                      // enter test expects the plain form.
                                      Record(T->TrackedPortal.IsNull() ? "CreatePortalTwin"
                                                                       : "CreatePortalTwin while tracking");
                                  });
        // The events and the delegates record different texts, so a test can tell which of the two
        // fired first.
        C->ImplementEvent<void()>("PreTeleportCallBack", [](UObject*) { Record("PreTeleportCallBack"); });
        C->ImplementEvent<void()>("PostTeleportCallBack", [](UObject*) { Record("PostTeleportCallBack"); });
        // These two are heard only after BindDelegates has bound them by name.
        C->AddContentFunction<void()>("HeardPre", [](UObject*) { Record("OnPreTelelportCallBack"); });
        C->AddContentFunction<void()>("HeardPost", [](UObject*) { Record("OnPostTelelportCallBack"); });
        return C;
    }();
    return Class;
}

// A content traveller whose CreatePortalTwin makes a visible twin of its own.
UClass* TwinMakingTravellerClass()
{
    static UClass* Class = []
    {
        UClass* C = UClass::CreateContentClass("/Game/Tests/BP_TwinMaker.BP_TwinMaker_C",
                                               UQM_PortalActorComponent::StaticClass());
        C->ImplementEvent<void()>(
            "CreatePortalTwin",
            [](UObject* Self)
            {
                // Replaces the twin that BeginPlay made, from inside the event, as a content class
                // may do.
                auto* T = static_cast<UQM_PortalActorComponent*>(Self);
                auto* Made = Cast<UPrimitiveComponent>(T->GetOwner()->AddComponentByClass(
                    USphereComponent::StaticClass(), false, FTransform::Identity, false));
                // Made visible on purpose: if the twin is hidden after the enter, the component
                // must have hidden it after the event returned.
                Made->SetVisibility(true, true);
                T->PortalTwin = Made;
            });
        return C;
    }();
    return Class;
}

// All three flags must match, so a channel left on from an earlier call fails just as a missing
// one does.
bool OnChannels(const UPrimitiveComponent* Primitive, bool B0, bool B1, bool B2)
{
    const FLightingChannels& C = Primitive->LightingChannels;
    return C.bChannel0 == B0 && C.bChannel1 == B1 && C.bChannel2 == B2;
}

// Counts instead of asking whether the tag is there, so that a tag added twice is noticed.
int32 TagCount(const UActorComponent* Component, FName Tag)
{
    int32 Count = 0;
    for (const FName& Each : Component->ComponentTags)
        Count += Each == Tag ? 1 : 0;
    return Count;
}

// A standalone world with portal A at the origin (yaw 0) and B at (1000, 0, 0) (yaw 90), each the
// other's target; Crate() makes a 20-unit box actor with a traveller of the given class.
class TravellerTest : public ::testing::Test
{
protected:
    // The destructor's body runs before the members are destroyed, so events fired while the world
    // is torn down find GEvents null and are dropped.
    TravellerTest() { GEvents = &Events; }
    ~TravellerTest() override { GEvents = nullptr; }

    void SetUp() override
    {
        // Both portals are placed and paired before play begins; each test calls W.BeginPlay()
        // itself once its own actors are ready.
        A = W.Portal(FVector::ZeroVector, 0);
        B = W.Portal(FVector(1000, 0, 0), 90);
        FPortalWorld::Pair(A, B);
    }

    // Fills Body and Traveller, which from then on mean the latest crate. The tests call it before
    // W.BeginPlay(), so the traveller's own set-up runs with the world's. The box is added first
    // because BeginPlay takes the owner's first primitive as the transform component.
    AActor* Crate(const FVector& Location, UClass* TravellerClass = RecordingTravellerClass())
    {
        AActor* Actor = W.World->SpawnActor(AActor::StaticClass(), nullptr, FActorSpawnParameters());
        Body = Cast<UBoxComponent>(
            Actor->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
        // These are half sizes, so the crate is 40 units wide. At x = 30 it spans 10 to 50 and
        // reaches into A's entrance box, which ends at 16; at x = 300 it spans 280 to 320 and is
        // clear of it.
        Body->SetBoxExtent(FVector(20.0, 20.0, 20.0), false);
        Body->SetCollisionProfileName(FName("PhysicsActor"), false);
        Actor->SetActorLocation(Location);
        Traveller = Cast<UQM_PortalActorComponent>(
            Actor->AddComponentByClass(TravellerClass, false, FTransform::Identity, false));
        return Actor;
    }

    // Needs a traveller of the recording class, which supplies the two functions, and so comes
    // after Crate(). The traveller listens to its own delegates.
    void BindDelegates()
    {
        Traveller->OnPreTelelportCallBack.__Internal_AddDynamic(Traveller, FName("HeardPre"));
        Traveller->OnPostTelelportCallBack.__Internal_AddDynamic(Traveller, FName("HeardPost"));
    }

    // The state before an enter and after a completed leave. The handle and the body's delegate
    // are checked separately, because a cleared handle alone would not prove that the binding is
    // gone.
    void ExpectIdle() const
    {
        EXPECT_TRUE(Traveller->TrackedPortal.IsNull());
        EXPECT_FALSE(Traveller->AtTargetPortal);
        EXPECT_FALSE(Traveller->IsComponentTickEnabled());
        EXPECT_FALSE(Traveller->TransformUpdatedHandle.IsValid());
        EXPECT_FALSE(Body->TransformUpdated.IsBoundToObject(Traveller));
    }

    // Declared before the world: members are destroyed in reverse order, so the list outlives
    // everything that could still record into it.
    TArray<FString> Events;
    FPortalWorld W;
    AQM_PortalActor* A = nullptr;
    AQM_PortalActor* B = nullptr;
    // Both belong to the actor that Crate() spawned and are null until it is called.
    UBoxComponent* Body = nullptr;
    UQM_PortalActorComponent* Traveller = nullptr;
};
} // namespace

TEST_F(TravellerTest, BeginPlayMakesAHiddenCollisionFreeTaggedTwinAndMeasuresTheBoundsCentre)
{
    // The colliding body hangs 30 units above and 10 ahead of the actor's root.
    AActor* Actor = W.World->SpawnActor(AActor::StaticClass(), nullptr, FActorSpawnParameters());
    // Added first, so it becomes the actor's root. It is not a primitive, which lets the test tell
    // the root from the transform component.
    USceneComponent* Root = Cast<USceneComponent>(
        Actor->AddComponentByClass(USceneComponent::StaticClass(), false, FTransform::Identity, false));
    auto* Box = Cast<UBoxComponent>(Actor->AddComponentByClass(
        UBoxComponent::StaticClass(), false, FTransform(FRotator(0, 0, 0), FVector(10, 0, 30)), false));
    Box->SetBoxExtent(FVector(20, 20, 20), false);
    Actor->SetActorLocation(FVector(300, 300, 0));
    auto* T = Cast<UQM_PortalActorComponent>(Actor->AddComponentByClass(
        UQM_PortalActorComponent::StaticClass(), false, FTransform::Identity, false));
    W.BeginPlay();

    EXPECT_EQ(T->OwnerActor.Get(), Actor);
    EXPECT_EQ(T->TransformComponent.Get(), Box) << "the owner's first primitive";
    // The box's centre is at (310, 300, 30) and the actor at (300, 300, 0), which leaves (10, 0,
    // 30).
    EXPECT_TRUE(NearlyEqual(T->BoundsCentreOffset, FVector(10, 0, 30)));
    EXPECT_EQ(T->PortalHub.Get(), W.Hub());
    EXPECT_FALSE(T->IsComponentTickEnabled());
    // The flag stands for the CreatePortalTwin event, which fires on the first enter, and not for
    // the default twin made here.
    EXPECT_FALSE(T->PortalTwinCreated);
    UPrimitiveComponent* Twin = T->PortalTwin;
    ASSERT_NE(Twin, nullptr);
    EXPECT_EQ(Twin->GetClass(), UStaticMeshComponent::StaticClass());
    EXPECT_EQ(Twin->GetOwner(), Actor);
    // The twin hangs on the root and not on the box that was chosen as the transform component.
    EXPECT_EQ(Twin->GetAttachParent(), Root);
    EXPECT_FALSE(Twin->IsVisible());
    EXPECT_EQ(Twin->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_EQ(TagCount(Twin, PortalTwinTag), 1);
    // The twin ignores the owner and the box ignores the twin, so neither stops the other's moves
    // when they overlap.
    EXPECT_TRUE(Twin->GetMoveIgnoreActors().Contains(Actor));
    EXPECT_TRUE(Box->GetMoveIgnoreComponents().Contains(Twin));
}

TEST_F(TravellerTest, ATwinAssignedInContentStaysAndIsTaggedOnce)
{
    AActor* Actor = Crate(FVector(300, 0, 0), UQM_PortalActorComponent::StaticClass());
    auto* Own = Cast<USphereComponent>(
        Actor->AddComponentByClass(USphereComponent::StaticClass(), false, FTransform::Identity, false));
    // Tagged in advance: if BeginPlay added the tag without looking, the count below would be 2.
    Own->ComponentTags.Add(PortalTwinTag);
    auto* Extra = Cast<UBoxComponent>(
        Actor->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
    Traveller->PortalTwin = Own;
    // Deliberately not the first primitive, which is the crate's body, so a BeginPlay that chose
    // again would be noticed.
    Traveller->TransformComponent = Extra;
    // Counted before play, since a default twin would add one more component to the actor.
    const int32 Components = Actor->GetOwnedComponents().Num();
    W.BeginPlay();

    EXPECT_EQ(Traveller->PortalTwin.Get(), Own);
    EXPECT_EQ(Actor->GetOwnedComponents().Num(), Components) << "no second twin is made";
    EXPECT_EQ(TagCount(Own, PortalTwinTag), 1);
    EXPECT_FALSE(Own->IsVisible());
    EXPECT_EQ(Own->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_EQ(Traveller->TransformComponent.Get(), Extra) << "a transform component set before play stays";
}

TEST_F(TravellerTest, RefusedEntersAndLeavesChangeNothingAndFireNothing)
{
    Crate(FVector(300, 0, 0));
    BindDelegates();
    W.BeginPlay();
    // The tests that leave the hand-over to A's box make this call before moving the crate in.
    A->InitPortalRendering();

    // Each of the three calls fails on a different condition: no portal given, a portal the crate
    // does not touch, and a leave with nothing tracked.
    Traveller->EnterPortal(true, nullptr);
    Traveller->EnterPortal(true, A);        // not overlapped
    Traveller->EnterPortal(false, nullptr); // not tracking
    ExpectIdle();
    EXPECT_FALSE(Traveller->PortalTwinCreated);
    EXPECT_TRUE(Events.IsEmpty());

    Body->SetWorldLocation(FVector(30, 0, 0)); // the box hands it A
    ASSERT_EQ(Traveller->TrackedPortal.Get(), A);
    // Throws away the events of the genuine enter, so that the checks below see just what the
    // refused calls add.
    Events.Reset();
    // While A is tracked, neither a repeated enter nor one for another portal may replace it.
    Traveller->EnterPortal(true, A);
    Traveller->EnterPortal(true, B);
    Traveller->EnterPortal(false, nullptr); // still overlapping A
    // Lets the traveller's own tick run as well: it must reach the same refusal while the crate is
    // in the box.
    W.Tick(2);
    EXPECT_EQ(Traveller->TrackedPortal.Get(), A);
    EXPECT_TRUE(Traveller->IsComponentTickEnabled());
    EXPECT_TRUE(Events.IsEmpty()) << Events.Num();

    // Out of both portals' reach but still in A's box: the leave waits for the overlap to end.
    A->MaxCaptureUpdateDistance = 1.0f;
    // The crate stands 30 units from A and 970 from B, both beyond a limit of 1, so the overlap is
    // all that keeps the portal tracked.
    B->MaxCaptureUpdateDistance = 1.0f;
    W.Tick();
    EXPECT_EQ(Traveller->TrackedPortal.Get(), A);
    EXPECT_TRUE(Events.IsEmpty());
}

TEST_F(TravellerTest, EnterAndLeaveFireDelegateBeforeEventAndTheTwinIsCreatedOnce)
{
    Crate(FVector(300, 0, 0));
    BindDelegates();
    W.BeginPlay();
    A->InitPortalRendering();

    Body->SetWorldLocation(FVector(30, 0, 0));
    EXPECT_EQ(Traveller->TrackedPortal.Get(), A);
    EXPECT_FALSE(Traveller->AtTargetPortal);
    EXPECT_TRUE(Traveller->PortalTwinCreated);
    EXPECT_TRUE(Traveller->IsComponentTickEnabled());
    EXPECT_TRUE(Traveller->TransformUpdatedHandle.IsValid());
    // The twin is created before tracking starts, hence the plain text; after that the delegate
    // fires ahead of the Blueprint event.
    EXPECT_EQ(Events, (TArray<FString>{"CreatePortalTwin", "OnPreTelelportCallBack", "PreTeleportCallBack"}));

    // A move inside the box, in front of A: the twin stands at the crate's image behind B.
    Body->SetWorldLocation(FVector(10, 10, 0));
    // Checked without a tick in between: the twin follows through the body's TransformUpdated
    // delegate as soon as the crate moves.
    EXPECT_TRUE(Traveller->PortalTwin->IsVisible());
    // The crate is 10 in front of A and 10 to its right. Passing through turns that into 10 behind
    // B and 10 to its left. B faces +Y, so behind is -Y and left is +X: (1000 + 10, 0 - 10, 0).
    EXPECT_TRUE(NearlyEqual(Traveller->PortalTwin->GetComponentLocation(), FVector(1010, -10, 0)));
    W.Tick();
    EXPECT_EQ(Traveller->TrackedPortal.Get(), A) << "still in the box";

    Events.Reset();
    // The turn of 30 degrees is there so that the twin's return is checked for rotation as well as
    // location.
    Body->SetWorldLocationAndRotation(FVector(300, 0, 0), FRotator(0, 30, 0));
    // The leave is decided in the traveller's tick, so it takes a frame after the move.
    W.Tick();
    ExpectIdle();
    EXPECT_EQ(Events, (TArray<FString>{"OnPostTelelportCallBack", "PostTeleportCallBack"}));
    EXPECT_FALSE(Traveller->PortalTwin->IsVisible());
    EXPECT_TRUE(NearlyEqual(Traveller->PortalTwin->GetComponentLocation(), FVector(300, 0, 0)));
    EXPECT_TRUE(NearlyEqual(Traveller->PortalTwin->GetComponentRotation(), FRotator(0, 30, 0)));

    // The next moves no longer test anything; a second enter fires no CreatePortalTwin.
    Body->SetWorldLocation(FVector(250, 0, 0));
    // With the binding gone, the twin moves along because it is attached to the actor's root.
    EXPECT_TRUE(NearlyEqual(Traveller->PortalTwin->GetComponentLocation(), FVector(250, 0, 0)));
    Events.Reset();
    Body->SetWorldLocation(FVector(30, 0, 0));
    EXPECT_EQ(Events, (TArray<FString>{"OnPreTelelportCallBack", "PreTeleportCallBack"}));
}

TEST_F(TravellerTest, ATwinMadeInCreatePortalTwinIsHiddenRightAfter)
{
    Crate(FVector(30, 0, 0), TwinMakingTravellerClass());
    W.BeginPlay();
    // Keeps the default twin from BeginPlay, to show later that the event really replaced it.
    UPrimitiveComponent* Made = Traveller->PortalTwin;
    // Set beforehand so that the enter has something to reset.
    Traveller->AtTargetPortal = true;
    Traveller->EnterPortal(true, A);
    ASSERT_EQ(Traveller->TrackedPortal.Get(), A);
    EXPECT_FALSE(Traveller->AtTargetPortal) << "an enter starts on the tracked portal's side";
    // Without this the visibility check could pass on the old twin, which was hidden already.
    ASSERT_NE(Traveller->PortalTwin.Get(), Made);
    EXPECT_FALSE(Traveller->PortalTwin->IsVisible());
}

TEST_F(TravellerTest, LightingChannelsPutOwnerAndChildActorsOnOneChannelAndTheTwinTreeOnAnother)
{
    AActor* Actor = Crate(FVector(300, 0, 0));
    auto* Mesh = Cast<UStaticMeshComponent>(
        Actor->AddComponentByClass(UStaticMeshComponent::StaticClass(), false, FTransform::Identity, false));
    auto* ChildHolder = Cast<UChildActorComponent>(
        Actor->AddComponentByClass(UChildActorComponent::StaticClass(), false, FTransform::Identity, false));
    ChildHolder->SetChildActorClass(AActor::StaticClass());
    AActor* Child = ChildHolder->GetChildActor();
    ASSERT_NE(Child, nullptr);
    // Belongs to the child actor, so walking the owner's own components would not reach it.
    auto* ChildBox = Cast<UBoxComponent>(
        Child->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
    W.BeginPlay();
    // Added after BeginPlay, because the twin exists only from then on, and with manual attachment
    // so that it does not go under the root first.
    auto* BelowTwin = Cast<USphereComponent>(
        Actor->AddComponentByClass(USphereComponent::StaticClass(), true, FTransform::Identity, false));
    BelowTwin->AttachToComponent(Traveller->PortalTwin, FAttachmentTransformRules::KeepRelativeTransform);
    auto* FurtherBelow = Cast<USphereComponent>(
        Actor->AddComponentByClass(USphereComponent::StaticClass(), true, FTransform::Identity, false));
    // Sits two levels below the twin, so handling direct children alone would miss it. Both
    // spheres are also components of the owner, yet must end up on the twin's channel.
    FurtherBelow->AttachToComponent(BelowTwin, FAttachmentTransformRules::KeepRelativeTransform);

    struct FCase
    {
        EQM_LightChannels Owner;
        EQM_LightChannels Twin;
        bool OwnerFlags[3];
        bool TwinFlags[3];
    };
    // The rows run one after another on the same components, so each must also clear what the row
    // before it set. The last owner value, 7, names no channel: it turns all three flags off and
    // does not keep channel 0 from the third row.
    const FCase Cases[] = {
        {EQM_LightChannels::Channel2,
         EQM_LightChannels::Channel0,
         {false, false, true},
         {true, false, false}},
        {EQM_LightChannels::Channel1,
         EQM_LightChannels::Channel2,
         {false, true, false},
         {false, false, true}},
        {EQM_LightChannels::Channel0,
         EQM_LightChannels::Channel1,
         {true, false, false},
         {false, true, false}},
        {EQM_LightChannels(7), EQM_LightChannels::Channel0, {false, false, false}, {true, false, false}},
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(int(C.Owner));
        Traveller->ApplyLightingChannels(C.Owner, C.Twin);
        for (UPrimitiveComponent* Primitive :
             {static_cast<UPrimitiveComponent*>(Body), static_cast<UPrimitiveComponent*>(Mesh),
              static_cast<UPrimitiveComponent*>(ChildBox)})
            EXPECT_TRUE(OnChannels(Primitive, C.OwnerFlags[0], C.OwnerFlags[1], C.OwnerFlags[2]))
                << *Primitive->GetName();
        for (UPrimitiveComponent* Primitive :
             {Traveller->PortalTwin.Get(), static_cast<UPrimitiveComponent*>(BelowTwin),
              static_cast<UPrimitiveComponent*>(FurtherBelow)})
            EXPECT_TRUE(OnChannels(Primitive, C.TwinFlags[0], C.TwinFlags[1], C.TwinFlags[2]))
                << *Primitive->GetName();
    }
}

TEST_F(TravellerTest, NearnessIsStrictAtEitherPortalsLimit)
{
    A->MaxCaptureUpdateDistance = 100.1f;
    B->MaxCaptureUpdateDistance = 100.0f;
    AActor* Actor = Crate(FVector(2000, 2000, 0));
    W.BeginPlay();
    // Set directly and not through EnterPortal, so that the distance test is examined without
    // overlaps, events or ticking.
    Traveller->TrackedPortal = TSoftObjectPtr<AQM_PortalActor>(A);

    // 100.1f is 100.09999847...; a distance just below it counts only if the limit is widened to double.
    struct FCase
    {
        FVector At;
        bool bNear;
    };
    // A distance equal to the limit does not count: the third row is exactly A's limit away and
    // the fourth exactly 100 from B. In the second, -100.099998 is just inside A's limit but would
    // round to the limit itself as a float. The last row is 500 from both.
    const FCase Cases[] = {
        {{100.1, 0, 0}, false},  {{-100.099998, 0, 0}, true}, {{0, 100.09999847412109, 0}, false},
        {{1000, 100, 0}, false}, {{1000, 99.999, 0}, true},   {{1000, 100.001, 0}, false},
        {{500, 0, 0}, false},
    };
    for (const FCase& C : Cases)
    {
        Actor->SetActorLocation(C.At);
        EXPECT_EQ(Traveller->IsNearTrackedPortal(), C.bNear) << C.At.X << ", " << C.At.Y;
    }
    // Repeats the equality case with B's limit raised to 1000; A is about 1414 away and cannot
    // make the result true.
    B->MaxCaptureUpdateDistance = 1000.0f;
    Actor->SetActorLocation(FVector(1000, 1000, 0)); // exactly 1000 from B, far from A
    EXPECT_FALSE(Traveller->IsNearTrackedPortal());

    A->TargetPortal.Reset();
    // The crate is at distance 0 from A, so only the unresolved target can explain the refusal.
    Actor->SetActorLocation(FVector::ZeroVector);
    EXPECT_FALSE(Traveller->IsNearTrackedPortal()) << "not near a pair whose target does not resolve";
}

TEST_F(TravellerTest, EndPlayWhileTrackingDropsTheBindingAndFiresNothing)
{
    AActor* Actor = Crate(FVector(30, 0, 0));
    BindDelegates();
    W.BeginPlay();
    // The crate stands in A's box from the start, so an enter called by hand is accepted.
    Traveller->EnterPortal(true, A);
    ASSERT_TRUE(Body->TransformUpdated.IsBoundToObject(Traveller));
    Events.Reset();

    // Ends play on the actor directly and leaves the object in place, so its state can still be
    // read afterwards.
    Actor->RouteEndPlay(EEndPlayReason::RemovedFromWorld);
    EXPECT_FALSE(Traveller->TransformUpdatedHandle.IsValid());
    EXPECT_FALSE(Body->TransformUpdated.IsBoundToObject(Traveller));
    // Ending play is not a leave: content hears neither the delegate nor the event.
    EXPECT_TRUE(Events.IsEmpty());
}

TEST_F(TravellerTest, SpawnInPersistentLevelSpawnsOnlyActorClassesAtTheOrigin)
{
    AActor* Actor = Crate(FVector(300, 0, 0));
    W.BeginPlay();
    TArray<AActor*> Before;
    // Asks for the base class, so an actor of any kind spawned by mistake would raise the count.
    W.World->GetActorsOfClass(AActor::StaticClass(), Before);

    EXPECT_EQ(Traveller->SpawnInPersistentLevel(nullptr), nullptr);
    EXPECT_EQ(Traveller->SpawnInPersistentLevel(UStaticMeshComponent::StaticClass()), nullptr);
    TArray<AActor*> After;
    W.World->GetActorsOfClass(AActor::StaticClass(), After);
    EXPECT_EQ(After.Num(), Before.Num()) << "nothing spawned";

    AActor* Spawned = Traveller->SpawnInPersistentLevel(AActor::StaticClass());
    ASSERT_NE(Spawned, nullptr);
    EXPECT_EQ(Spawned->GetClass(), AActor::StaticClass());
    EXPECT_EQ(Spawned->GetWorld(), W.World);
    EXPECT_EQ(Spawned->GetLevel(), W.World->PersistentLevel);
    // The traveller's actor stands at (300, 0, 0), so the origin shows that the new actor does not
    // take over its place; it gets no owner either.
    EXPECT_EQ(Spawned->GetActorLocation(), FVector::ZeroVector);
    EXPECT_EQ(Spawned->GetActorRotation(), FRotator::ZeroRotator);
    EXPECT_EQ(Spawned->GetOwner(), nullptr);
    EXPECT_NE(Spawned, Actor);
}

// Once the target is gone the distance test is false everywhere, so the end of the overlap alone
// must release the traveller; otherwise it would track a broken pair for good.
TEST_F(TravellerTest, APairThatComesApartWhileTrackedReleasesTheTravellerOnceItIsClear)
{
    // A faces +X; its entrance box spans x from -80 to 16, so a crate at x = 10 stands in it.
    Crate(FVector(10, 0, 0));
    BindDelegates();
    W.BeginPlay();
    A->InitPortalRendering();
    // The crate spans -10 to 30 and so overlaps the box when the enter is called.
    Traveller->EnterPortal(true, A);
    ASSERT_EQ(Traveller->TrackedPortal.Get(), A);
    Events.Reset();

    B->Destroy(); // the far side leaves play: A no longer has a target
    W.Tick();
    EXPECT_FALSE(Traveller->TrackedPortal.IsNull()) << "still in A's box: tracking goes on";

    Traveller->GetOwner()->SetActorLocation(FVector(600, 600, 0));
    W.Tick();
    ExpectIdle();
    EXPECT_EQ(Events, (TArray<FString>{"OnPostTelelportCallBack", "PostTeleportCallBack"}));

    // And the traveller can use portals again.
    AQM_PortalActor* C = W.Portal(FVector(0, 2000, 0), 0);
    FPortalWorld::Pair(A, C);
    // The flag is still set from the first initialisation; clearing it lets the call below do its
    // work for the new pair.
    A->bRenderingInitialised = false;
    A->InitPortalRendering();
    // No EnterPortal this time: A's box has to pick the crate up by itself.
    Traveller->GetOwner()->SetActorLocation(FVector(10, 0, 0));
    W.Tick();
    EXPECT_EQ(Traveller->TrackedPortal.Get(), A);
}
