// The camera component: the camera side of the tracked pair, separation and joining of the game's
// camera, the view handed to content (natively, by name and from the camera manager's own Blueprint
// camera update), the camera that enters a portal ahead of the character, and the fallbacks without a
// camera manager or without a camera to take.
#include "GameFramework/GameModeBase.h"
#include "PlayerWorld.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

TEST(CameraComponentTest, TheCameraSideTiesToTheTrackedPortal)
{
    FPlayerWorld P;
    P.Player->TrackedPortal = TSoftObjectPtr<AQM_PortalActor>(P.A);
    // Equally far from A (1000, 0) and B (0, 5000): the tracked portal's side.
    const FVector Tie(500.0, 2500.0, 100.0);
    ASSERT_NEAR(FVector::Dist(Tie, P.A->GetActorLocation()), FVector::Dist(Tie, P.B->GetActorLocation()),
                1e-9);
    P.CameraManager()->SetActorLocation(Tie);
    P.Camera->UpdateCameraSide();
    EXPECT_FALSE(P.Camera->AtTargetPortal);
    P.CameraManager()->SetActorLocation(Tie + FVector(0, 1, 0));
    P.Camera->UpdateCameraSide();
    EXPECT_TRUE(P.Camera->AtTargetPortal);
}

TEST(CameraComponentTest, SeparatingTakesTheCameraOnceAndJoiningHangsTheRootOnItsCarrier)
{
    FPlayerWorld P;
    P.Bind();
    APlayerCameraManager* Manager = P.CameraManager();
    USceneComponent* Root = Manager->GetRootComponent();
    P.Camera->SetSeparated(true);
    EXPECT_TRUE(P.Camera->bSeparated);
    EXPECT_EQ(P.Camera->CameraComponent.Get(), P.Character->Camera) << "found on the view target";
    EXPECT_EQ(P.Character->Camera->GetAttachParent(), Root);
    EXPECT_EQ(P.Camera->SavedAttachParent.Get(), P.Character->Arm);

    P.Camera->SetSeparated(false);
    EXPECT_EQ(Root->GetAttachParent(), P.Character->Arm);
    EXPECT_EQ(Root->GetAttachSocketName(), USpringArmComponent::SocketName);
    P.Camera->SetSeparated(false);
    P.Camera->SetSeparated(true);
    EXPECT_EQ(Root->GetAttachParent(), nullptr) << "separating again frees the root";
    EXPECT_EQ(P.Character->Camera->GetAttachParent(), Root) << "the camera stays on the root";
    EXPECT_THAT(P.Events,
                ElementsAre("OnActivatePortalCallBack separated", "OnActivatePortalCallBack joined",
                            "OnActivatePortalCallBack joined", "OnActivatePortalCallBack separated"));

    // Joined, walking carries the rig along the arm.
    P.Camera->SetSeparated(false);
    P.W.Tick();
    P.PC->SetControlRotation(FRotator(0, 90, 0));
    P.W.Tick();
    EXPECT_TRUE(
        NearlyEqual(Manager->GetActorLocation(), P.Character->GetActorLocation() + FVector(0, -300, 0)));
}

TEST(CameraComponentTest, WithoutACameraToTakeSeparationStillCountsAndTheViewIsZero)
{
    FPlayerWorld P;
    P.Bind();
    P.Character->Camera->Deactivate();
    P.Camera->SetSeparated(true);
    EXPECT_TRUE(P.Camera->bSeparated);
    EXPECT_EQ(P.Camera->SavedAttachParent.Get(), nullptr);
    EXPECT_THAT(P.Events, ElementsAre("OnActivatePortalCallBack separated"));
    FVector Location(1, 2, 3);
    FRotator Rotation(4, 5, 6);
    float FOV = 0.0f;
    EXPECT_TRUE(
        P.Camera->BlueprintUpdateCamera(FVector(7, 7, 7), FRotator(8, 8, 8), 80.0f, Location, Rotation, FOV));
    EXPECT_TRUE(NearlyEqual(Location, FVector::ZeroVector));
    EXPECT_TRUE(NearlyEqual(Rotation, FRotator::ZeroRotator));
    EXPECT_EQ(FOV, 80.0f);
    EXPECT_EQ(FindActiveCameraComponent(nullptr), nullptr);
    EXPECT_EQ(FindActiveCameraComponent(P.Character), nullptr) << "its only camera is inactive";
}

TEST(CameraComponentTest, WithoutACameraManagerTheQueriesAnswerDefaultsAndSeparationOnlyBroadcasts)
{
    FPlayerWorld P;
    AActor* Holder = P.W.World->SpawnActor(AActor::StaticClass(), nullptr, FActorSpawnParameters());
    Holder->SetRootComponent(Cast<USceneComponent>(
        Holder->AddComponentByClass(USceneComponent::StaticClass(), true, FTransform::Identity, false)));
    Holder->SetActorLocation(FVector(10, 20, 30));
    auto* Loose = Cast<UQM_PortalCameraManagerComponent>(
        Holder->AddComponentByClass(RecordingCameraClass(), false, FTransform::Identity, false));
    Loose->OnActivatePortalCallBack.__Internal_AddDynamic(Loose, FName("HeardActivate"));
    EXPECT_EQ(Loose->CameraOwner.Get(), nullptr);
    EXPECT_TRUE(NearlyEqual(Loose->GetCameraLocation(), FVector::ZeroVector));
    EXPECT_TRUE(NearlyEqual(Loose->GetCameraForwardVector(), FVector::ZeroVector));
    EXPECT_FLOAT_EQ(Loose->GetCameraFOV(), 90.0f);
    Loose->SetSeparated(true);
    EXPECT_FALSE(Loose->bSeparated);
    EXPECT_THAT(P.Events, ElementsAre("OnActivatePortalCallBack separated"));
}

TEST(CameraComponentTest, BlueprintUpdateCameraIsReflectedAndServesTheCameraManagersOwnCameraUpdate)
{
    // Content's camera manager asks the portal camera for the view in its Blueprint camera update.
    UClass* ManagerClass = UClass::CreateContentClass(
        "/Game/Tests/BP_PortalCameraManager.BP_PortalCameraManager_C", APlayerCameraManager::StaticClass());
    ManagerClass->ImplementEvent<bool(AActor*, FVector&, FRotator&, float&)>(
        "BlueprintUpdateCamera",
        [](UObject* Self, AActor*, FVector& Location, FRotator& Rotation, float& FOV) -> bool
        {
            auto* Portal =
                static_cast<AActor*>(Self)->FindComponentByClass<UQM_PortalCameraManagerComponent>();
            if (!Portal)
                return false;
            UFunction* Function = Portal->FindFunction(FName("BlueprintUpdateCamera"));
            TParamBlock<bool(FVector, FRotator, float, FVector&, FRotator&, float&)> Params{
                Location, Rotation, FOV, FVector::ZeroVector, FRotator::ZeroRotator, 0.0f, {}};
            Portal->ProcessEvent(Function, &Params);
            Location = std::get<3>(Params);
            Rotation = std::get<4>(Params);
            FOV = std::get<5>(Params);
            return std::get<6>(Params).Value;
        });
    UClass* ControllerClass = UClass::CreateContentClass(
        "/Game/Tests/BP_PortalController.BP_PortalController_C", APlayerController::StaticClass());
    ControllerClass->SetDefaultValue<TSubclassOf<APlayerCameraManager>>(FName("PlayerCameraManagerClass"),
                                                                        ManagerClass);
    FPlayerWorld P([ControllerClass](FPlayerWorld& Setup)
                   { AGameModeBase::FindOrSpawn(Setup.W.World)->PlayerControllerClass = ControllerClass; });
    ASSERT_EQ(P.CameraManager()->GetClass(), ManagerClass);
    UFunction* Function = P.Camera->FindFunction(FName("BlueprintUpdateCamera"));
    ASSERT_NE(Function, nullptr);
    EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable | FUNC_Native));

    // Joined: the camera manager keeps its own view.
    P.W.Tick();
    const FVector Joined = P.Character->GetActorLocation() + FVector(-300, 0, 0);
    EXPECT_TRUE(NearlyEqual(P.CameraManager()->GetCameraLocation(), Joined));

    // Separated: it shows the stored separated view.
    P.Camera->bSeparated = true;
    P.Camera->CameraLocation = FVector(123, 456, 789);
    P.Camera->CameraRotation = FRotator(0, 45, 0);
    P.W.Tick();
    EXPECT_TRUE(NearlyEqual(P.CameraManager()->GetCameraLocation(), FVector(123, 456, 789)));
    EXPECT_TRUE(NearlyEqual(P.CameraManager()->GetCameraRotation(), FRotator(0, 45, 0)));
}

TEST(CameraComponentTest, ACameraThatEntersAheadOfTheCharacterGoesThroughAloneAndJoinsWhenTheCharacterCrosses)
{
    FPlayerWorld P;
    P.Bind();
    // Walking backwards towards A: the view looks along -X, the camera trails 300 units along +X.
    P.Place(FVector(600, 0, 100), 180.0);
    int32 Frames = 0;
    while (!P.Camera->bSeparated && Frames < 60)
    {
        P.Character->AddMovementInput(FVector(1, 0, 0));
        P.W.Tick();
        ++Frames;
    }
    ASSERT_TRUE(P.Camera->bSeparated);
    EXPECT_EQ(P.Player->TrackedPortal.Get(), P.A) << "the camera sphere started the tracking";
    EXPECT_FALSE(P.Player->AtTargetPortal);
    EXPECT_TRUE(P.Camera->AtTargetPortal) << "moved through the pair in the same tick";
    EXPECT_GT(P.CameraManager()->GetActorLocation().Y, 5000.0);
    EXPECT_THAT(P.Events, ElementsAre("CreatePortalTwin", "OnPreTelelportCallBack", "PreTeleportCallBack",
                                      "OnActivatePortalCallBack separated", "OnTelelportCallBack target twin",
                                      "TeleportCallBack target twin cut"));
    P.Events.Empty();
    Frames = 0;
    while (!P.Player->AtTargetPortal && Frames < 60)
    {
        P.Character->AddMovementInput(FVector(1, 0, 0));
        P.W.Tick();
        ++Frames;
    }
    ASSERT_TRUE(P.Player->AtTargetPortal);
    EXPECT_FALSE(P.Camera->bSeparated) << "the character's crossing joins the camera";
    EXPECT_THAT(P.Events, ElementsAre("OnActivatePortalCallBack joined", "OnActivePortalCallBack target",
                                      "ActivePortalCallBack target"));
}

TEST(CameraComponentTest, AfterTrackingEndsWhileSeparatedTheLastViewStays)
{
    FPlayerWorld P;
    P.Place(FVector(990, 0, 100), 0.0);
    P.Character->SetActorLocation(FVector(1005, 0, 100));
    ASSERT_TRUE(P.Camera->bSeparated);
    P.W.Tick();
    const FVector Last = P.Camera->CameraLocation;
    // End tracking by hand, as a leave would.
    P.Player->TrackedPortal.Reset();
    P.Camera->SetComponentTickEnabled(false);
    P.Character->SetActorLocation(FVector(0, 5600, 100));
    P.W.Tick(3);
    FVector Location;
    FRotator Rotation;
    float FOV = 0.0f;
    EXPECT_TRUE(P.Camera->BlueprintUpdateCamera(FVector::ZeroVector, FRotator::ZeroRotator, 90.0f, Location,
                                                Rotation, FOV));
    EXPECT_TRUE(NearlyEqual(Location, Last));
}
