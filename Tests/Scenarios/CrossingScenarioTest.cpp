// Crossings driven through the engine: travellers pushed or carried through a portal pair frame by
// frame, and the crossing test's boundaries (the portal plane, the capture distance, the overlap
// refresh, the side chosen by distance, the twin of a simulated proxy).
#include "Components/BoxComponent.h"
#include "Quillmere/PortalWorld.h"
#include "QM_PortalActorComponent.h"

namespace
{
// At the 300 units per second these tests use, one step of this length moves a traveller 5 units,
// which is where the tolerance on the arrival distance comes from.
constexpr float Frame = 1.0f / 60.0f;

// What content saw, in order: Blueprint events and the functions bound to the delegates by name.
TArray<FString>* GEvents = nullptr;

// Drops the line when no FCrossing is alive. The recording class lives as long as the process, so
// its functions can still be called when there is no list to write to.
void Record(const FString& Line)
{
    if (GEvents)
        GEvents->Add(Line);
}

// Rounds the coordinates to whole units, so a crossing that ends at (1000, 4.99, 0) reads "target
// (1000, 5, 0)". Tests that can't know the exact arrival compare only the start of the line.
FString Describe(const char* What, bool bAtTarget, const FVector& Location)
{
    return FString::Printf("%s %s (%.0f, %.0f, %.0f)", What, bAtTarget ? "target" : "tracked", Location.X,
                           Location.Y, Location.Z);
}

UClass* RecordingTravellerClass()
{
    // The class is built on the first call and shared by every later crate, so the content path is
    // registered once per process. Its functions capture nothing and reach the current test's list
    // through GEvents.
    static UClass* Class = []
    {
        UClass* C = UClass::CreateContentClass("/Game/Scenarios/BP_CrossingCrate.BP_CrossingCrate_C",
                                               UQM_PortalActorComponent::StaticClass());
        C->ImplementEvent<void()>("CreatePortalTwin", [](UObject*) { Record("CreatePortalTwin"); });
        C->ImplementEvent<void()>("PreTeleportCallBack", [](UObject*) { Record("PreTeleportCallBack"); });
        C->ImplementEvent<void()>("PostTeleportCallBack", [](UObject*) { Record("PostTeleportCallBack"); });
        C->ImplementEvent<void(bool, FVector, FRotator)>(
            "ActivePortalCallBack", [](UObject*, bool bAt, FVector Location, FRotator)
            { Record(Describe("ActivePortalCallBack", bAt, Location)); });
        C->ImplementEvent<void(FVector)>(
            "UpdateVelocityCallBack", [](UObject*, FVector V)
            { Record(FString::Printf("UpdateVelocityCallBack (%.0f, %.0f, %.0f)", V.X, V.Y, V.Z)); });
        // These functions do nothing until Crate binds them to the delegates by name, so a renamed
        // function must be renamed there too. They record the delegate's name, not their own,
        // which lets a test see whether the delegate or the Blueprint event came first.
        C->AddContentFunction<void()>("HeardPre", [](UObject*) { Record("OnPreTelelportCallBack"); });
        C->AddContentFunction<void()>("HeardPost", [](UObject*) { Record("OnPostTelelportCallBack"); });
        C->AddContentFunction<void(bool, FVector, FRotator)>(
            "HeardActive", [](UObject*, bool bAt, FVector Location, FRotator)
            { Record(Describe("OnActivePortalCallBack", bAt, Location)); });
        return C;
    }();
    return Class;
}

// True only when Channel is the single one switched on among the three: a primitive lit on both
// channel 1 and channel 2 fails for either.
bool OnChannel(const UPrimitiveComponent* Primitive, EQM_LightChannels Channel)
{
    const FLightingChannels& C = Primitive->LightingChannels;
    return C.bChannel0 == (Channel == EQM_LightChannels::Channel0) &&
           C.bChannel1 == (Channel == EQM_LightChannels::Channel1) &&
           C.bChannel2 == (Channel == EQM_LightChannels::Channel2);
}

// Portal A at the origin facing +X on channel 1, B (placed by the test) on channel 2, each the other's
// target, rendering set up so that their entrance boxes hand travellers over.
class FCrossing
{
public:
    // With the default placement a point (X, Y, Z) at A has its image at (1000 + Y, -X, Z) at B:
    // 10 units behind A, (-10, 0, 0), becomes (1000, 10, 0), 10 units in front of B. Directions
    // turn the same way, so a velocity of (-300, 0, 0) becomes (0, 300, 0).
    explicit FCrossing(const FVector& BAt = FVector(1000, 0, 0), double BYaw = 90)
    {
        // The list is global, so only one FCrossing may be alive at a time. Tests that loop over
        // cases build theirs inside the loop body, which ends one before the next begins.
        GEvents = &Events;
        A = W.Portal(FVector::ZeroVector, 0);
        B = W.Portal(BAt, BYaw);
        FPortalWorld::Pair(A, B);
        A->PortalChannel = EQM_LightChannels::Channel1;
        B->PortalChannel = EQM_LightChannels::Channel2;
    }
    // Runs before the members are destroyed, so whatever the world's teardown still calls on the
    // traveller is not recorded.
    ~FCrossing() { GEvents = nullptr; }
    FCrossing(const FCrossing&) = delete;
    FCrossing& operator=(const FCrossing&) = delete;

    /** A 20-unit box actor at Location carrying a recording traveller with its delegates bound. */
    AActor* Crate(const FVector& Location)
    {
        AActor* Actor = W.World->SpawnActor(AActor::StaticClass(), nullptr, FActorSpawnParameters());
        // The box is the first component of an otherwise empty actor and becomes its root, so
        // moving the actor and moving Body are the same thing. Body and Traveller hold the latest
        // crate only: one crate per FCrossing.
        Body = Cast<UBoxComponent>(
            Actor->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
        Body->SetBoxExtent(FVector(20.0, 20.0, 20.0), false);
        Body->SetCollisionProfileName(FName("PhysicsActor"), false);
        Actor->SetActorLocation(Location);
        Traveller = Cast<UQM_PortalActorComponent>(
            Actor->AddComponentByClass(RecordingTravellerClass(), false, FTransform::Identity, false));
        // Bound before Play, so that nothing the traveller broadcasts from the start of play
        // onwards is missed.
        Traveller->OnPreTelelportCallBack.__Internal_AddDynamic(Traveller, FName("HeardPre"));
        Traveller->OnPostTelelportCallBack.__Internal_AddDynamic(Traveller, FName("HeardPost"));
        Traveller->OnActivePortalCallBack.__Internal_AddDynamic(Traveller, FName("HeardActive"));
        return Actor;
    }

    // Rendering is set up on both portals only after play has begun, and without it the entrance
    // boxes hand nothing over. Crates are therefore placed well outside A's box first and moved in
    // afterwards.
    void Play()
    {
        W.BeginPlay();
        A->InitPortalRendering();
        B->InitPortalRendering();
    }

    /** Plays, then moves the crate into A's box at Location, which starts tracking A. */
    void PlayTracking(const FVector& Location)
    {
        Play();
        Body->SetWorldLocation(Location);
        ASSERT_EQ(Traveller->TrackedPortal.Get(), A);
        // Forgets the twin's creation and the pre-teleport pair, so a test that starts here counts
        // only what its own moves cause.
        Events.Reset();
    }

    // Declared before W and therefore destroyed after it.
    TArray<FString> Events;
    FPortalWorld W;
    AQM_PortalActor* A = nullptr;
    AQM_PortalActor* B = nullptr;
    UBoxComponent* Body = nullptr;
    UQM_PortalActorComponent* Traveller = nullptr;
};
} // namespace

TEST(CrossingScenarioTest, APushedCrateComesOutOfTheTargetTurnedAndOnTheTargetsChannel)
{
    FCrossing S; // B at (1000, 0, 0), yaw 90: it faces +Y
    AActor* Crate = S.Crate(FVector(200, 0, 0));
    S.Play();
    // Collects how each move of the body was flagged. It is emptied before every tick, so the
    // count checked at the crossing covers that one frame.
    TArray<ETeleportType> Jumps;
    S.Body->TransformUpdated.AddLambda(
        [&Jumps](USceneComponent*, EUpdateTransformFlags, ETeleportType Teleport) { Jumps.Add(Teleport); });
    S.Body->SetSimulatePhysics(true);
    S.Body->SetPhysicsLinearVelocity(FVector(-300, 0, 0));

    bool bEntered = false, bCrossed = false;
    int32 Frames = 0;
    // Runs until the crate has both crossed and left B. At 5 units a frame, 120 frames allow 600
    // units, while the way from 200 to A and out of B's box takes less than half of that.
    for (; Frames < 120 && !(bCrossed && S.Traveller->TrackedPortal.IsNull()); ++Frames)
    {
        // Read before the tick, so that the crossing can be pinned to this very frame.
        const bool bWasAtTarget = S.Traveller->AtTargetPortal;
        Jumps.Reset();
        S.W.Tick(1, Frame);
        bEntered |= !S.Traveller->TrackedPortal.IsNull();
        // Nothing is checked until the crate has first been tracked; bEntered then stays set, so
        // the frames after it has left are not skipped.
        if (!bEntered)
            continue;
        UPrimitiveComponent* Twin = S.Traveller->PortalTwin;
        const FVector At = Crate->GetActorLocation();
        if (!bCrossed && S.Traveller->AtTargetPortal)
        {
            // The frame of the crossing: one reset-physics teleport out of B's front.
            bCrossed = true;
            ASSERT_FALSE(bWasAtTarget);
            EXPECT_EQ(Jumps.Num(), 2) << "the step behind A, then the teleport";
            EXPECT_EQ(Jumps.Last(), ETeleportType::ResetPhysics);
            EXPECT_NEAR(At.X, 1000, 1e-6);
            EXPECT_GT(At.Y, 0.0) << "in front of B";
            // The step that takes the crate behind A is 5 units long, so it can be at most 5
            // behind A's plane and hence at most 5 in front of B's.
            EXPECT_LT(At.Y, 5.001) << "no more than one frame's step";
            EXPECT_TRUE(NearlyEqual(S.Body->GetPhysicsLinearVelocity(), FVector(0, 300, 0)));
            // Yaw 0 pointed out of A's front, against the direction of travel. It now points along
            // -Y, into B's plane, so the crate still moves backwards.
            EXPECT_TRUE(NearlyEqual(Crate->GetActorRotation(), FRotator(0, -90, 0)));
            EXPECT_TRUE(OnChannel(S.Body, EQM_LightChannels::Channel2));
            EXPECT_TRUE(OnChannel(Twin, EQM_LightChannels::Channel1));
            EXPECT_TRUE(Twin->IsVisible());
            EXPECT_TRUE(NearlyEqual(Twin->GetComponentLocation(), FVector(-At.Y, 0, 0)))
                << "the twin stands at the crate's image behind A";
        }
        else if (!S.Traveller->TrackedPortal.IsNull() && Twin->IsVisible())
        {
            // While it crosses the twin follows on the far side.
            const FVector Image =
                bCrossed ? FVector(-(At.Y), -(At.X - 1000), At.Z) : FVector(1000 + At.Y, -At.X, At.Z);
            EXPECT_TRUE(NearlyEqual(Twin->GetComponentLocation(), Image)) << "frame " << Frames;
            EXPECT_TRUE(
                OnChannel(S.Body, bCrossed ? EQM_LightChannels::Channel2 : EQM_LightChannels::Channel1));
        }
    }
    ASSERT_TRUE(bCrossed) << "the crate never crossed";
    ASSERT_TRUE(S.Traveller->TrackedPortal.IsNull()) << "it never left B";

    const FVector Out = Crate->GetActorLocation();
    // The crate's half size is 20, so at 36 its rear face is already 16 units in front of B's
    // plane.
    EXPECT_GT(Out.Y, 36.0) << "it leaves once clear of B's box";
    EXPECT_TRUE(NearlyEqual(S.Body->GetPhysicsLinearVelocity(), FVector(0, 300, 0)));
    EXPECT_FALSE(S.Traveller->AtTargetPortal);
    EXPECT_FALSE(S.Traveller->PortalTwin->IsVisible());
    EXPECT_TRUE(NearlyEqual(S.Traveller->PortalTwin->GetComponentLocation(), Out));
    EXPECT_FALSE(S.Traveller->IsComponentTickEnabled());
    // The crossing itself adds the OnActivePortalCallBack and ActivePortalCallBack pair; the
    // post-teleport pair follows only on leaving, which is why the rider test, stopping at the
    // crossing, sees none. In each pair the delegate comes before the Blueprint event. A body that
    // carries its own velocity gets no UpdateVelocityCallBack.
    ASSERT_EQ(S.Events.Num(), 7) << S.Events.Num();
    EXPECT_EQ(S.Events[0], FString("CreatePortalTwin"));
    EXPECT_EQ(S.Events[1], FString("OnPreTelelportCallBack"));
    EXPECT_EQ(S.Events[2], FString("PreTeleportCallBack"));
    EXPECT_TRUE(S.Events[3].StartsWith("OnActivePortalCallBack target (1000, ")) << *S.Events[3];
    EXPECT_TRUE(S.Events[4].StartsWith("ActivePortalCallBack target (1000, ")) << *S.Events[4];
    EXPECT_EQ(S.Events[5], FString("OnPostTelelportCallBack"));
    EXPECT_EQ(S.Events[6], FString("PostTeleportCallBack"));
}

TEST(CrossingScenarioTest, ARiderCarriesItsPlatformThroughAndKeepsItsOwnVelocity)
{
    FCrossing S;
    AActor* Platform = S.W.World->SpawnActor(AActor::StaticClass(), nullptr, FActorSpawnParameters());
    auto* Deck = Cast<UBoxComponent>(
        Platform->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
    Deck->SetBoxExtent(FVector(30, 30, 5), false);
    // The deck collides with nothing, so only the rider's box can meet the portal's box and set
    // off the crossing.
    Deck->SetCollisionProfileName(FName("NoCollision"), false);
    Platform->SetActorLocation(FVector(200, 0, -30));
    AActor* Rider = S.Crate(FVector(200, 0, 0));
    // Keeping the world transform fixes the rider 30 units above the deck, an offset that must
    // still hold after the crossing.
    Rider->AttachToActor(Platform, FAttachmentTransformRules::KeepWorldTransform);
    // A velocity unlike the platform's shows which of the two gets turned: the deck's (-300, 0, 0)
    // must become (0, 300, 0), while this one must come out unchanged.
    S.Body->SetPhysicsLinearVelocity(FVector(7, 8, 9)); // reported, not simulated
    S.Play();
    TArray<ETeleportType> PlatformMoves;
    Deck->TransformUpdated.AddLambda(
        [&PlatformMoves](USceneComponent*, EUpdateTransformFlags, ETeleportType Teleport)
        { PlatformMoves.Add(Teleport); });
    Deck->SetSimulatePhysics(true);
    Deck->SetPhysicsLinearVelocity(FVector(-300, 0, 0));

    for (int32 Frames = 0; Frames < 120 && !S.Traveller->AtTargetPortal; ++Frames)
        S.W.Tick(1, Frame);
    ASSERT_TRUE(S.Traveller->AtTargetPortal) << "the rider never crossed";

    const FVector DeckAt = Platform->GetActorLocation();
    EXPECT_NEAR(DeckAt.X, 1000, 1e-6) << "the platform came out of B";
    EXPECT_NEAR(DeckAt.Z, -30, 1e-6);
    EXPECT_TRUE(NearlyEqual(Rider->GetActorLocation(), DeckAt + FVector(0, 0, 30))) << "the rider rides on";
    EXPECT_TRUE(NearlyEqual(Deck->GetPhysicsLinearVelocity(), FVector(0, 300, 0)));
    EXPECT_TRUE(NearlyEqual(S.Body->GetPhysicsLinearVelocity(), FVector(7, 8, 9)));
    // Unlike a crate that crosses by itself, the platform is never moved with a physics reset, not
    // even by the crossing.
    for (const ETeleportType Move : PlatformMoves)
        EXPECT_EQ(Move, ETeleportType::None);
    ASSERT_EQ(S.Events.Num(), 6) << S.Events.Num();
    EXPECT_EQ(S.Events[3], FString("UpdateVelocityCallBack (0, 300, 0)")) << "turned once, as the platform's";
    EXPECT_TRUE(S.Events[4].StartsWith("OnActivePortalCallBack target")) << *S.Events[4];
}

TEST(CrossingScenarioTest, ACrossingThatFindsNoPortalOverlappedDoesNothingAndIsTestedAgain)
{
    FCrossing S;
    AActor* Crate = S.Crate(FVector(300, 0, 0));
    // Tracking has to begin inside the box; the next move then leaves the box sideways and passes
    // A's plane at the same time.
    S.PlayTracking(FVector(10, 0, 0));
    const FVector TurnedIn(-300, 0, 0);
    S.Body->SetPhysicsLinearVelocity(TurnedIn);

    // Behind A's plane, but beside its box: the refreshed overlaps hold no portal.
    Crate->SetActorLocation(FVector(-10, 500, 0));
    EXPECT_TRUE(NearlyEqual(Crate->GetActorLocation(), FVector(-10, 500, 0)));
    EXPECT_TRUE(NearlyEqual(S.Body->GetPhysicsLinearVelocity(), TurnedIn));
    EXPECT_TRUE(OnChannel(S.Body, EQM_LightChannels::Channel1));
    EXPECT_FALSE(S.Traveller->AtTargetPortal);
    EXPECT_FALSE(S.Traveller->bTeleporting);
    EXPECT_TRUE(S.Events.IsEmpty());

    // The same depth behind the plane, but now inside A's box, so the refreshed overlaps hold a
    // portal and (-10, 0, 0) comes out at (1000, 10, 0).
    Crate->SetActorLocation(FVector(-10, 0, 0));
    EXPECT_TRUE(S.Traveller->AtTargetPortal) << "the next move behind the plane switches";
    EXPECT_TRUE(OnChannel(S.Body, EQM_LightChannels::Channel2));
    EXPECT_TRUE(NearlyEqual(Crate->GetActorLocation(), FVector(1000, 10, 0)));
}

TEST(CrossingScenarioTest, OnlyATestPointBehindThePlaneSwitches)
{
    struct FCase
    {
        const char* Name;
        FVector At;
        bool bSwitches;
    };
    // The rows with Y = 10 stay about 10 units from the portal's location, so only the side of the
    // plane decides, down to 1e-6. In the rows with Y = 0 the depth is the whole distance to the
    // portal, and below 1e-4 no switch happens although the point is behind.
    const FCase Cases[] = {
        {"on the plane", {0, 10, 0}, false},
        {"just in front", {1e-6, 10, 0}, false},
        {"just behind", {-1e-6, 10, 0}, true},
        {"within 1e-4 of the portal, behind", {-5e-5, 0, 0}, false},
        {"1e-4 behind the portal", {-1.1e-4, 0, 0}, true},
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.Name);
        FCrossing S;
        AActor* Crate = S.Crate(FVector(300, 0, 0));
        S.PlayTracking(FVector(10, 10, 0));
        Crate->SetActorLocation(C.At);
        EXPECT_EQ(S.Traveller->AtTargetPortal, C.bSwitches);
        // A switched crate stands at X = 1010 or 1000, one that stayed at about 0, so 500
        // separates them clearly.
        EXPECT_EQ(Crate->GetActorLocation().X > 500, C.bSwitches);
        EXPECT_EQ(S.Events.Num(), C.bSwitches ? 2 : 0);
    }
}

TEST(CrossingScenarioTest, NoTwinAndNoTestAtTheCaptureDistance)
{
    struct FCase
    {
        double X;
        bool bTested;
    };
    // The limit itself is excluded: at exactly 50 units the crate is left alone although it is
    // behind A, while at 49.99 it crosses.
    for (const FCase C : {FCase{-50.0, false}, FCase{-49.99, true}})
    {
        SCOPED_TRACE(C.X);
        FCrossing S;
        S.A->MaxCaptureUpdateDistance = 50.0f;
        AActor* Crate = S.Crate(FVector(300, 0, 0));
        S.PlayTracking(FVector(10, 0, 0));
        // The move that started tracking has not shown the twin, so a twin visible below is the
        // work of the second move.
        ASSERT_FALSE(S.Traveller->PortalTwin->IsVisible());

        Crate->SetActorLocation(FVector(C.X, 0, 0));
        EXPECT_EQ(S.Traveller->AtTargetPortal, C.bTested);
        EXPECT_EQ(S.Traveller->PortalTwin->IsVisible(), C.bTested);
        if (!C.bTested)
        {
            EXPECT_TRUE(NearlyEqual(S.Traveller->PortalTwin->GetComponentLocation(), FVector(C.X, 0, 0)))
                << "the twin is not placed";
        }
    }
}

TEST(CrossingScenarioTest, TheNewSideIsChosenByDistanceAndATieCountsAsTheTargets)
{
    // B 40 units ahead of A, facing it: a location behind A comes out as far behind B's plane.
    struct FCase
    {
        double X;
        FVector Arrival;
        bool bAtTarget;
    };
    const FCase Cases[] = {
        {-20, {20, 0, 0}, true},  // 20 from each portal
        {-10, {30, 0, 0}, true},  // nearer B
        {-30, {10, 0, 0}, false}, // nearer A, although B's side was asked for
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.X);
        // With B facing back at A, a point X comes out at 40 + X: -20 gives 20, -10 gives 30 and
        // -30 gives 10. That last arrival is 10 units from A but 30 from B, so the crate has gone
        // through and still counts as being on A's side.
        FCrossing S(FVector(40, 0, 0), 180);
        AActor* Crate = S.Crate(FVector(300, 0, 0));
        S.PlayTracking(FVector(10, 0, 0));
        Crate->SetActorLocation(FVector(C.X, 0, 0));
        EXPECT_TRUE(NearlyEqual(Crate->GetActorLocation(), C.Arrival, 1e-9));
        EXPECT_EQ(S.Traveller->AtTargetPortal, C.bAtTarget);
        EXPECT_EQ(S.Events.Num(), 2) << "the switch ran and reported either way";
    }
}

TEST(CrossingScenarioTest, ASimulatedProxyThatOverlapsNoPortalGetsItsTwinPlacedAndHidden)
{
    for (const ENetRole Role : {ROLE_Authority, ROLE_SimulatedProxy})
    {
        SCOPED_TRACE(int(Role));
        FCrossing S;
        AActor* Crate = S.Crate(FVector(300, 0, 0));
        S.PlayTracking(FVector(10, 10, 0));
        // Changed only after tracking has begun, so both roles enter the portal identically and
        // differ only in the moves below.
        Crate->SetRole(Role);

        // In front of A, out of its box. The move's transform update comes before its overlap update,
        // so the second move is the first that finds no portal overlapped.
        Crate->SetActorLocation(FVector(300, 0, 0));
        Crate->SetActorLocation(FVector(310, 0, 0));
        // The twin is placed for either role, at (1000 + 0, -310, 0); only its visibility depends
        // on the role.
        EXPECT_TRUE(NearlyEqual(S.Traveller->PortalTwin->GetComponentLocation(), FVector(1000, -310, 0)));
        EXPECT_EQ(S.Traveller->PortalTwin->IsVisible(), Role != ROLE_SimulatedProxy);

        Crate->SetActorLocation(FVector(10, 0, 0));
        // Two moves again, for the same reason: the overlap gained by the first is seen by the
        // second.
        Crate->SetActorLocation(FVector(12, 0, 0));
        EXPECT_TRUE(S.Traveller->PortalTwin->IsVisible()) << "shown again while it overlaps a portal";
    }
}
