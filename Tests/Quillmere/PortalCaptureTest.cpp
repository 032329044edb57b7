// The portal's view capture: binding the local camera, the one-time set-up, the facing test, the
// cover fade, the throttled capture requests with clip plane, field of view and projection, and the
// World Partition streaming sources of a pair.
#include "Camera/PlayerCameraManager.h"
#include "Components/BoxComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/TextureRenderTarget2D.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "PortalWorld.h"
#include "QM_PortalCameraManagerComponent.h"
#include "WorldPartition/WorldPartition.h"
#include "WorldPartition/WorldPartitionStreamingSourceComponent.h"

#include <cmath>
#include <string>

namespace
{
// View() takes this height off the requested camera position and the constructor sets it as the
// character's BaseEyeHeight, so the two cancel and the camera lands where the test asked. Asking
// for (800, 0, 500) puts the character at (800, 0, 0).
constexpr double EyeHeight = 500.0; // keeps the character well below every entrance box

// A playing standalone world with player 0 and portal A (at X 1000, facing the origin) whose target B
// lies far away; both targets are set as in the editor. The camera is steered by View().
struct FCaptureWorld
{
    FPortalWorld W;
    AQM_PortalActor* A = nullptr;
    AQM_PortalActor* B = nullptr;
    APlayerController* Controller = nullptr;
    ACharacter* Player = nullptr;

    // Builds in a fixed order: partition, portals, pairing and streaming sources come before
    // BeginPlay, so the set-up on the first tick finds them all in place. The camera component is
    // added last because it hangs on player 0's camera manager. No tick runs here, so each test
    // decides what the set-up tick sees.
    explicit FCaptureWorld(bool bWithCameraComponent = true, bool bPartitioned = false,
                           bool bSourceOnA = false, bool bSourceOnB = false)
    {
        if (bPartitioned)
            UWorldPartition::CreateForWorld(W.World);
        A = W.Portal(FVector(1000.0, 0.0, EyeHeight), 180.0);
        B = W.Portal(FVector(0.0, 6000.0, 300.0), 90.0);
        FPortalWorld::Pair(A, B);
        if (bSourceOnA)
            A->AddComponentByClass(UWorldPartitionStreamingSourceComponent::StaticClass(), false,
                                   FTransform::Identity, false);
        if (bSourceOnB)
            B->AddComponentByClass(UWorldPartitionStreamingSourceComponent::StaticClass(), false,
                                   FTransform::Identity, false);
        // The player is created before play begins because a portal does not set itself up while
        // there is no player character. With the player present, the first tick of a test is the
        // set-up tick.
        Controller = UGameplayStatics::CreatePlayer(W.World, 0, true);
        W.BeginPlay();
        Player = UGameplayStatics::GetPlayerCharacter(W.World, 0);
        Player->BaseEyeHeight = float(EyeHeight);
        if (bWithCameraComponent)
            AddCameraComponent();
    }

    // Kept apart from the constructor so that a test can run without the component first and add
    // it later.
    void AddCameraComponent()
    {
        CameraManager()->AddComponentByClass(UQM_PortalCameraManagerComponent::StaticClass(), false,
                                             FTransform::Identity, false);
    }
    APlayerCameraManager* CameraManager() const
    {
        return UGameplayStatics::GetPlayerCameraManager(W.World, 0);
    }

    /** Puts the camera at Location looking along Yaw from the next tick on. */
    void View(const FVector& Location, double Yaw)
    {
        // Only the character and the control rotation change here. The camera itself follows in
        // the next tick, so a check made straight after this call would still see the old view.
        Player->SetActorLocation(Location - FVector(0.0, 0.0, EyeHeight));
        Controller->SetControlRotation(FRotator(0.0, Yaw, 0.0));
    }
    /** The camera at Distance in front of A, looking at it. */
    void ViewAFrom(double Distance) { View(FVector(1000.0 - Distance, 0.0, EyeHeight), 0.0); }

    // Returns -1 while the capture component has no render target, which tells "not set up yet"
    // from 0, "set up but nothing captured".
    int32 Captures() const
    {
        const UTextureRenderTarget2D* Target = A->SceneCaptureComponent->TextureTarget;
        return Target ? Target->CaptureCount : -1;
    }
    // Reads the value the material really holds. It can differ from the actor's CoverOpacity,
    // which may be 0 while the material still shows its start value of 1. The instance must exist,
    // so tick once for the set-up before calling this.
    float CoverParameter() const
    {
        return A->CoverMaterialInstance->GetScalarParameterValue(FName("Opacity"));
    }
};

// Puts "qmp.UseLocalProjectionData" back to its default when a test leaves.
struct FProjectionDataGuard
{
    // A console variable outlives the test's world. Restoring it in a destructor also covers a
    // failed ASSERT, which returns from the test early.
    ~FProjectionDataGuard() { IConsoleManager::Get().ProcessConsoleLine("qmp.UseLocalProjectionData 1"); }
};

// Computes the player's projection at the moment of the call, from the field of view then in
// force. A test that needs the matrix of an earlier field of view must keep the result before
// changing it. The -1 asks for the ordinary view, not one of a stereo pair.
FMatrix PlayerProjection(UWorld* World)
{
    ULocalPlayer* Player = UGameplayStatics::GetLocalPlayer(World, 0);
    FSceneViewProjectionData Data;
    EXPECT_TRUE(Player->GetProjectionData(Player->ViewportClient->GetGameViewport(), Data, -1));
    return Data.ProjectionMatrix;
}
} // namespace

// Follows the chain over several ticks: the first one sets up, the second captures with clip
// plane, field of view and projection. After that the console variable and invalid fields of view
// show which of the copied values are kept.
TEST(PortalCaptureTest, AFacedPortalCapturesThroughItsTargetWithTheCamerasView)
{
    FProjectionDataGuard Guard;
    FCaptureWorld C;
    C.ViewAFrom(200.0);
    C.CameraManager()->SetFOV(75.0f);
    C.W.Tick(); // set-up
    ASSERT_TRUE(C.A->bRenderingInitialised);
    EXPECT_EQ(C.Captures(), 0) << "the set-up tick does nothing else";
    C.W.Tick();
    ASSERT_EQ(C.Captures(), 1);
    EXPECT_TRUE(C.A->StartCapture);
    EXPECT_TRUE(C.A->PortalMeshComponent->IsVisible());

    // A reference into the render target, not a copy, so everything read from it is checked before
    // the next capture is requested.
    const FRenderTargetCapture& Shot = C.A->SceneCaptureComponent->TextureTarget->LastCapture;
    EXPECT_EQ(Shot.CaptureComponent.Get(), C.A->SceneCaptureComponent.Get());
    EXPECT_TRUE(Shot.bClipPlaneEnabled);
    const FVector TargetForward = C.B->GetActorForwardVector();
    // The clip plane lies 2 units behind the target along its forward direction. B stands at (0,
    // 6000, 300) with yaw 90, so the plane passes through (0, 5998, 300) and faces +Y.
    EXPECT_TRUE(NearlyEqual(Shot.ClipPlaneBase, C.B->GetActorLocation() - 2.0 * TargetForward));
    EXPECT_TRUE(NearlyEqual(Shot.ClipPlaneNormal, TargetForward));
    EXPECT_FLOAT_EQ(Shot.FOVAngle, 75.0f);
    const FMatrix Projection75 = PlayerProjection(C.W.World);
    EXPECT_TRUE(Shot.bUsedCustomProjection);
    EXPECT_TRUE(Shot.ProjectionMatrix.Equals(Projection75, 1e-9));

    // Without local projection data the last copied matrix stays in use; the field of view still follows.
    IConsoleManager::Get().ProcessConsoleLine("qmp.UseLocalProjectionData 0");
    C.CameraManager()->SetFOV(60.0f);
    C.W.Tick();
    ASSERT_EQ(C.Captures(), 2);
    EXPECT_FLOAT_EQ(C.A->SceneCaptureComponent->FOVAngle, 60.0f);
    EXPECT_TRUE(C.A->SceneCaptureComponent->bUseCustomProjectionMatrix);
    EXPECT_TRUE(C.A->SceneCaptureComponent->CustomProjectionMatrix.Equals(Projection75, 1e-9));
    // Proves that the player's own projection has moved on with the 60 degree view. Without this,
    // the equality above would also hold if nothing had changed.
    EXPECT_FALSE(PlayerProjection(C.W.World).Equals(Projection75, 1e-6));

    // A field of view of 0 or less copies neither field of view nor projection.
    IConsoleManager::Get().ProcessConsoleLine("qmp.UseLocalProjectionData 1");
    // SetFOV() locks the camera manager's field of view, and a locked value wins over the cached
    // one. It has to be unlocked before the values written to the cache below can count.
    C.CameraManager()->UnlockFOV();
    for (float FOV : {0.0f, -10.0f})
    {
        C.CameraManager()->CameraCachePrivate.POV.FOV = FOV;
        // Called directly because a world tick would refresh the camera cache and overwrite the
        // value just written. The expected results are the last ones copied: 60 for the field of
        // view and the matrix taken at 75.
        C.A->UpdatePortalCapture();
        EXPECT_FLOAT_EQ(C.A->SceneCaptureComponent->FOVAngle, 60.0f) << FOV;
        EXPECT_TRUE(C.A->SceneCaptureComponent->CustomProjectionMatrix.Equals(Projection75, 1e-9)) << FOV;
    }
}

// Two separate conditions hold a capture back: the facing test and whether the portal was rendered
// lately. Each block lets one of them fail. Four ticks leave several after the set-up tick in
// which a capture could have happened.
TEST(PortalCaptureTest, NoCaptureWhileNotFacedOrNotRecentlyRendered)
{
    {
        FCaptureWorld C;
        C.View(FVector(800.0, 0.0, EyeHeight), 180.0); // in front, looking away
        C.W.Tick(4);
        EXPECT_FALSE(C.A->StartCapture);
        EXPECT_FALSE(C.A->PortalMeshComponent->IsVisible());
        EXPECT_EQ(C.Captures(), 0);
    }
    {
        FCaptureWorld C;
        // At yaw 90 the dot of portal forward and camera forward is 0, which the facing test
        // accepts, yet the portal lies at a right angle to the line of sight. StartCapture is
        // therefore true while no capture is requested.
        C.View(FVector(800.0, 0.0, EyeHeight), 90.0); // faced (side-on) but outside the view
        C.W.Tick(4);
        EXPECT_TRUE(C.A->StartCapture);
        EXPECT_FALSE(C.A->WasRecentlyRendered(0.1f));
        EXPECT_EQ(C.Captures(), 0);
    }
}

TEST(PortalCaptureTest, TheEntranceBoxIsNeitherSeenNorCaptured)
{
    {
        // Content hides everything visible of A: its entrance box alone does not count as seen.
        FCaptureWorld C;
        // Mesh, cover and border are all hidden, which leaves the entrance box as the one part
        // that could still mark the actor as rendered. Facing does not depend on visibility, so
        // StartCapture still becomes true.
        for (UPrimitiveComponent* Part : {static_cast<UPrimitiveComponent*>(C.A->PortalMeshComponent),
                                          static_cast<UPrimitiveComponent*>(C.A->PortalCoverComponent),
                                          static_cast<UPrimitiveComponent*>(C.A->PortalBorderComponent)})
            Part->SetHiddenInGame(true);
        C.ViewAFrom(200.0);
        C.W.Tick(4);
        EXPECT_TRUE(C.A->StartCapture);
        EXPECT_FALSE(C.A->WasRecentlyRendered(0.1f));
        EXPECT_EQ(C.Captures(), 0);
    }
    {
        FCaptureWorld C;
        C.ViewAFrom(200.0);
        C.W.Tick(2);
        ASSERT_EQ(C.Captures(), 1);
        const FRenderTargetCapture& Shot = C.A->SceneCaptureComponent->TextureTarget->LastCapture;
        // Shows that the capture really drew parts of the target, so that the missing entrance box
        // in the next check means something.
        EXPECT_TRUE(Shot.WasDrawn(C.B->PortalBorderComponent.Get()))
            << "the target's frame stands in the view";
        EXPECT_FALSE(Shot.WasDrawn(C.B->EntranceBoxComponent.Get()));
        EXPECT_FALSE(C.A->EntranceBoxComponent->WasRecentlyRendered(0.1f));
    }
}

TEST(PortalCaptureTest, FacingNeedsTheCameraNearInFrontAndLookingTowardsThePortal)
{
    // A faces -X; the camera forward at yaw Y gives dot(portal forward, camera forward) = -cos(Y).
    const auto YawForDot = [](double Dot) { return std::acos(-Dot) * 180.0 / UE_DOUBLE_PI; };
    // One camera placement and the expected answer. The angle limit is inclusive (a dot of 0.45
    // still faces, 0.4501 does not), while the distance limit is exclusive.
    struct FCase
    {
        const char* What;
        FVector Camera;
        double Yaw;
        bool bFaces;
    };
    // A stands at X 1000 and the capture distance is 1500, so a camera at X -499.9 is 1499.9 away
    // and passes, and one at -500 is exactly 1500 away and fails. In the last case the camera is
    // 40 behind the plane and looks away with a dot of 1, yet still passes: being that close
    // overrides both the side and the direction.
    const FCase Cases[] = {
        {"head-on", {800.0, 0.0, EyeHeight}, 0.0, true},
        {"dot 0.45", {800.0, 0.0, EyeHeight}, YawForDot(0.45), true},
        {"dot 0.4501", {800.0, 0.0, EyeHeight}, YawForDot(0.4501), false},
        {"just inside the distance", {-499.9, 0.0, EyeHeight}, 0.0, true},
        {"exactly the distance", {-500.0, 0.0, EyeHeight}, 0.0, false},
        {"behind the plane", {1300.0, 0.0, EyeHeight}, 0.0, false},
        {"behind, sphere touching, looking away", {1040.0, 0.0, EyeHeight}, 180.0, true},
    };
    // One world serves all cases in turn, so an answer must come from the current camera and not
    // linger from the case before.
    FCaptureWorld C;
    for (const FCase& Case : Cases)
    {
        C.View(Case.Camera, Case.Yaw);
        C.W.Tick();
        EXPECT_EQ(C.A->IsViewerFacingPortal(), Case.bFaces) << Case.What;
    }
    C.View(FVector(-500.0, 0.0, EyeHeight), 0.0);
    C.W.Tick();
    EXPECT_EQ(C.A->CoverOpacity, 1.0f) << "a camera at the capture distance gets an opaque cover";
}

// Checks the waiting time on both sides of the band limits. A limit belongs to the slower band:
// 299.9 means no wait, while 300 already waits 0.005 s.
TEST(PortalCaptureTest, CaptureIntervalGrowsWithTheViewersDistance)
{
    struct FCase
    {
        double Distance;
        double Interval; // negative: no wait at all
    };
    const FCase Cases[] = {{299.9, -1.0},    {300.0, 0.005},   {699.9, 0.005},  {700.0, 0.01},
                           {1000.0, 0.0125}, {1499.9, 0.0125}, {1500.0, 0.015}, {2000.0, 0.08}};
    FCaptureWorld C;
    // Finishes the set-up and moves the world clock away from 0, so that the plain 0 expected for
    // "no wait" cannot be mistaken for a current time.
    C.W.Tick(10);
    for (const FCase& Case : Cases)
    {
        C.ViewAFrom(Case.Distance);
        C.W.Tick();
        // A start value that matches no expected result, so the check fails if
        // ComputeNextCaptureTime() leaves the field alone.
        C.A->NextCaptureTime = -1.0f;
        C.A->ComputeNextCaptureTime();
        // The interval is narrowed to float before the sum and the sum is narrowed again.
        // EXPECT_EQ compares exactly, so this rounding has to match that of the tested code.
        const float Expected =
            Case.Interval < 0.0 ? 0.0f : float(C.W.World->GetTimeSeconds() + float(Case.Interval));
        EXPECT_EQ(C.A->NextCaptureTime, Expected) << Case.Distance;
    }
}

TEST(PortalCaptureTest, CapturesWaitOutTheirInterval)
{
    FCaptureWorld C;
    // The default capture distance is 1500, and at 2000 the portal would not be faced at all. The
    // limit is raised so that the longest interval can be observed.
    C.A->MaxCaptureUpdateDistance = 5000.0f;
    C.ViewAFrom(2000.0); // 0.08 s between captures, about every fifth frame of 1/60 s
    C.W.Tick(2);
    const int32 First = C.Captures();
    ASSERT_EQ(First, 1);
    C.W.Tick(60);
    // 0.08 s is 4.8 frames of 1/60 s, so a capture falls on every fifth tick and 60 ticks give
    // about 12. One more or less is allowed for where the interval starts and for float rounding.
    EXPECT_GE(C.Captures() - First, 11);
    EXPECT_LE(C.Captures() - First, 13);

    C.ViewAFrom(250.0); // within 300 units: every tick, once the pending interval has passed
    // Six ticks last 0.1 s, longer than the 0.08 s that may still be pending from the far
    // position. Only after that can each tick be expected to capture.
    C.W.Tick(6);
    const int32 Near = C.Captures();
    C.W.Tick(10);
    EXPECT_EQ(C.Captures() - Near, 10);
}

// Walks through the ramp one tick at a time, because the result depends on the previous opacity as
// well as on the distance. At 1000 units the first computed value is 0.5, and the next is 1000 /
// 1500, about 0.667, since the previous value is then no longer below 0.5.
TEST(PortalCaptureTest, CoverOpacityRampsWithDistance)
{
    FCaptureWorld C;
    C.ViewAFrom(1000.0);
    C.W.Tick();
    ASSERT_NE(C.A->CoverMaterialInstance.Get(), nullptr);
    EXPECT_EQ(C.CoverParameter(), 1.0f) << "a new cover instance starts opaque";
    C.W.Tick();
    EXPECT_FLOAT_EQ(C.A->CoverOpacity, 0.5f) << "while the previous value is below 0.5 the cover is clearer";
    EXPECT_FLOAT_EQ(C.CoverParameter(), 0.5f);
    C.W.Tick();
    EXPECT_FLOAT_EQ(C.A->CoverOpacity, 1000.0f / 1500.0f);
    EXPECT_FLOAT_EQ(C.CoverParameter(), 1000.0f / 1500.0f);
    EXPECT_TRUE(C.A->PortalMeshComponent->IsVisible());

    // 1600 is past the limit of 1500, and a single tick is enough for both effects.
    C.ViewAFrom(1600.0); // beyond the capture distance: opaque, and the mesh goes
    C.W.Tick();
    EXPECT_EQ(C.CoverParameter(), 1.0f);
    EXPECT_FALSE(C.A->PortalMeshComponent->IsVisible());
}

// The material is written only when the computed opacity differs from the one last applied.
// CoverOpacity starts at 0 while the new material instance starts at 1, so at 200 units, where 0
// is computed, no write takes place.
TEST(PortalCaptureTest, AFirstCoverOpacityOfZeroWritesNothing)
{
    FCaptureWorld C;
    C.ViewAFrom(200.0);
    C.W.Tick(3);
    EXPECT_EQ(C.A->CoverOpacity, 0.0f);
    EXPECT_EQ(C.CoverParameter(), 1.0f) << "computed 0 equals the applied 0: the cover keeps its start value";
    C.ViewAFrom(1000.0);
    // The previous opacity is 0, below 0.5, so the first value at 1000 units is 0.5 and not 0.667.
    C.W.Tick();
    EXPECT_FLOAT_EQ(C.CoverParameter(), 0.5f) << "written once the value changes";
}

TEST(PortalCaptureTest, UntilACameraComponentExistsNoPortalIsFaced)
{
    FCaptureWorld C(/*bWithCameraComponent*/ false);
    // Without a camera class the player component brings up no camera component either.
    C.W.Hub()->DefaultPortalCameraManagerClass = nullptr;
    C.ViewAFrom(200.0);
    C.W.Tick(5);
    // Set-up needs the player character but not the camera component. Only the facing test, and
    // with it capture and mesh visibility, waits for the component.
    EXPECT_TRUE(C.A->bRenderingInitialised);
    EXPECT_FALSE(C.A->IsViewerFacingPortal());
    EXPECT_FALSE(C.A->StartCapture);
    EXPECT_FALSE(C.A->PortalMeshComponent->IsVisible());
    EXPECT_EQ(C.Captures(), 0);

    C.AddCameraComponent();
    C.W.Tick(2);
    EXPECT_TRUE(C.A->StartCapture);
    EXPECT_GT(C.Captures(), 0);
}

TEST(PortalCaptureTest, AnEditorTargetThatAppearsLaterIsUsedFromTheTickAfterItResolves)
{
    // Built by hand because FCaptureWorld pairs both portals before play begins, and here the
    // target must not exist yet.
    FPortalWorld W;
    AQM_PortalActor* A = W.Portal(FVector(1000.0, 0.0, EyeHeight), 180.0);
    const std::string Path = *A->GetPathName();
    // Keeps A's path up to and including its last dot and puts the new name behind it. The result
    // names an actor in the same level that has yet to be spawned.
    A->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(
        FSoftObjectPath(FString(Path.substr(0, Path.rfind('.') + 1) + "LateExit")));
    APlayerController* Controller = UGameplayStatics::CreatePlayer(W.World, 0, true);
    W.BeginPlay();
    UGameplayStatics::GetPlayerCameraManager(W.World, 0)
        ->AddComponentByClass(UQM_PortalCameraManagerComponent::StaticClass(), false, FTransform::Identity,
                              false);
    ACharacter* Player = UGameplayStatics::GetPlayerCharacter(W.World, 0);
    Player->BaseEyeHeight = float(EyeHeight);
    // With the eye height of 500 the camera is at (800, 0, 500), 200 in front of A and looking at
    // it. The missing target is then the one thing that holds the portal back.
    Player->SetActorLocation(FVector(800.0, 0.0, 0.0));
    Controller->SetControlRotation(FRotator(0.0, 0.0, 0.0));
    W.Tick(3);
    EXPECT_FALSE(A->bRenderingInitialised) << "the target has not appeared yet";
    EXPECT_EQ(A->SceneCaptureComponent->TextureTarget.Get(), nullptr);

    FActorSpawnParameters Params;
    // Must equal the last part of the path built above, since the soft pointer finds the actor by
    // that path. Nobody assigns TargetPortal again.
    Params.Name = FName("LateExit");
    AQM_PortalActor* Late = W.World->SpawnActor<AQM_PortalActor>(AQM_PortalActor::StaticClass(),
                                                                 FTransform(FVector(0, 6000, 0)), Params);
    ASSERT_EQ(A->TargetPortal.Get(), Late);
    W.Tick();
    EXPECT_TRUE(A->bRenderingInitialised);
    const UTextureRenderTarget2D* Target = A->SceneCaptureComponent->TextureTarget;
    ASSERT_NE(Target, nullptr);
    // The tick that resolves the target is spent on set-up, and the first capture follows one tick
    // later.
    EXPECT_EQ(Target->CaptureCount, 0);
    W.Tick();
    EXPECT_EQ(Target->CaptureCount, 1);
}

// A source is switched on only if both portals of the pair have one. In the second round B has
// none, so A's source stays off even while A captures.
TEST(PortalCaptureTest, PairStreamingSourcesFollowTheCapture)
{
    for (const bool bTargetHasSource : {true, false})
    {
        FCaptureWorld C(true, /*bPartitioned*/ true, /*bSourceOnA*/ true, bTargetHasSource);
        UWorldPartitionStreamingSourceComponent* Source =
            C.A->FindComponentByClass<UWorldPartitionStreamingSourceComponent>();
        UWorldPartitionStreamingSourceComponent* TargetSource =
            C.B->FindComponentByClass<UWorldPartitionStreamingSourceComponent>();
        // The sources start out enabled, so finding them disabled two ticks later shows that the
        // set-up switched them off. The camera looks away meanwhile, so that no capture switches
        // them on again.
        ASSERT_TRUE(Source->bStreamingSourceEnabled);
        C.View(FVector(800.0, 0.0, EyeHeight), 180.0);
        C.W.Tick(2);
        EXPECT_EQ(C.A->StreamingSourceComponent.Get(), Source);
        EXPECT_FALSE(Source->bStreamingSourceEnabled) << "disabled at set-up";
        if (TargetSource)
        {
            EXPECT_FALSE(TargetSource->bStreamingSourceEnabled);
        }

        C.ViewAFrom(200.0);
        C.W.Tick();
        ASSERT_TRUE(C.A->StartCapture);
        EXPECT_EQ(Source->bStreamingSourceEnabled, bTargetHasSource) << "enabled as capture starts";
        if (TargetSource)
        {
            EXPECT_TRUE(TargetSource->bStreamingSourceEnabled);
        }

        C.View(FVector(800.0, 0.0, EyeHeight), 180.0);
        C.W.Tick();
        EXPECT_FALSE(C.A->StartCapture);
        EXPECT_FALSE(Source->bStreamingSourceEnabled) << "disabled when the viewer stops facing";
        if (TargetSource)
        {
            EXPECT_FALSE(TargetSource->bStreamingSourceEnabled);
        }
    }
}

// The portals are ticking before any player exists and nothing tells them when one arrives. The
// set-up in the very next tick shows that the search is repeated and not given up after the first
// failure.
TEST(PortalCaptureTest, PortalsLookForThePlayerAgainInEveryFrame)
{
    FPortalWorld W;
    AQM_PortalActor* A = W.Portal(FVector(1000.0, 0.0, EyeHeight), 180.0);
    AQM_PortalActor* B = W.Portal(FVector(0.0, 6000.0, 300.0), 90.0);
    FPortalWorld::Pair(A, B);
    W.BeginPlay();
    W.Tick(2);
    EXPECT_FALSE(A->bRenderingInitialised) << "no player character yet";
    UGameplayStatics::CreatePlayer(W.World, 0, true);
    W.Tick();
    EXPECT_TRUE(A->bRenderingInitialised) << "the player arrived between two frames";
    EXPECT_EQ(A->LocalPlayerCharacter.Get(), UGameplayStatics::GetPlayerCharacter(W.World, 0));
}

// A portal at rest (set up, cover opaque, not capturing, mesh hidden) that the camera is far from
// skips its tick's work; it must still see at once that it, its root or its mesh changed.
TEST(PortalCaptureTest, APortalAtRestNoticesWhatChangesAroundIt)
{
    // Brings the portal to rest: one tick for set-up and two more at 3000 units, twice the capture
    // distance. The camera then stands at X -2000. Its checks make sure that the portal really is
    // at rest before a block changes something.
    const auto AtRest = [](FCaptureWorld& C)
    {
        C.ViewAFrom(3000.0);
        C.W.Tick(3);
        ASSERT_TRUE(C.A->bRenderingInitialised);
        ASSERT_EQ(C.A->CoverOpacity, 1.0f);
        ASSERT_FALSE(C.A->StartCapture);
        ASSERT_FALSE(C.A->PortalMeshComponent->IsVisible());
    };
    const FVector NearCamera(-1800.0, 0.0, EyeHeight); // 200 in front of the camera, facing it
    {
        FCaptureWorld C;
        AtRest(C);
        C.A->SetActorLocation(NearCamera);
        C.W.Tick(2);
        EXPECT_TRUE(C.A->StartCapture) << "the portal moved up to the camera";
        EXPECT_LT(C.A->CoverOpacity, 1.0f);
        EXPECT_GT(C.Captures(), 0);
    }
    {
        FCaptureWorld C;
        AtRest(C);
        USceneComponent* Old = C.A->GetRootComponent();
        auto* Root = Cast<USceneComponent>(
            C.A->AddComponentByClass(USceneComponent::StaticClass(), true, FTransform::Identity, false));
        // The new root was added with manual attachment, so it does not hang on the old one and is
        // placed by itself. It also needs yaw 180, because the root's rotation decides which way
        // the portal faces.
        Root->SetWorldLocationAndRotation(NearCamera, FRotator(0.0, 180.0, 0.0));
        ASSERT_TRUE(C.A->SetRootComponent(Root));
        C.W.Tick();
        EXPECT_TRUE(C.A->StartCapture) << "another root, near the camera";
        // Neither root has moved since the last tick, so watching for a moving component would
        // miss this. The change of root itself has to be noticed.
        C.A->SetRootComponent(Old);
        C.W.Tick();
        EXPECT_FALSE(C.A->StartCapture) << "the first root again, far away";
    }
    {
        FCaptureWorld C;
        AtRest(C);
        // Camera and portal stay where they are, which leaves the mesh's visibility as the only
        // sign that there is work to do.
        C.A->PortalMeshComponent->SetVisibility(true, true);
        C.W.Tick();
        EXPECT_FALSE(C.A->PortalMeshComponent->IsVisible()) << "a mesh shown by others is hidden again";
    }
    {
        // A camera nearer than the capture distance by the least a distance can be: what the facing
        // test lets through, the check of a portal at rest must not rule out.
        FCaptureWorld C;
        AtRest(C);
        // Widened to double so that nextafter() steps by the smallest double. The camera then
        // stands about 2e-13 inside 1500, where a float step would be about 1e-4.
        const double Limit = double(C.A->MaxCaptureUpdateDistance);
        C.ViewAFrom(std::nextafter(Limit, 0.0));
        C.W.Tick(2);
        const double Distance =
            (C.A->LocalCameraComponent.Get()->GetCameraLocation() - C.A->GetActorLocation()).Size();
        // These two checks guard the test itself: the tiny gap must survive the arithmetic of
        // placing character and camera, and the distance must stay within 1.5e-9 of the limit.
        ASSERT_LT(Distance, Limit);
        ASSERT_GT(Distance, Limit * (1.0 - 1e-12));
        EXPECT_TRUE(C.A->StartCapture) << "just inside the capture distance";
    }
    {
        // The root freed while the actor still refers to it: the portal is at the origin from then on,
        // and a camera 600 from there (1,600 from where the root was) clears the cover.
        FCaptureWorld C;
        AtRest(C);
        C.A->GetRootComponent()->MarkAsGarbage();
        C.W.Tick();
        ASSERT_EQ(C.A->GetRootComponent(), nullptr);
        ASSERT_TRUE(C.A->GetActorLocation().IsZero());
        // With the eye height counted, the origin is sqrt(600² + 500²), about 781, from this
        // camera and so inside the capture distance of 1500. The old place is 1600 away, so a
        // portal that still used it would keep its cover opaque.
        C.View(FVector(-600.0, 0.0, EyeHeight), 0.0);
        C.W.Tick(2);
        EXPECT_LT(C.A->CoverOpacity, 1.0f) << "the placement follows a root that was freed";
    }
}
