// The standalone player walks through portal A (facing the origin) into B (facing +Y) with a trailing
// camera: tracking starts, the character crosses with its velocity and view turned, the camera stays
// behind separated and placed through the pair, joins again with a cut once its sphere passes A's
// plane, and the player leaves once camera and character stand clear in front of B.
#include "GameFramework/CharacterMovementComponent.h"
#include "Quillmere/PlayerWorld.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

TEST(PlayerWalkScenarioTest, WalkingThroughAPairSeparatesTheTrailingCameraUntilItPassesThePlaneItself)
{
    FPlayerWorld P;
    ASSERT_NE(P.Player, nullptr);
    ASSERT_NE(P.Camera, nullptr);
    P.Bind();
    APlayerCameraManager* Manager = P.CameraManager();

    // Walk +X until the character has crossed.
    int32 Frames = 0;
    while (!P.Player->AtTargetPortal && Frames < 120)
    {
        P.Walk(1);
        ++Frames;
        if (!P.Player->TrackedPortal.IsNull())
        {
            EXPECT_TRUE(P.Camera->IsComponentTickEnabled()) << "the camera component ticks while tracking";
        }
    }
    ASSERT_TRUE(P.Player->AtTargetPortal) << "crossed within " << Frames << " frames";
    EXPECT_EQ(P.Player->TrackedPortal.Get(), P.A);
    const FVector Arrived = P.Character->GetActorLocation();
    EXPECT_NEAR(Arrived.X, 0.0, 1e-6);
    EXPECT_GT(Arrived.Y, 5000.0) << "in front of B";
    EXPECT_TRUE(NearlyEqual(P.Character->GetCharacterMovement()->Velocity, FVector(0, 600, 0), 1e-3))
        << "the walking velocity turned with the pair";
    EXPECT_NEAR(P.PC->GetControlRotation().Yaw, 90.0, 1e-6);
    EXPECT_TRUE(P.Camera->bSeparated);
    EXPECT_FALSE(P.Camera->AtTargetPortal) << "the camera stays on A's side";
    EXPECT_EQ(P.Camera->SavedAttachParent.Get(), P.Character->Arm);
    EXPECT_EQ(P.Camera->SavedAttachSocket, USpringArmComponent::SocketName);
    EXPECT_EQ(P.Character->Camera->GetAttachParent(), Manager->GetRootComponent());

    // While the camera trails on A's side, the camera manager stands at the image of the arm's socket.
    int32 Separated = 0;
    while (P.Camera->bSeparated && Separated < 60)
    {
        // The camera component ticks first in the frame: it places the camera at the image of the
        // socket where the last frame left it.
        const int32 EventsBefore = P.Events.Num();
        const FVector Socket = P.Character->Arm->GetSocketLocation(USpringArmComponent::SocketName);
        const FVector Image = P.Player->TransformLocationThroughPortal(P.B, Socket);
        P.Walk(1);
        ++Separated;
        if (!P.Camera->bSeparated)
            break;
        EXPECT_TRUE(NearlyEqual(Manager->GetActorLocation(), Image, 1e-6)) << "frame " << Separated;
        EXPECT_TRUE(NearlyEqual(Manager->GetActorRotation(), FRotator(0, 0, 0), 1e-6));
        EXPECT_LT(Manager->GetActorLocation().X, 1000.0) << "in front of A";
        FVector Location;
        FRotator Rotation;
        float FOV = 0.0f;
        EXPECT_TRUE(P.Camera->BlueprintUpdateCamera(FVector::ZeroVector, FRotator::ZeroRotator, 70.0f,
                                                    Location, Rotation, FOV));
        EXPECT_TRUE(NearlyEqual(Location, Image, 1e-6));
        EXPECT_EQ(FOV, 70.0f);
        EXPECT_EQ(P.Events.Num(), EventsBefore) << "no events while the camera trails";
        EXPECT_FALSE(P.Player->TrackedPortal.IsNull()) << "a separated camera never leaves";
    }
    ASSERT_FALSE(P.Camera->bSeparated) << "joined after " << Separated << " frames";
    EXPECT_TRUE(P.Camera->AtTargetPortal);
    EXPECT_EQ(Manager->GetRootComponent()->GetAttachParent(), P.Character->Arm);
    EXPECT_TRUE(NearlyEqual(Manager->GetActorLocation(),
                            P.Character->Arm->GetSocketLocation(USpringArmComponent::SocketName), 1e-6))
        << "snapped to the real socket behind the character";

    // Walk on until the player leaves; the joined rig follows the arm.
    int32 After = 0;
    while (!P.Player->TrackedPortal.IsNull() && After < 60)
    {
        P.Walk(1);
        ++After;
    }
    EXPECT_TRUE(P.Player->TrackedPortal.IsNull()) << "left after " << After << " frames";
    EXPECT_FALSE(P.Player->AtTargetPortal);
    EXPECT_FALSE(P.Camera->AtTargetPortal);
    EXPECT_FALSE(P.Camera->IsComponentTickEnabled());
    EXPECT_FALSE(P.Player->PortalTwin->IsVisible());
    P.Walk(3);
    EXPECT_TRUE(NearlyEqual(Manager->GetActorLocation(),
                            P.Character->Arm->GetSocketLocation(USpringArmComponent::SocketName), 1e-6));

    EXPECT_THAT(P.Events, ElementsAre("CreatePortalTwin", "OnPreTelelportCallBack", "PreTeleportCallBack",
                                      "OnActivatePortalCallBack separated", "OnActivePortalCallBack target",
                                      "ActivePortalCallBack target", "OnActivatePortalCallBack joined",
                                      "OnTelelportCallBack target twin", "TeleportCallBack target twin cut",
                                      "OnPostTelelportCallBack", "PostTeleportCallBack"));
}
