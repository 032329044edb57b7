/*
 * Checks the projection data a local player builds from its camera, its viewport size and its
 * controller. Known world points are projected by hand and compared with device coordinates worked
 * out from the field of view and aspect ratio. The camera follows the controller only when the
 * world ticks, whereas viewport size and field of view are picked up by the next projection call.
 */
#include "GameplayTestWorld.h"

namespace
{
/** Where a world point lands in normalised device coordinates (x right, y up), and its depth. */
FVector ProjectToDevice(const FSceneViewProjectionData& Data, const FVector& WorldPoint)
{
    // Dividing by W turns clip space into device coordinates. W is zero for a point in the eye's
    // own plane, so callers pass points in front of the camera.
    const FVector4 Clip = Data.ComputeViewProjectionMatrix().TransformFVector4(FVector4(WorldPoint, 1.0));
    return FVector(Clip.X / Clip.W, Clip.Y / Clip.W, Clip.Z / Clip.W);
}
} // namespace

TEST(GameplayLocalPlayerTest, ProjectionTakesTheCameraFOVAndTheViewportsAspectRatio)
{
    FGameplayTestWorld W;
    ULocalPlayer* Player = W.PC->GetLocalPlayer();
    ASSERT_NE(Player, nullptr);
    EXPECT_EQ(Player->GetControllerId(), 0);
    EXPECT_EQ(Player->GetPlayerController(), W.PC);
    ASSERT_NE(Player->ViewportClient.Get(), nullptr);
    FViewport* Viewport = Player->ViewportClient->Viewport;
    ASSERT_NE(Viewport, nullptr);
    EXPECT_EQ(Viewport->GetSizeXY(), FIntPoint(1920, 1080));

    W.PC->SetControlRotation(FRotator(0, 90, 0));
    W.Tick();
    // The eye is read after the tick, once the camera has taken up the new yaw. Nothing ticks in
    // the loop below, so it stays valid for every case.
    const FVector Eye = W.Camera()->GetCameraLocation();

    struct FCase
    {
        FIntPoint Size;
        float FOV;
    };
    for (const FCase& Case :
         {FCase{{1920, 1080}, 90.0f}, FCase{{1000, 1000}, 90.0f}, FCase{{800, 1200}, 60.0f}})
    {
        Viewport->SetSize(Case.Size);
        W.Camera()->SetFOV(Case.FOV);
        FSceneViewProjectionData Data;
        ASSERT_TRUE(Player->GetProjectionData(Viewport, Data));
        // The field of view is horizontal: 90 degrees gives a factor of 1, and 60 degrees about
        // 1.732. The vertical factor is multiplied by the aspect ratio, about 1.778 for 1920x1080.
        const double InvTan = 1.0 / std::tan(FMath::DegreesToRadians(Case.FOV) / 2.0);
        const double Aspect = double(Case.Size.X) / double(Case.Size.Y);
        EXPECT_NEAR(Data.ProjectionMatrix.M[0][0], InvTan, 1e-9) << Case.Size.X << "x" << Case.Size.Y;
        EXPECT_NEAR(Data.ProjectionMatrix.M[1][1], InvTan * Aspect, 1e-9)
            << Case.Size.X << "x" << Case.Size.Y;
        EXPECT_TRUE(Data.ProjectionMatrix.Equals(
            FReversedZPerspectiveMatrix(FMath::DegreesToRadians(Case.FOV) / 2.0, Case.Size.X, Case.Size.Y,
                                        ULocalPlayer::NearClipPlane),
            1e-12));
        EXPECT_TRUE(Data.ViewOrigin.Equals(Eye, 0.0));
        EXPECT_EQ(Data.ViewRectMax, Case.Size);

        // Straight ahead (+Y, the view's yaw) lands in the centre at reversed depth; the near plane at 1.
        const FVector Centre = ProjectToDevice(Data, Eye + FVector(0, 1000, 0));
        EXPECT_NEAR(Centre.X, 0.0, 1e-9);
        EXPECT_NEAR(Centre.Y, 0.0, 1e-9);
        // Reversed depth is the near distance over the distance ahead: 10 / 1000 = 0.01. It nears
        // 0 far away and is 1 on the near plane.
        EXPECT_NEAR(Centre.Z, 10.0 / 1000.0, 1e-9);
        EXPECT_NEAR(ProjectToDevice(Data, Eye + FVector(0, ULocalPlayer::NearClipPlane, 0)).Z, 1.0, 1e-9);
        // The view's right (world -X at yaw 90) goes to +x, the edge of the field of view to x = 1.
        const double HalfWidth = 1000.0 / InvTan;
        // At 90 degrees the edge is 1000 to the side at 1000 ahead; at 60 degrees it is about 577.
        EXPECT_NEAR(ProjectToDevice(Data, Eye + FVector(-HalfWidth, 1000, 0)).X, 1.0, 1e-9);
        EXPECT_NEAR(ProjectToDevice(Data, Eye + FVector(0, 1000, 100)).Y, 100.0 * InvTan * Aspect / 1000.0,
                    1e-9);
    }
}

TEST(GameplayLocalPlayerTest, ProjectionFailsQuietlyWithoutViewportOrControllerAndLetterboxesAConstrainedView)
{
    FGameplayTestWorld W;
    ULocalPlayer* Player = W.PC->GetLocalPlayer();
    FViewport* Viewport = Player->ViewportClient->Viewport;
    FSceneViewProjectionData Data;
    // The marker value shows whether a failed call has touched the output.
    Data.ViewOrigin = FVector(7, 7, 7);

    EXPECT_FALSE(Player->GetProjectionData(nullptr, Data));
    // A viewport of zero width has no usable aspect ratio, so the call must refuse it.
    Viewport->SetSize(FIntPoint(0, 1080));
    EXPECT_FALSE(Player->GetProjectionData(Viewport, Data));
    EXPECT_EQ(Data.ViewOrigin, FVector(7, 7, 7)) << "a failed call writes nothing";
    Viewport->SetSize(FIntPoint(1920, 1080));

    // A 4:3 view constrained in a 16:9 viewport: a centred 1440x1080 rectangle, projected at 4:3.
    AGameplayTestBox* Target = SpawnTestBox(W.World, FVector(0, 0, 0), FVector(10), FName("NoCollision"));
    // The box gets a camera component of its own, so making it the view target brings that
    // camera's aspect constraint into the projection.
    UCameraComponent* Camera = Cast<UCameraComponent>(
        Target->AddComponentByClass(UCameraComponent::StaticClass(), false, FTransform::Identity, false));
    Camera->bConstrainAspectRatio = true;
    Camera->AspectRatio = 4.0f / 3.0f;
    W.PC->SetViewTarget(Target);
    W.Tick();
    ASSERT_TRUE(Player->GetProjectionData(Viewport, Data));
    // The height 1080 * 4 / 3 gives a width of 1440. The remaining 480 is split into bars of 240,
    // so the view runs from 240 to 1680.
    EXPECT_EQ(Data.ViewRectMin, FIntPoint(240, 0));
    EXPECT_EQ(Data.ViewRectMax, FIntPoint(1680, 1080));
    EXPECT_NEAR(Data.ProjectionMatrix.M[1][1] / Data.ProjectionMatrix.M[0][0], 4.0 / 3.0, 1e-9);

    // A local player whose controller is gone has no view.
    ULocalPlayer* Lonely = UGameplayStatics::GetLocalPlayer(W.World, 0);
    ASSERT_EQ(Lonely, Player);
    // The local player outlives its controller and is still queried below; W.PC is not used again.
    W.PC->Destroy();
    W.Tick();
    EXPECT_FALSE(Player->GetProjectionData(Viewport, Data));
}
