// The player component: its set-up on player character 0 (skeletal twin, mesh as transform component,
// the camera component with its back-reference), the camera range, overlap and clearance tests that
// decide enter and leave, the side switch's velocity and view, the line of sight through the portal,
// take-over of the camera component and EndPlay while tracking; and walks through the pair that end
// ready again: a pair that comes apart underway, a camera out of range, a respawn, long frames.
#include "Components/BoxComponent.h"
#include "Components/SphereComponent.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "NetPortalGame.h"
#include "PlayerWorld.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{
int32 TagCount(const UActorComponent* Component, FName Tag)
{
    int32 Count = 0;
    for (const FName& Each : Component->ComponentTags)
        Count += Each == Tag ? 1 : 0;
    return Count;
}

/** Tracks A by hand, with the camera manager at CameraAt (its sphere 32 units ahead along +X). */
void TrackA(FPlayerWorld& P, const FVector& CharacterAt, const FVector& CameraAt,
            bool bCharacterAtTarget = false, bool bCameraAtTarget = false)
{
    P.Player->TrackedPortal = TSoftObjectPtr<AQM_PortalActor>(P.A);
    P.Player->AtTargetPortal = bCharacterAtTarget;
    P.Camera->AtTargetPortal = bCameraAtTarget;
    P.Character->SetActorLocation(CharacterAt);
    P.CameraManager()->GetRootComponent()->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    P.CameraManager()->SetActorLocationAndRotation(CameraAt, FRotator(0, 0, 0));
}

/** Ready again, as after a successful leave: nothing tracked, both components idle, the camera joined
 *  and following the arm. */
void ExpectReady(FPlayerWorld& P)
{
    EXPECT_TRUE(P.Player->TrackedPortal.IsNull());
    EXPECT_FALSE(P.Player->AtTargetPortal);
    EXPECT_FALSE(P.Player->IsComponentTickEnabled());
    EXPECT_FALSE(P.Player->PortalTwin->IsVisible());
    EXPECT_FALSE(P.Camera->AtTargetPortal);
    EXPECT_FALSE(P.Camera->IsComponentTickEnabled());
    EXPECT_FALSE(P.Camera->bSeparated);
    P.Walk(1);
    EXPECT_TRUE(NearlyEqual(P.CameraManager()->GetActorLocation(), P.ArmSocket(), 1e-6));
}

AActor* Wall(UWorld* World, const FVector& Location)
{
    AActor* Made = World->SpawnActor(AActor::StaticClass(), nullptr, FActorSpawnParameters());
    auto* Box = Cast<UBoxComponent>(
        Made->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
    Box->SetBoxExtent(FVector(5.0, 500.0, 500.0), false);
    Box->SetCollisionProfileName(FName("BlockAll"), false);
    Made->SetActorLocation(Location);
    return Made;
}
} // namespace

TEST(PlayerComponentTest, BeginPlayMakesASkeletalTwinAndBringsUpTheCameraComponentOnPlayerZero)
{
    FPlayerWorld P;
    ASSERT_NE(P.Player, nullptr);
    EXPECT_EQ(P.Player->GetClass(), RecordingPlayerClass());
    EXPECT_EQ(P.Player->OwnerCharacter.Get(), P.Character);
    EXPECT_EQ(P.Player->OwnerController.Get(), P.PC);
    EXPECT_EQ(P.Player->TransformComponent.Get(), P.Character->GetMesh());
    EXPECT_EQ(P.Player->CapsuleComponent.Get(), P.Character->GetCapsuleComponent());
    EXPECT_EQ(P.Player->MovementComponent.Get(), P.Character->GetCharacterMovement());
    EXPECT_FLOAT_EQ(P.Player->MaxCameraToPlayerRange, 1200.0f);
    EXPECT_FALSE(P.Player->IsComponentTickEnabled());

    // The traveller's static-mesh twin is dropped from the owned components (it stays, hidden, without
    // collision) and a skeletal twin takes its place.
    auto* Twin = Cast<USkeletalMeshComponent>(P.Player->PortalTwin.Get());
    ASSERT_NE(Twin, nullptr);
    EXPECT_FALSE(Twin->IsVisible());
    EXPECT_EQ(Twin->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
    EXPECT_EQ(TagCount(Twin, FName("PortalTwin")), 1);
    EXPECT_EQ(Twin->GetSkeletalMeshAsset(), nullptr) << "the mesh comes at the first enter";
    EXPECT_EQ(P.Character->FindComponentByClass<UStaticMeshComponent>(), nullptr);

    // The camera component of the hub's class, pointing back here.
    ASSERT_NE(P.Camera, nullptr);
    EXPECT_EQ(P.Camera->GetClass(), RecordingCameraClass());
    EXPECT_EQ(P.Player->PortalCameraComponent.Get(), P.Camera);
    EXPECT_EQ(P.Camera->PlayerComponent.Get(), P.Player);
    EXPECT_EQ(P.Camera->CameraOwner.Get(), P.CameraManager());
}

TEST(PlayerComponentTest, CameraInRangeUpToTheLimitInclusiveAndOnlyWithTheSidesAgreeing)
{
    FPlayerWorld P;
    struct FCase
    {
        double Distance;
        bool bCameraAtTarget;
        bool bInRange;
    };
    const FCase Cases[] = {
        {1200.0, false, true}, {1200.001, false, false}, {0.0, true, false}, {1500.0, false, false}};
    for (const FCase& Case : Cases)
    {
        TrackA(P, FVector(0, 0, 100), FVector(-Case.Distance, 0, 100), false, Case.bCameraAtTarget);
        EXPECT_EQ(P.Player->IsCameraInRange(), Case.bInRange) << Case.Distance << " " << Case.bCameraAtTarget;
    }
}

TEST(PlayerComponentTest, EnterWithTheCameraOutOfRangeIsTrackedWithoutTheCameraComponentsTick)
{
    FPlayerWorld P([](FPlayerWorld&) {});
    P.Character->Arm->TargetArmLength = 1500.0f;
    P.Bind();
    P.Walk(48);
    ASSERT_EQ(P.Player->TrackedPortal.Get(), P.A);
    EXPECT_FALSE(P.Camera->IsComponentTickEnabled());
    EXPECT_THAT(P.Events, ElementsAre("CreatePortalTwin", "OnPreTelelportCallBack", "PreTeleportCallBack"));
    // The twin got its look all the same.
    auto* Twin = Cast<USkeletalMeshComponent>(P.Player->PortalTwin.Get());
    EXPECT_EQ(Twin->GetSkeletalMeshAsset(), TestCharacterMeshAsset());
    EXPECT_EQ(Twin->GetLeaderPoseComponent(), P.Character->GetMesh());
}

TEST(PlayerComponentTest, TheCameraSphereInAnEntranceBoxCountsAsOverlappingAndStartsTracking)
{
    FPlayerWorld P;
    // Backing towards A: the camera, 300 units ahead of the character, reaches the box first.
    P.Place(FVector(700, 0, 100), 180.0);
    EXPECT_FALSE(P.Player->CapsuleComponent->IsOverlappingActor(P.A));
    EXPECT_TRUE(P.Camera->CameraSphere->IsOverlappingActor(P.A));
    EXPECT_TRUE(P.Player->IsOverlappingPortal());
    EXPECT_THAT(P.Player->OverlappingPortals, ElementsAre(P.A));
    EXPECT_EQ(P.Player->TrackedPortal.Get(), P.A) << "the camera's overlap entered the player";
    EXPECT_TRUE(P.Camera->IsComponentTickEnabled());
    P.W.Tick(5);
    EXPECT_EQ(P.Player->TrackedPortal.Get(), P.A) << "no leave while the sphere is in the box";
}

TEST(PlayerComponentTest, ClearOfPortalNeedsBothInFrontAndTheSphereInsideTheCaptureDistance)
{
    FPlayerWorld P;
    const double Limit = P.A->MaxCaptureUpdateDistance; // A at x 1000 faces -X
    struct FCase
    {
        const char* Name;
        double CharacterX;
        double SphereX;
        bool bClear;
    };
    const FCase Cases[] = {
        {"both in front", 900.0, 700.0, true},
        {"character on the plane", 1000.0, 800.0, true},
        {"character behind", 1000.01, 800.0, false},
        {"sphere behind", 900.0, 1000.5, false},
        {"sphere at the capture distance", -300.0, 1000.0 - Limit, false},
        {"sphere just inside it", -300.0, 1000.0 - Limit + 0.01, true},
    };
    for (const FCase& Case : Cases)
    {
        TrackA(P, FVector(Case.CharacterX, 0, 100), FVector(Case.SphereX - 32.0, 0, 100));
        EXPECT_EQ(P.Player->IsClearOfPortal(), Case.bClear) << Case.Name;
    }
    // Far from both portals: near while the sides agree, never clear.
    TrackA(P, FVector(-3000, 0, 100), FVector(-3000, 0, 100));
    EXPECT_TRUE(P.Player->IsNearTrackedPortal());
    EXPECT_FALSE(P.Player->IsClearOfPortal());
    // Sides disagreeing: near only strictly inside a capture distance.
    TrackA(P, FVector(1000.0 - Limit, 0, 100), FVector(1000.0 - Limit, 0, 100), true, false);
    EXPECT_FALSE(P.Player->IsNearTrackedPortal());
    P.W.Tick(3);
    EXPECT_FALSE(P.Player->TrackedPortal.IsNull()) << "a separated camera never leaves";
}

TEST(PlayerComponentTest, SideSwitchNeedsACapsuleOverlapAndTurnsVelocityAndViewEvenAtRest)
{
    FPlayerWorld P;
    P.Bind();
    // Not in any box: nothing happens.
    TrackA(P, FVector(500, 0, 100), FVector(200, 0, 100));
    P.Player->SwitchSide(true, P.A);
    EXPECT_FALSE(P.Player->AtTargetPortal);
    EXPECT_FALSE(P.Camera->bSeparated);
    EXPECT_TRUE(P.Events.IsEmpty());

    // The capsule's overlap list still shows A, yet A's box no longer collides: the traveller's switch
    // would refuse, so the camera, velocity and view stay as they are.
    P.Player->TrackedPortal.Reset();
    P.Place(FVector(990, 0, 100), 0.0);
    ASSERT_EQ(P.Player->TrackedPortal.Get(), P.A);
    P.Character->GetCharacterMovement()->Velocity = FVector(600, 0, 0);
    P.A->EntranceBoxComponent->SetCollisionProfileName(FName("NoCollision"), false);
    ASSERT_TRUE(P.Player->CapsuleComponent->IsOverlappingActor(P.A));
    P.Player->SwitchSide(true, P.A);
    EXPECT_FALSE(P.Player->AtTargetPortal);
    EXPECT_FALSE(P.Camera->bSeparated);
    EXPECT_TRUE(NearlyEqual(P.Character->GetCharacterMovement()->Velocity, FVector(600, 0, 0)));
    EXPECT_NEAR(P.PC->GetControlRotation().Yaw, 0.0, 1e-9);
    P.A->EntranceBoxComponent->SetCollisionProfileName(FName("OverlapAllDynamic"), true);

    // Crossing at rest: the velocity stays zero, the view turns.
    P.Character->GetCharacterMovement()->Velocity = FVector::ZeroVector;
    P.Character->SetActorLocation(FVector(1005, 0, 100));
    EXPECT_TRUE(P.Player->AtTargetPortal);
    EXPECT_TRUE(NearlyEqual(P.Character->GetActorLocation(), FVector(0, 5005, 100)));
    EXPECT_TRUE(NearlyEqual(P.Character->GetCharacterMovement()->Velocity, FVector::ZeroVector));
    EXPECT_NEAR(P.PC->GetControlRotation().Yaw, 90.0, 1e-6);
    EXPECT_TRUE(P.Camera->bSeparated);
}

TEST(PlayerComponentTest, LineOfSightReachesTheCharacterThroughThePortalUnlessAWallBlocksEitherLeg)
{
    struct FCase
    {
        const char* Name;
        double WallX; // 0: no wall
        bool bSight;
    };
    const FCase Cases[] = {{"open", 0.0, true},
                           {"wall before the portal", 800.0, false},
                           {"wall between portal and character", 1060.0, false}};
    for (const FCase& Case : Cases)
    {
        FPlayerWorld P;
        if (Case.WallX != 0.0)
            Wall(P.W.World, FVector(Case.WallX, 0, 100));
        TrackA(P, FVector(1100, 0, 100), FVector(600, 0, 100));
        EXPECT_EQ(P.Player->HasLineOfSightThroughPortal(), Case.bSight) << Case.Name;
    }
}

TEST(PlayerComponentTest, ANewPlayerCharacterTakesOverTheCameraComponent)
{
    FPlayerWorld P;
    auto* Next = P.W.World->SpawnActor<AQM_TestPlayerCharacter>(FVector(-500, 0, 100), FRotator(0, 0, 0));
    P.PC->Possess(Next);
    auto* Taker = Cast<UQM_PortalPlayerComponent>(Next->AddComponentByClass(
        UQM_PortalPlayerComponent::StaticClass(), false, FTransform::Identity, false));
    ASSERT_NE(Taker, nullptr);
    EXPECT_EQ(Taker->PortalCameraComponent.Get(), P.Camera);
    EXPECT_EQ(P.Camera->PlayerComponent.Get(), Taker);
    TArray<UQM_PortalCameraManagerComponent*> Cameras;
    P.CameraManager()->GetComponents(Cameras);
    EXPECT_EQ(Cameras.Num(), 1);
}

TEST(PlayerComponentTest, EndPlayWhileTrackingFiresNoLeaveAndDropsTheMeshBinding)
{
    FPlayerWorld P;
    P.Bind();
    P.Place(FVector(990, 0, 100), 0.0);
    ASSERT_EQ(P.Player->TrackedPortal.Get(), P.A);
    P.Events.Empty();
    P.Player->DestroyComponent();
    EXPECT_FALSE(P.Player->TransformUpdatedHandle.IsValid());
    P.Character->SetActorLocation(FVector(1010, 0, 100));
    EXPECT_TRUE(NearlyEqual(P.Character->GetActorLocation(), FVector(1010, 0, 100)))
        << "no crossing any more";
    P.W.Tick(3);
    EXPECT_TRUE(P.Events.IsEmpty());
}

TEST(PlayerComponentTest, APairThatComesApartWhileThePlayerIsInItJoinsTheCameraAndReleasesAsALeaveDoes)
{
    struct FCase
    {
        const char* Name;
        bool bCrossFirst; // the camera is separated when the portal goes
        bool bTrackedGoes;
    };
    const FCase Cases[] = {{"the target goes before the crossing", false, false},
                           {"the tracked portal goes before the crossing", false, true},
                           {"the target goes while the camera is separated", true, false},
                           {"the tracked portal goes while the camera is separated", true, true}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FPlayerWorld P;
        P.Bind();
        ASSERT_TRUE(P.WalkUntil(
            [&] { return Case.bCrossFirst ? P.Player->AtTargetPortal : !P.Player->TrackedPortal.IsNull(); }));
        ASSERT_EQ(P.Camera->bSeparated, Case.bCrossFirst);
        ASSERT_TRUE(P.Camera->IsComponentTickEnabled());
        P.Events.Empty();

        (Case.bTrackedGoes ? P.A : P.B)->Destroy();
        P.W.Tick();
        EXPECT_FALSE(P.Camera->bSeparated) << "nothing could place it any more: joined at once";
        ASSERT_TRUE(P.WalkUntil([&] { return P.Player->TrackedPortal.IsNull(); }));
        ExpectReady(P);
        if (Case.bCrossFirst)
        {
            EXPECT_THAT(P.Events, ElementsAre("OnActivatePortalCallBack joined", "OnPostTelelportCallBack",
                                              "PostTeleportCallBack"));
        }
        else
        {
            EXPECT_THAT(P.Events, ElementsAre("OnPostTelelportCallBack", "PostTeleportCallBack"));
        }
    }
}

TEST(PlayerComponentTest, OnAClientAPairThatComesApartTellsTheServerThatTheCharacterLeft)
{
    FNetPortalGame G;
    ACharacter* Own = G.OwnCharacter(0);
    ACharacter* OnServer = G.ServerCharacter(0);
    UQM_PortalPlayerComponent* Player = G.Player(Own);
    ASSERT_NE(Player, nullptr);
    const auto ExpectServerHears = [&](bool bInPortal)
    {
        EXPECT_EQ(G.Net(OnServer)->bIsInPortal, bInPortal);
        EXPECT_EQ(OnServer->GetCharacterMovement()->bIgnoreClientMovementErrorChecksAndCorrection, bInPortal);
        EXPECT_EQ(OnServer->GetCharacterMovement()->bServerAcceptClientAuthoritativePosition, bInPortal);
    };
    G.Place(0, FVector(700, 0, 100), 0.0);
    G.Tick();
    for (int32 Frames = 0; Player->TrackedPortal.IsNull() && Frames < 60; ++Frames)
        G.Walk(0, 1);
    ASSERT_FALSE(Player->TrackedPortal.IsNull());
    G.Walk(0, 1);
    ExpectServerHears(true);

    // B streams out on the client while its character stands in A's box; it walks on through A's plane.
    FNetPortalGame::Placed<AQM_PortalActor>(G.Client(0), "PortalB")->Destroy();
    for (int32 Frames = 0; !Player->TrackedPortal.IsNull() && Frames < 60; ++Frames)
        G.Walk(0, 1);
    ASSERT_TRUE(Player->TrackedPortal.IsNull());
    G.Tick(2);
    ExpectServerHears(false);
    EXPECT_FALSE(G.Net(Own)->bIsInPortal);
}

TEST(PlayerComponentTest, ACameraOutOfRangeAtTheEntranceGoesThroughOnItsArmAndThePlayerLeavesOnceItIsInRange)
{
    FPlayerWorld P;
    P.Character->Arm->TargetArmLength = 1500.0f;
    P.Bind();
    ASSERT_TRUE(P.WalkUntil([&] { return P.Player->AtTargetPortal; }));
    EXPECT_FALSE(P.Camera->IsComponentTickEnabled()) << "it takes no part in this tracking";
    EXPECT_FALSE(P.Camera->bSeparated);
    EXPECT_TRUE(P.Camera->AtTargetPortal) << "it went through with the character";
    EXPECT_EQ(P.Character->Camera->GetAttachParent(), P.Character->Arm);
    P.Walk(20);
    EXPECT_TRUE(NearlyEqual(P.CameraManager()->GetActorLocation(), P.ArmSocket(), 1e-6));
    EXPECT_FALSE(P.Player->TrackedPortal.IsNull()) << "still out of range";

    P.Character->Arm->TargetArmLength = 300.0f;
    ASSERT_TRUE(P.WalkUntil([&] { return P.Player->TrackedPortal.IsNull(); }));
    ExpectReady(P);
    EXPECT_THAT(P.Events, ElementsAre("CreatePortalTwin", "OnPreTelelportCallBack", "PreTeleportCallBack",
                                      "OnActivePortalCallBack target", "ActivePortalCallBack target",
                                      "OnPostTelelportCallBack", "PostTeleportCallBack"));
}

TEST(PlayerComponentTest, ARespawnedPlayerStartsJoinedWithTheCameraComponentIdleAndTakesItsOwnCamera)
{
    for (const bool bOldGoes : {true, false})
    {
        SCOPED_TRACE(bOldGoes ? "the old character is destroyed" : "the old character stays");
        FPlayerWorld P;
        P.Bind();
        ASSERT_TRUE(P.WalkUntil([&] { return P.Player->AtTargetPortal; }));
        ASSERT_TRUE(P.Camera->bSeparated);
        AQM_TestPlayerCharacter* Old = P.Character;
        auto* Next = P.W.World->SpawnActor<AQM_TestPlayerCharacter>(FVector(500, 0, 100), FRotator(0, 0, 0));
        P.PC->Possess(Next);
        P.PC->SetControlRotation(FRotator(0, 0, 0));
        if (bOldGoes)
            Old->Destroy();
        P.Events.Empty();
        auto* Taker = Cast<UQM_PortalPlayerComponent>(
            Next->AddComponentByClass(RecordingPlayerClass(), false, FTransform::Identity, false));
        ASSERT_NE(Taker, nullptr);
        ASSERT_EQ(P.Camera->PlayerComponent.Get(), Taker);
        P.Player = Taker;
        P.Character = Next;
        EXPECT_FALSE(P.Camera->bSeparated);
        EXPECT_FALSE(P.Camera->IsComponentTickEnabled());
        EXPECT_FALSE(P.Camera->AtTargetPortal);
        EXPECT_THAT(P.Events, ElementsAre("OnActivatePortalCallBack joined"));
        FVector Location;
        FRotator Rotation;
        float FOV = 0.0f;
        EXPECT_FALSE(P.Camera->BlueprintUpdateCamera(FVector(1, 2, 3), FRotator::ZeroRotator, 90.0f, Location,
                                                     Rotation, FOV));
        EXPECT_TRUE(NearlyEqual(Location, FVector(1, 2, 3)));
        P.W.Tick();
        EXPECT_TRUE(NearlyEqual(P.CameraManager()->GetActorLocation(), P.ArmSocket(), 1e-6))
            << "the new character's view";
        if (!bOldGoes)
        {
            EXPECT_EQ(Old->Camera->GetAttachParent(), Old->Arm) << "the old character has its camera back";
        }

        // Its first crossing takes its own camera off its own arm.
        ASSERT_TRUE(P.WalkUntil([&] { return Taker->AtTargetPortal; }));
        EXPECT_TRUE(P.Camera->bSeparated);
        EXPECT_EQ(P.Camera->SavedAttachParent.Get(), Next->Arm);
        EXPECT_EQ(Next->Camera->GetAttachParent(), P.CameraManager()->GetRootComponent());
    }
}

TEST(PlayerComponentTest, AWalkingPlayerCrossesAndIsReleasedAtFramesOfUpToOneSecond)
{
    for (const float Frame : {1.0f / 60.0f, 0.1f, 0.25f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(Frame);
        FPlayerWorld P;
        const int32 Frames = static_cast<int32>(20.0f / Frame); // twenty seconds of walking at most
        ASSERT_TRUE(P.WalkUntil([&] { return P.Player->AtTargetPortal; }, Frames, Frame));
        const FVector Arrived = P.Character->GetActorLocation();
        EXPECT_NEAR(Arrived.X, 0.0, 1e-6) << "out of B, walking on along its facing";
        EXPECT_GT(Arrived.Y, 5000.0);
        EXPECT_TRUE(NearlyEqual(P.Character->GetCharacterMovement()->Velocity, FVector(0, 600, 0), 1e-3));
        ASSERT_TRUE(P.WalkUntil([&] { return P.Player->TrackedPortal.IsNull(); }, Frames, Frame));
        ExpectReady(P);
    }
}

TEST(PlayerComponentTest,
     ACharacterWhoseComponentsBeginPlayBeforeItsPossessionGetsThePlayersBindingsOnPossession)
{
    FPlayerWorld P;
    ASSERT_TRUE(P.WalkUntil([&] { return P.Player->AtTargetPortal; }));
    ASSERT_TRUE(P.Camera->bSeparated);

    // A respawn as a game mode makes it: the old pawn goes, the new one is spawned, and its network
    // component adds the player component in its BeginPlay, before the controller possesses it.
    AQM_TestPlayerCharacter* Old = P.Character;
    P.PC->UnPossess();
    Old->Destroy();
    auto* Next = P.W.World->SpawnActor<AQM_TestPlayerCharacter>(FVector(500, 0, 100), FRotator(0, 0, 0));
    Next->AddComponentByClass(UQM_PortalNetPlayerComponent::StaticClass(), false, FTransform::Identity,
                              false);
    auto* Taker = Next->FindComponentByClass<UQM_PortalPlayerComponent>();
    ASSERT_NE(Taker, nullptr);
    EXPECT_EQ(Taker->PortalCameraComponent, nullptr) << "not the player's character yet";
    P.PC->Possess(Next);
    P.PC->SetControlRotation(FRotator(0, 0, 0));
    EXPECT_EQ(Taker->OwnerController, P.PC);
    EXPECT_EQ(Taker->PortalCameraComponent, P.Camera);
    EXPECT_EQ(P.Camera->PlayerComponent.Get(), Taker);
    EXPECT_FALSE(P.Camera->bSeparated) << "starts joined";
    P.Player = Taker;
    P.Character = Next;

    // It walks through the pair and leaves it as any player does.
    ASSERT_TRUE(P.WalkUntil([&] { return Taker->AtTargetPortal; }));
    EXPECT_TRUE(P.Camera->IsComponentTickEnabled());
    EXPECT_TRUE(P.Camera->bSeparated);
    ASSERT_TRUE(P.WalkUntil([&] { return Taker->TrackedPortal.IsNull(); }));
    ExpectReady(P);
}

TEST(PlayerComponentTest, APlayerBeyondTheCaptureDistanceOfBothPortalsIsReleasedWhateverTheSides)
{
    // Tracking A, left behind it without a crossing, walking on away from it (the camera 300 units
    // behind the character): held while the camera is within A's capture distance.
    for (const auto& [X, bReleased] : {std::pair{2700.0, false}, std::pair{2900.0, true}})
    {
        SCOPED_TRACE(X);
        FPlayerWorld P;
        P.Player->TrackedPortal = TSoftObjectPtr<AQM_PortalActor>(P.A);
        P.Player->SetComponentTickEnabled(true);
        P.Camera->SetComponentTickEnabled(true);
        P.Place(FVector(X, 0, 100), 0.0);
        P.Walk(1);
        EXPECT_EQ(P.Player->TrackedPortal.IsNull(), bReleased);
        if (bReleased)
            ExpectReady(P);
    }
    {
        SCOPED_TRACE("the camera carried off while separated");
        FPlayerWorld P;
        ASSERT_TRUE(P.WalkUntil([&] { return P.Player->AtTargetPortal; }));
        ASSERT_TRUE(P.Camera->bSeparated);
        P.Place(FVector(3000, 9000, 100), 90.0);
        P.Walk(1);
        ExpectReady(P);
    }
    {
        SCOPED_TRACE("within the capture distance of the target: held");
        FPlayerWorld P;
        ASSERT_TRUE(P.WalkUntil([&] { return P.Player->AtTargetPortal; }));
        P.Place(FVector(0, 5000 - 1400, 100), 90.0);
        P.Walk(1);
        EXPECT_FALSE(P.Player->TrackedPortal.IsNull());
    }
}

TEST(PlayerComponentTest, AJoinedCameraShowsTheCharactersSideWhicheverPortalOfThePairIsNearer)
{
    // A pair whose portals stand within reach of each other, as in one hall: A at (1000, 0) facing -X,
    // B at (2200, 0) facing +Y. The player tracks A and stands on B's side, the camera joined 300 units
    // behind the character and nearer A than B.
    struct FCase
    {
        FVector Character;
        double Yaw;
        bool bReleased;
    };
    for (const FCase& Case : {FCase{{700, 300, 100}, 90.0, true},    // in front of A with its camera
                              FCase{{1100, -300, 100}, 0.0, false}}) // behind A: held
    {
        SCOPED_TRACE(Case.Character.ToString());
        FPlayerWorld P([](FPlayerWorld& W) { W.B->SetActorLocation(FVector(2200, 0, 100)); });
        P.Place(Case.Character, Case.Yaw);
        ASSERT_LT(FVector::Dist(P.CameraManager()->GetActorLocation(), P.A->GetActorLocation()),
                  FVector::Dist(P.CameraManager()->GetActorLocation(), P.B->GetActorLocation()));
        P.Player->TrackedPortal = TSoftObjectPtr<AQM_PortalActor>(P.A);
        P.Player->AtTargetPortal = true;
        P.Camera->AtTargetPortal = true;
        P.Player->SetComponentTickEnabled(true);
        P.Camera->SetComponentTickEnabled(true);
        P.W.Tick();
        EXPECT_FALSE(P.Camera->bSeparated);
        EXPECT_EQ(P.Player->TrackedPortal.IsNull(), Case.bReleased);
        if (Case.bReleased)
            ExpectReady(P);
        else
            EXPECT_TRUE(P.Camera->AtTargetPortal) << "the character's side";
    }
}

TEST(PlayerComponentTest, APlayerBehindTheTrackedPortalGoesNotThroughItWhenItWalksIntoThePartnersBox)
{
    // A pair within reach of each other: B at (1300, 700) facing +Y, beside and behind A. The player
    // tracks A and has walked out of A's box behind its plane, 400 units to its side; it then walks
    // into B's entrance box, from behind B.
    FPlayerWorld P([](FPlayerWorld& W) { W.B->SetActorLocation(FVector(1300, 700, 100)); });
    P.Place(FVector(990, 0, 100), 0.0);
    ASSERT_EQ(P.Player->TrackedPortal.Get(), P.A);
    P.Place(FVector(1300, 400, 100), 90.0);
    ASSERT_FALSE(P.Player->AtTargetPortal);
    ASSERT_FALSE(P.Player->CapsuleComponent->IsOverlappingActor(P.A));
    ASSERT_TRUE(P.WalkUntil([&] { return P.Player->CapsuleComponent->IsOverlappingActor(P.B); }, 30));
    P.Walk(3);
    EXPECT_FALSE(P.Player->AtTargetPortal) << "not through A, which it does not touch";
    EXPECT_FALSE(P.Camera->bSeparated);
    const FVector At = P.Character->GetActorLocation();
    EXPECT_NEAR(At.X, 1300.0, 1e-6);
    EXPECT_GT(At.Y, 600.0) << "walked on into B's box";
    EXPECT_EQ(P.Player->TrackedPortal.Get(), P.A);
}
