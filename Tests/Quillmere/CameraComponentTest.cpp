// The camera component: the camera side of the tracked pair, separation and joining of the game's
// camera, the view handed to content (natively, by name and from the camera manager's own Blueprint
// camera update, also in the frame of a crossing), the camera that enters a portal ahead of the
// character, and the fallbacks without a camera manager, without a camera to take, with a camera that
// has no carrier and with a camera manager or component that goes away.
#include "GameFramework/GameModeBase.h"
#include "PlayerWorld.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{
/** A content camera manager that asks the portal camera for the view in its own Blueprint camera
 *  update, as a game's camera manager does. */
UClass* PortalViewManagerClass()
{
    // Built on the first call and kept for the rest of the process, so tests that use it share one
    // class under this path.
    static UClass* Class = []
    {
        UClass* ManagerClass =
            UClass::CreateContentClass("/Game/Tests/BP_PortalCameraManager.BP_PortalCameraManager_C",
                                       APlayerCameraManager::StaticClass());
        ManagerClass->ImplementEvent<bool(AActor*, FVector&, FRotator&, float&)>(
            "BlueprintUpdateCamera",
            [](UObject* Self, AActor*, FVector& Location, FRotator& Rotation, float& FOV) -> bool
            {
                auto* Portal =
                    static_cast<AActor*>(Self)->FindComponentByClass<UQM_PortalCameraManagerComponent>();
                // Without the portal component the update declines, and the camera manager keeps
                // the view it works out itself.
                if (!Portal)
                    return false;
                UFunction* Function = Portal->FindFunction(FName("BlueprintUpdateCamera"));
                // The block follows the function's signature: elements 0 to 2 are the inputs, 3 to
                // 5 the outputs and 6 the return value. The inputs are copies, so writing the
                // outputs back to Location, Rotation and FOV below cannot disturb the call.
                TParamBlock<bool(FVector, FRotator, float, FVector&, FRotator&, float&)> Params{
                    Location, Rotation, FOV, FVector::ZeroVector, FRotator::ZeroRotator, 0.0f, {}};
                Portal->ProcessEvent(Function, &Params);
                Location = std::get<3>(Params);
                Rotation = std::get<4>(Params);
                FOV = std::get<5>(Params);
                return std::get<6>(Params).Value;
            });
        return ManagerClass;
    }();
    return Class;
}

/** A content controller with that camera manager. */
UClass* PortalViewControllerClass()
{
    static UClass* Class = []
    {
        UClass* Controller = UClass::CreateContentClass(
            "/Game/Tests/BP_PortalController.BP_PortalController_C", APlayerController::StaticClass());
        // Set as a class default, so that a controller spawned from this class already has it when
        // it creates its camera manager.
        Controller->SetDefaultValue<TSubclassOf<APlayerCameraManager>>(FName("PlayerCameraManagerClass"),
                                                                       PortalViewManagerClass());
        return Controller;
    }();
    return Class;
}

// Handed to FPlayerWorld's constructor as a setup step. The game mode's class only affects
// controllers spawned afterwards, so it has to be set before the player exists.
void UsePortalViewController(FPlayerWorld& Setup)
{
    AGameModeBase::FindOrSpawn(Setup.W.World)->PlayerControllerClass = PortalViewControllerClass();
}
} // namespace

TEST(CameraComponentTest, TheCameraSideTiesToTheTrackedPortal)
{
    FPlayerWorld P;
    P.Player->TrackedPortal = TSoftObjectPtr<AQM_PortalActor>(P.A);
    // A separated camera takes the side of the nearer portal; equally far from A (1000, 0) and
    // B (0, 5000): the tracked portal's side.
    P.Camera->SetSeparated(true);
    // Each portal is 500 units away on one horizontal axis and 2500 on the other, about 2549.5 in
    // plan. The assert makes sure the tie is real, since a rounding difference would decide the
    // side instead of the rule under test.
    const FVector Tie(500.0, 2500.0, 100.0);
    ASSERT_NEAR(FVector::Dist(Tie, P.A->GetActorLocation()), FVector::Dist(Tie, P.B->GetActorLocation()),
                1e-9);
    P.CameraManager()->SetActorLocation(Tie);
    P.Camera->UpdateCameraSide();
    EXPECT_FALSE(P.Camera->AtTargetPortal);
    // One unit towards B makes the Y distances 2499 to B and 2501 to A, which is enough to break
    // the tie.
    P.CameraManager()->SetActorLocation(Tie + FVector(0, 1, 0));
    P.Camera->UpdateCameraSide();
    EXPECT_TRUE(P.Camera->AtTargetPortal);
    // A joined one rides on the character: the character's side, wherever it stands.
    P.Camera->SetSeparated(false);
    // The same spot that gave the target side while separated; only the joined state makes the
    // answer differ.
    P.CameraManager()->SetActorLocation(Tie + FVector(0, 1, 0));
    P.Camera->UpdateCameraSide();
    EXPECT_FALSE(P.Camera->AtTargetPortal);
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
    // Separating moves the game's camera from the spring arm to the manager's root and remembers
    // the arm in SavedAttachParent, which joining needs as the place to hang the root.
    EXPECT_EQ(P.Character->Camera->GetAttachParent(), Root);
    EXPECT_EQ(P.Camera->SavedAttachParent.Get(), P.Character->Arm);

    P.Camera->SetSeparated(false);
    EXPECT_EQ(Root->GetAttachParent(), P.Character->Arm);
    EXPECT_EQ(Root->GetAttachSocketName(), USpringArmComponent::SocketName);
    // Joining twice in a row is deliberate: the event list below has two "joined" entries, so a
    // repeated call broadcasts again although the state does not change.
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
    // Yaw 90 faces +Y, so the 300 unit arm trails to -300 on Y. The camera manager is expected
    // there because its root hangs on the arm's socket.
    P.PC->SetControlRotation(FRotator(0, 90, 0));
    P.W.Tick();
    EXPECT_TRUE(
        NearlyEqual(Manager->GetActorLocation(), P.Character->GetActorLocation() + FVector(0, -300, 0)));
}

TEST(CameraComponentTest, WithoutACameraToTakeSeparationStillCountsAndTheViewIsZero)
{
    FPlayerWorld P;
    P.Bind();
    // The search for a camera to take skips inactive components, so this leaves the character with
    // none.
    P.Character->Camera->Deactivate();
    P.Camera->SetSeparated(true);
    EXPECT_TRUE(P.Camera->bSeparated);
    EXPECT_EQ(P.Camera->SavedAttachParent.Get(), nullptr);
    EXPECT_THAT(P.Events, ElementsAre("OnActivatePortalCallBack separated"));
    // The outputs start with values that differ from both the inputs and zero. A zero result
    // therefore proves they were written and not passed through, while the field of view is
    // expected to keep the 80 that was passed in.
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
    // Away from the origin, so that a query answering with the holder's own location could not be
    // mistaken for the zero default.
    Holder->SetActorLocation(FVector(10, 20, 30));
    auto* Loose = Cast<UQM_PortalCameraManagerComponent>(
        Holder->AddComponentByClass(RecordingCameraClass(), false, FTransform::Identity, false));
    // This component is not the one P.Camera points to, so its broadcast is bound here by function
    // name to reach P.Events.
    Loose->OnActivatePortalCallBack.__Internal_AddDynamic(Loose, FName("HeardActivate"));
    EXPECT_EQ(Loose->CameraOwner.Get(), nullptr);
    EXPECT_TRUE(NearlyEqual(Loose->GetCameraLocation(), FVector::ZeroVector));
    EXPECT_TRUE(NearlyEqual(Loose->GetCameraForwardVector(), FVector::ZeroVector));
    EXPECT_FLOAT_EQ(Loose->GetCameraFOV(), 90.0f);
    Loose->SetSeparated(true);
    // The event reports the requested state even though the flag stays false. With a camera
    // manager but no camera, as in the test before, the flag does change.
    EXPECT_FALSE(Loose->bSeparated);
    EXPECT_THAT(P.Events, ElementsAre("OnActivatePortalCallBack separated"));
}

TEST(CameraComponentTest, BlueprintUpdateCameraIsReflectedAndServesTheCameraManagersOwnCameraUpdate)
{
    FPlayerWorld P(UsePortalViewController);
    UClass* ManagerClass = PortalViewManagerClass();
    // Confirms that the setup step took effect; with the stock camera manager the views below
    // would not pass through the content update at all.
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
    // The fields are written directly and not through SetSeparated, so no component is reattached
    // and no event is sent. A matching view can then only come from these stored values.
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
    // The camera starts near X 900, 100 units short of A, while the character at 600 still has 400
    // to go, so the camera arrives first. The limit of 60 frames turns a missed separation into a
    // failed assert instead of an endless loop.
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
    // B stands at Y 5000, so the camera has come out on B's side while the character is still
    // walking towards A.
    EXPECT_GT(P.CameraManager()->GetActorLocation().Y, 5000.0);
    // ElementsAre also checks the order: the twin and the pre-teleport events come before the
    // separation, and the teleport events after it.
    EXPECT_THAT(P.Events, ElementsAre("CreatePortalTwin", "OnPreTelelportCallBack", "PreTeleportCallBack",
                                      "OnActivatePortalCallBack separated", "OnTelelportCallBack target twin",
                                      "TeleportCallBack target twin cut"));
    // Cleared so that the next list holds just the events of the character's own crossing.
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
    // The step from X 990 to 1005 passes A at 1000. The assert follows without a tick in between,
    // so the separation has to be in place as soon as the move is done.
    P.Character->SetActorLocation(FVector(1005, 0, 100));
    ASSERT_TRUE(P.Camera->bSeparated);
    P.W.Tick();
    const FVector Last = P.Camera->CameraLocation;
    // End tracking by hand, as a leave would.
    P.Player->TrackedPortal.Reset();
    // With the tick off, nothing refreshes the stored view. The character is then moved far away,
    // so a view still tied to it would differ from Last.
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

TEST(CameraComponentTest, ContentsViewInTheFrameOfEachCrossingIsThatFramesSeparatedPlacement)
{
    FPlayerWorld P(UsePortalViewController);
    APlayerCameraManager* Manager = P.CameraManager();
    // Walks until the character crosses; the view of that frame must not jump away from the last one.
    const auto CheckCrossingFrame = [&](AQM_PortalActor* ArrivalPortal)
    {
        // Refreshed before each step, so after the loop it holds the view of the frame just before
        // the crossing.
        FVector Before = Manager->GetCameraLocation();
        for (int32 Frames = 0; !P.Player->AtTargetPortal && Frames < 240; ++Frames)
        {
            Before = Manager->GetCameraLocation();
            P.Walk(1);
        }
        // A failed assert in a lambda leaves only the lambda, so the test itself goes on; the
        // traces at the calls tell which crossing failed.
        ASSERT_TRUE(P.Player->AtTargetPortal);
        ASSERT_TRUE(P.Camera->bSeparated);
        const FVector View = Manager->GetCameraLocation();
        // The character and its arm are already on the arrival side in this frame. Taking the
        // arm's socket back through the arrival portal gives the place where the separated camera
        // should still be.
        EXPECT_TRUE(
            NearlyEqual(View, P.Player->TransformLocationThroughPortal(ArrivalPortal, P.ArmSocket()), 1e-6))
            << View.ToString();
        // One frame of walking stays below 20 units, whereas a view that jumped with the character
        // would move by thousands, as the portals are about 5099 apart.
        EXPECT_LT(FVector::Dist(View, Before), 20.0) << "from " << Before.ToString();
    };
    {
        SCOPED_TRACE("first crossing, A into B");
        CheckCrossingFrame(P.B);
    }
    // Tracking has to end here and start again at B. The second check waits for the same
    // AtTargetPortal flag, which then has to mark the arrival at A.
    ASSERT_TRUE(P.WalkUntil([&] { return P.Player->TrackedPortal.IsNull(); }));

    // Turn round and walk back through B into A.
    P.PC->SetControlRotation(FRotator(0, -90, 0));
    P.W.Tick();
    ASSERT_TRUE(P.WalkUntil([&] { return P.Player->TrackedPortal.Get() == P.B; }));
    {
        SCOPED_TRACE("second crossing, B into A");
        CheckCrossingFrame(P.A);
    }
}

TEST(CameraComponentTest, ACameraWithoutACarrierNeverTakesTheCameraManagersRootForOne)
{
    FPlayerWorld P;
    APlayerCameraManager* Manager = P.CameraManager();
    // With no attach parent there is no carrier to remember, so SavedAttachParent has to stay null
    // through each switch below.
    P.Character->Camera->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    ASSERT_TRUE(P.WalkUntil([&] { return P.Player->AtTargetPortal; }));
    ASSERT_TRUE(P.Camera->bSeparated);
    EXPECT_EQ(P.Character->Camera->GetAttachParent(), Manager->GetRootComponent());
    EXPECT_EQ(P.Camera->SavedAttachParent.Get(), nullptr);
    const FVector Stays = Manager->GetActorLocation();

    // The switches that follow join and separate the camera again, as walking back and forth would.
    P.Camera->SetSeparated(false);
    P.Walk(2);
    P.Camera->SetSeparated(true);
    // By now the camera already hangs on the manager's root. Saving that parent as the carrier
    // would make a later join attach the root to itself.
    EXPECT_EQ(P.Camera->SavedAttachParent.Get(), nullptr);
    EXPECT_EQ(P.Character->Camera->GetAttachParent(), Manager->GetRootComponent());
    P.Walk(3);
    EXPECT_TRUE(NearlyEqual(Manager->GetActorLocation(), Stays, 1e-6))
        << "the separated camera never moves the camera manager: " << Manager->GetActorLocation().ToString();
}

TEST(CameraComponentTest, ACameraManagerOrComponentThatGoesAwayLeavesTheGamesCameraOnItsArm)
{
    struct FCase
    {
        const char* Name;
        bool bWholeManager;
        bool bSeparatedFirst;
    };
    // The cases pair what is removed, the whole manager or just its component, with when: right
    // before the crossing or after the camera was taken.
    const FCase Cases[] = {{"the camera manager goes in the frame of the crossing", true, false},
                           {"the camera component goes in the frame of the crossing", false, false},
                           {"the camera manager goes while separated", true, true},
                           {"the camera component goes while separated", false, true}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FPlayerWorld P;
        P.Bind();
        if (Case.bSeparatedFirst)
        {
            ASSERT_TRUE(P.WalkUntil([&] { return P.Player->AtTargetPortal; }));
            // The camera must really be on the manager's root here, otherwise finding it on the
            // arm afterwards would prove nothing.
            ASSERT_EQ(P.Character->Camera->GetAttachParent(), P.CameraManager()->GetRootComponent());
        }
        else
        {
            // Five units short of A at X 1000, so that the single frame walked after the removal
            // contains the crossing.
            P.Place(FVector(995, 0, 100), 0.0);
            ASSERT_EQ(P.Player->TrackedPortal.Get(), P.A);
        }
        // Cases that separated first have already logged that event; clearing it lets the last
        // check cover only what happens after the removal.
        P.Events.Empty();
        if (Case.bWholeManager)
            P.CameraManager()->Destroy();
        else
            P.Camera->DestroyComponent();
        P.Camera = nullptr; // collected at the end of the frame
        P.Walk(1);          // destroyed, not yet collected: the crossing, when there is one, comes now
        EXPECT_TRUE(P.Player->AtTargetPortal);
        EXPECT_EQ(P.Character->Camera->GetAttachParent(), P.Character->Arm);
        EXPECT_EQ(P.Character->Camera->GetAttachSocketName(), USpringArmComponent::SocketName);
        P.Walk(2);
        // Being attached to the arm is not enough: a kept world or relative offset would leave the
        // camera away from the socket.
        EXPECT_TRUE(NearlyEqual(P.Character->Camera->GetComponentLocation(), P.ArmSocket(), 1e-6));
        EXPECT_THAT(P.Events, ::testing::Not(::testing::Contains("OnActivatePortalCallBack separated")));
    }
}
