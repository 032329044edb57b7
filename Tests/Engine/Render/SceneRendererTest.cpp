/*
 * Runs worlds frame by frame and checks which primitives the player's view marks as rendered and
 * which ones scene captures draw into their targets. Tick performs the render step: it stamps what
 * the player sees and carries out queued, every-frame and on-movement captures, while CaptureScene
 * works inside the call. Results are read back through WasRecentlyRendered for the view, and
 * through the target's CaptureCount and LastCapture for captures. LastCapture holds just the
 * latest picture, so it has to be read before the next capture. All tests but the last share the
 * fixture's world and camera.
 */
#include "RenderTestWorld.h"

#include "Components/CapsuleComponent.h"
#include "Components/SphereComponent.h"

#include <cmath>

using namespace QM::RenderTests;

namespace
{
using RenderSceneRendererTest = FRenderWorldTest;

// One box to place: its centre, its half size, and whether the player's view should mark it. What
// labels the row in failure messages.
struct FPlacement
{
    const char* What;
    FVector Location;
    FVector Extent;
    bool bSeen;
};
} // namespace

TEST_F(RenderSceneRendererTest, PlayerViewMarksWhatItSeesAsRecentlyRendered)
{
    // Camera at the origin looking along +X with a 90 degree field of view on a 16:9 viewport.
    PlaceCamera(FVector(0.0, 0.0, 0.0));
    // At distance x the view reaches x to each side and x * 9 / 16 up and down. A box of half size
    // 32 at x = 500 has its far face at 532. At y = 700 its nearest edge is 668, beyond 532, so it
    // is out; at y = 520 the edge is 488, so it overlaps. At z = 400 the lower edge is 368, above
    // 532 * 9 / 16 = 299. The last box ends at x = 6, short of the near plane at 10.
    const FPlacement Placements[] = {
        {"in front", FVector(500, 0, 0), FVector(32), true},
        {"behind", FVector(-500, 0, 0), FVector(32), false},
        {"far away in front: no far plane", FVector(1.0e6, 0, 0), FVector(32), true},
        {"beside, outside the side plane", FVector(500, 700, 0), FVector(32), false},
        {"beside, overlapping the side plane", FVector(500, 520, 0), FVector(32), true},
        {"above, outside the narrower top plane", FVector(500, 0, 400), FVector(32), false},
        {"nearer than the near clip plane", FVector(4, 0, 0), FVector(2), false},
    };
    // Boxes runs parallel to Placements. The checks after the turn use indices 0 and 1 directly,
    // so the first two rows must stay "in front" and "behind".
    TArray<UBoxComponent*> Boxes;
    for (const FPlacement& P : Placements)
        Boxes.Add(SpawnBox(P.Location, P.Extent));
    // Well inside the view, since its lower edge is at z = 68 and the view reaches 281 at x = 500;
    // only the hidden flag can keep it out.
    UBoxComponent* Hidden = SpawnBox(FVector(500, 0, 100));
    Hidden->SetHiddenInGame(true);

    World->Tick(Frame);
    for (int32 I = 0; I < Boxes.Num(); ++I)
    {
        EXPECT_EQ(Boxes[I]->WasRecentlyRendered(0.1f), Placements[I].bSeen) << Placements[I].What;
        // Each box has an actor of its own, so the actor must give the same answer as its single
        // box.
        EXPECT_EQ(Boxes[I]->GetOwner()->WasRecentlyRendered(0.1f), Placements[I].bSeen) << Placements[I].What;
    }
    EXPECT_FALSE(Hidden->WasRecentlyRendered(0.1f)) << "hidden in game";
    EXPECT_FLOAT_EQ(Boxes[0]->LastRenderTime, float(World->TimeSeconds));

    const USceneRenderer* Renderer = USceneRenderer::Find(World);
    ASSERT_NE(Renderer, nullptr);
    EXPECT_EQ(Renderer->GetStats().ViewsRenderedThisFrame, 1) << "one local player, one view";

    // Turned round, the camera sees the box behind it, and the one in front ages out of the tolerance.
    PlaceCamera(FVector(0.0, 0.0, 0.0), FRotator(0.0, 180.0, 0.0));
    // Ten frames of 1/60 s are about 0.167 s since the front box was last stamped: past the 0.1 s
    // tolerance, but within the 1 s one checked below.
    for (int32 Frames = 0; Frames < 10; ++Frames)
        World->Tick(Frame);
    EXPECT_TRUE(Boxes[1]->WasRecentlyRendered(0.1f));
    EXPECT_FALSE(Boxes[0]->WasRecentlyRendered(0.1f));
    EXPECT_TRUE(Boxes[0]->WasRecentlyRendered(1.0f)) << "rendered 10 frames ago";
}

TEST_F(RenderSceneRendererTest, DeferredCaptureRecordsItsViewAtTheNextRenderStepAndSkipsHiddenPrimitives)
{
    UTextureRenderTarget2D* Target = UKismetRenderingLibrary::CreateRenderTarget2D(World, 800, 400);
    USceneCaptureComponent2D* Capture = SpawnCapture(FVector(0, 0, 100), FRotator(0, 90, 0), Target);
    Capture->FOVAngle = 60.0f;
    // The plane at y = 300 keeps what lies towards +Y. A box is cut only when its centre's signed
    // distance plus its half size is negative: at y = 200 that is -100 + 32 = -68, so it goes; at
    // y = 290 it is -10 + 32 = 22, so it stays.
    Capture->bEnableClipPlane = true;
    Capture->ClipPlaneBase = FVector(0, 300, 0);
    Capture->ClipPlaneNormal = FVector(0, 1, 0);

    UBoxComponent* Seen = SpawnBox(FVector(0, 500, 100));
    UBoxComponent* PortalMesh = SpawnBox(FVector(0, 600, 100));
    PortalMesh->SetHiddenInSceneCapture(true);
    UBoxComponent* CutAway = SpawnBox(FVector(0, 200, 100)); // in view, wholly behind the clip plane
    UBoxComponent* Straddling = SpawnBox(FVector(0, 290, 100));
    UBoxComponent* Behind = SpawnBox(FVector(0, -500, 100));
    UBoxComponent* Listed = SpawnBox(FVector(50, 700, 100));
    // This box is in view and beyond the clip plane, so its place on this capture's own hidden
    // list is the one reason to leave it out.
    Capture->HideComponent(Listed);

    Capture->CaptureSceneDeferred();
    Capture->CaptureSceneDeferred(); // asked twice in a frame: captured once
    EXPECT_EQ(Target->CaptureCount, 0) << "deferred: nothing until the render step";
    World->Tick(Frame);

    ASSERT_EQ(Target->CaptureCount, 1);
    // A reference into the target, not a copy: it describes this first picture only until the next
    // capture.
    const FRenderTargetCapture& Shot = Target->LastCapture;
    EXPECT_EQ(Shot.CaptureComponent.Get(), Capture);
    EXPECT_TRUE(Shot.ViewLocation.Equals(FVector(0, 0, 100)));
    EXPECT_TRUE(Shot.ViewRotation.Equals(FRotator(0, 90, 0)));
    EXPECT_FLOAT_EQ(Shot.FOVAngle, 60.0f);
    EXPECT_TRUE(Shot.bClipPlaneEnabled);
    EXPECT_EQ(Shot.ClipPlaneBase, FVector(0, 300, 0));
    EXPECT_EQ(Shot.ClipPlaneNormal, FVector(0, 1, 0));
    EXPECT_FALSE(Shot.bUsedCustomProjection);
    // Perspective from the field of view and the target's 2:1 size: X scale 1/tan(30), Y twice that.
    const double XScale = 1.0 / std::tan(FMath::DegreesToRadians(30.0));
    // With 60 degrees and 800 x 400, X is about 1.732 and Y about 3.464.
    EXPECT_NEAR(Shot.ProjectionMatrix.M[0][0], XScale, 1e-6);
    EXPECT_NEAR(Shot.ProjectionMatrix.M[1][1], XScale * 2.0, 1e-6);
    EXPECT_NEAR(Shot.ProjectionMatrix.M[3][2], USceneRenderer::NearClipPlane, 1e-6) << "reversed Z, near 10";
    EXPECT_DOUBLE_EQ(Shot.WorldTimeSeconds, World->TimeSeconds);
    EXPECT_EQ(Shot.FrameNumber, World->FrameCounter);

    EXPECT_TRUE(Shot.WasDrawn(Seen));
    EXPECT_TRUE(Shot.WasDrawn(Straddling)) << "only primitives wholly behind the plane are cut";
    EXPECT_FALSE(Shot.WasDrawn(PortalMesh)) << "hidden in scene capture";
    EXPECT_FALSE(Shot.WasDrawn(CutAway));
    EXPECT_FALSE(Shot.WasDrawn(Behind));
    EXPECT_FALSE(Shot.WasDrawn(Listed));
    // The player's camera still stands at the origin looking along +X, and this box is off to its
    // side along +Y, so a recent render time could only have come from the capture.
    EXPECT_FALSE(Seen->WasRecentlyRendered(0.1f)) << "captures do not count as the player seeing it";
    EXPECT_EQ(USceneRenderer::Find(World)->GetStats().CapturesExecutedThisFrame, 1);

    // A custom projection is used as given; without a new request nothing is captured again.
    FMatrix Custom = QM::Render::MakePerspectiveProjection(100.0f, 1920.0f, 1080.0f, 10.0f);
    // The matrix is built for 1920 x 1080 although the target is 800 x 400, so the exact
    // comparison below also shows that it is not fitted to the target's shape. FOVAngle stays at
    // 60 and must have no effect.
    Capture->bUseCustomProjectionMatrix = true;
    Capture->CustomProjectionMatrix = Custom;
    World->Tick(Frame);
    EXPECT_EQ(Target->CaptureCount, 1);
    Capture->CaptureSceneDeferred();
    World->Tick(Frame);
    EXPECT_EQ(Target->CaptureCount, 2);
    EXPECT_TRUE(Target->LastCapture.bUsedCustomProjection);
    EXPECT_EQ(Target->LastCapture.ProjectionMatrix, Custom);
}

TEST_F(RenderSceneRendererTest, CollisionShapesAreLeftOutOfGameViewsAndCapturesUntilShown)
{
    UTextureRenderTarget2D* Target = UKismetRenderingLibrary::CreateRenderTarget2D(World, 64, 64);
    USceneCaptureComponent2D* Capture = SpawnCapture(FVector::ZeroVector, FRotator::ZeroRotator, Target);
    PlaceCamera(FVector::ZeroVector);
    TArray<UPrimitiveComponent*> Shapes;
    for (UClass* Class :
         {UBoxComponent::StaticClass(), USphereComponent::StaticClass(), UCapsuleComponent::StaticClass()})
    {
        // The shapes share one spot with the shown box, so position cannot decide the outcome,
        // only the hidden-in-game flag.
        AActor* Actor = World->SpawnActor<AActor>(FVector(500.0, 0.0, 0.0));
        Shapes.Add(
            Cast<UPrimitiveComponent>(Actor->AddComponentByClass(Class, false, FTransform::Identity, false)));
    }
    const UBoxComponent* Shown = SpawnBox(FVector(500.0, 0.0, 0.0)); // asks to be seen

    Capture->CaptureSceneDeferred();
    World->Tick(Frame);
    ASSERT_EQ(Target->CaptureCount, 1);
    EXPECT_TRUE(Shown->WasRecentlyRendered(0.1f));
    EXPECT_TRUE(Target->LastCapture.WasDrawn(Shown));
    for (UPrimitiveComponent* Shape : Shapes)
    {
        const FString What = Shape->GetClass()->GetName();
        EXPECT_TRUE(Shape->GetHiddenInGameFlag()) << *What;
        EXPECT_FALSE(Shape->WasRecentlyRendered(0.1f)) << *What;
        EXPECT_FALSE(Shape->GetOwner()->WasRecentlyRendered(0.1f)) << *What;
        EXPECT_FALSE(Target->LastCapture.WasDrawn(Shape)) << *What;
        // Prepares the second pass, where the same shapes at the same place must appear in both
        // the view and the capture.
        Shape->SetHiddenInGame(false);
    }

    Capture->CaptureSceneDeferred();
    World->Tick(Frame);
    for (UPrimitiveComponent* Shape : Shapes)
    {
        const FString What = Shape->GetClass()->GetName();
        EXPECT_TRUE(Shape->WasRecentlyRendered(0.1f)) << *What;
        EXPECT_TRUE(Target->LastCapture.WasDrawn(Shape)) << *What;
    }
}

TEST_F(RenderSceneRendererTest, VisibilityChangesOfAComponentOrItsTreeShowAtTheNextFrame)
{
    UTextureRenderTarget2D* Target = UKismetRenderingLibrary::CreateRenderTarget2D(World, 64, 64);
    USceneCaptureComponent2D* Capture = SpawnCapture(FVector::ZeroVector, FRotator::ZeroRotator, Target);
    PlaceCamera(FVector::ZeroVector);
    UBoxComponent* Root = SpawnBox(FVector(500.0, 0.0, 0.0));
    auto* Child = Cast<UBoxComponent>(Root->GetOwner()->AddComponentByClass(
        UBoxComponent::StaticClass(), false, FTransform(FVector(0.0, 0.0, 80.0)), false));
    ASSERT_EQ(Child->GetAttachParent(), Root);
    // Renders one frame and expects the same answer from the player's view and the capture. The
    // tolerance of 0.01 s is shorter than a frame of 1/60 s, about 0.0167 s, so a stamp left by
    // the previous step cannot pass for a new one.
    const auto Shows = [&](bool bRoot, bool bChild, const char* Step)
    {
        Capture->CaptureSceneDeferred();
        World->Tick(Frame);
        const FRenderTargetCapture& Shot = Target->LastCapture;
        EXPECT_EQ(Root->WasRecentlyRendered(0.01f), bRoot) << Step;
        EXPECT_EQ(Shot.WasDrawn(Root), bRoot) << Step;
        EXPECT_EQ(Child->WasRecentlyRendered(0.01f), bChild) << Step;
        EXPECT_EQ(Shot.WasDrawn(Child), bChild) << Step;
    };
    Shows(true, false, "a new shape is hidden in game");
    Root->SetHiddenInGame(false, true);
    Shows(true, true, "shown with its parent");
    Child->SetVisibility(false);
    Shows(true, false, "its own flag");
    // The root is already visible here; the call must still reach the child, whose own flag is
    // off.
    Root->SetVisibility(true, true);
    Shows(true, true, "made visible with its parent");
    Root->SetVisibility(false, true);
    Shows(false, false, "the tree made invisible");
    // Visibility is passed down when it is set, not inherited when drawing, so a child can show
    // under an invisible root.
    Child->SetVisibility(true);
    Shows(false, true, "the child alone made visible");
    // Moved while hidden, into another block of the index, and shown there.
    Root->SetHiddenInGame(true);
    // From here the root is held back by the hidden-in-game flag instead of by its visibility.
    // Neither call is passed down, so the child stays shown and moves along with its parent. At x
    // = 9000 both are still straight ahead of the camera.
    Root->SetVisibility(true);
    Root->GetOwner()->SetActorLocation(FVector(9000.0, 0.0, 0.0));
    Shows(false, true, "hidden in game, moved");
    Root->SetHiddenInGame(false);
    Shows(true, true, "shown where it went");

    // Outside a game world, shapes hidden in game are drawn; invisible ones are not.
    UWorld* Editor = UWorld::CreateWorld(EWorldType::Editor, FName("RenderEditorHall"));
    AActor* Actor = Editor->SpawnActor<AActor>(FVector(500.0, 0.0, 0.0));
    auto* Shape = Cast<UBoxComponent>(
        Actor->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
    auto* Gone = Cast<UBoxComponent>(
        Actor->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
    Gone->SetVisibility(false);
    AActor* Viewer = Editor->SpawnActor<AActor>();
    // Registration is deferred so that the target and the every-frame setting are in place first.
    auto* EditorCapture = Cast<USceneCaptureComponent2D>(Viewer->AddComponentByClass(
        USceneCaptureComponent2D::StaticClass(), false, FTransform::Identity, true));
    EditorCapture->bCaptureEveryFrame = false;
    EditorCapture->TextureTarget = UKismetRenderingLibrary::CreateRenderTarget2D(Editor, 64, 64);
    Viewer->FinishAddComponent(EditorCapture, false, FTransform::Identity);
    // Captures at once, so the editor world needs no tick.
    EditorCapture->CaptureScene();
    ASSERT_NE(EditorCapture->TextureTarget.Get(), nullptr);
    EXPECT_TRUE(Shape->GetHiddenInGameFlag());
    EXPECT_TRUE(EditorCapture->TextureTarget->LastCapture.WasDrawn(Shape));
    EXPECT_FALSE(EditorCapture->TextureTarget->LastCapture.WasDrawn(Gone));
    // The fixture destroys only its own world.
    Editor->DestroyWorld();
}

TEST_F(RenderSceneRendererTest, CaptureWithoutTargetDoesNothing)
{
    USceneCaptureComponent2D* Capture = SpawnCapture(FVector::ZeroVector, FRotator::ZeroRotator, nullptr);
    // SpawnCapture turned this off. With it on, the immediate, deferred and every-frame routes are
    // all tried without a target, and the total must stay 0.
    Capture->bCaptureEveryFrame = true;
    Capture->CaptureScene();
    Capture->CaptureSceneDeferred();
    World->Tick(Frame);
    EXPECT_EQ(USceneRenderer::Find(World)->GetStats().CapturesExecutedTotal, 0);

    // Given a target later, the same capture works at once.
    UTextureRenderTarget2D* Target = UKismetRenderingLibrary::CreateRenderTarget2D(World, 64, 64);
    Capture->TextureTarget = Target;
    Capture->bCaptureEveryFrame = false;
    Capture->CaptureScene();
    EXPECT_EQ(Target->CaptureCount, 1) << "CaptureScene does not wait for the render step";
}

TEST_F(RenderSceneRendererTest, EveryFrameAndOnMovementCapturesFollowTheirSettings)
{
    UTextureRenderTarget2D* EveryFrameTarget = UKismetRenderingLibrary::CreateRenderTarget2D(World, 64, 64);
    UTextureRenderTarget2D* MovingTarget = UKismetRenderingLibrary::CreateRenderTarget2D(World, 64, 64);
    USceneCaptureComponent2D* EveryFrame =
        SpawnCapture(FVector::ZeroVector, FRotator::ZeroRotator, EveryFrameTarget);
    USceneCaptureComponent2D* Moving = SpawnCapture(FVector::ZeroVector, FRotator::ZeroRotator, MovingTarget);
    // Both settings are raised only after SpawnCapture has placed the actors, so that placement
    // does not count as the movement the second capture waits for.
    EveryFrame->bCaptureEveryFrame = true;
    Moving->bCaptureOnMovement = true;

    for (int32 Frames = 0; Frames < 3; ++Frames)
        World->Tick(Frame);
    EXPECT_EQ(EveryFrameTarget->CaptureCount, 3);
    EXPECT_EQ(MovingTarget->CaptureCount, 0) << "it has not moved";

    EveryFrame->CaptureSceneDeferred(); // queued and every-frame: still once per frame
    // Moves the component itself rather than its actor; the capture must run in this tick and from
    // the new place.
    Moving->SetWorldLocation(FVector(100, 0, 0));
    World->Tick(Frame);
    EXPECT_EQ(EveryFrameTarget->CaptureCount, 4);
    EXPECT_EQ(MovingTarget->CaptureCount, 1);
    EXPECT_TRUE(MovingTarget->LastCapture.ViewLocation.Equals(FVector(100, 0, 0)));
}

// Uses no fixture, because the fixture asks for a renderer as soon as its world is made. Here the
// client's renderer comes from registering the capture, and the server must end up without one.
TEST(RenderSceneRendererWorldsTest, EachWorldRunsOnlyItsOwnCaptures)
{
    UWorld* Server = UWorld::CreateWorld(EWorldType::Game, FName("RenderServer"));
    UWorld* Client = UWorld::CreateWorld(EWorldType::Game, FName("RenderClient"));
    AActor* Actor = Client->SpawnActor<AActor>();
    USceneCaptureComponent2D* Capture = Cast<USceneCaptureComponent2D>(Actor->AddComponentByClass(
        USceneCaptureComponent2D::StaticClass(), false, FTransform::Identity, false));
    Capture->bCaptureEveryFrame = false;
    Capture->TextureTarget = UKismetRenderingLibrary::CreateRenderTarget2D(Client, 64, 64);
    Capture->CaptureSceneDeferred();

    // The server ticks while the client's request is waiting, and must leave it for the client's
    // own tick.
    Server->Tick(Frame);
    EXPECT_EQ(Capture->TextureTarget->CaptureCount, 0);
    // Find only looks a renderer up, whereas Get would make one and spoil this check.
    EXPECT_EQ(USceneRenderer::Find(Server), nullptr) << "no capture registered there, no renderer made";
    Client->Tick(Frame);
    EXPECT_EQ(Capture->TextureTarget->CaptureCount, 1);
    Server->DestroyWorld();
    Client->DestroyWorld();
}
