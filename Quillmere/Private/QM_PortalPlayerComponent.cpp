// The player's traveller: the skeletal twin, the camera component on player camera manager 0, enter and
// leave tied to the camera, the side switch with camera separation, velocity and control rotation,
// and the camera's line of sight through the portal.
#include "QM_PortalPlayerComponent.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/SphereComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Controller.h"
#include "Kismet/GameplayStatics.h"
#include "Kismet/KismetSystemLibrary.h"
#include "QM_Names.h"
#include "QM_PortalActor.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalNetPlayerComponent.h"
#include "Quillmere.h"
#include "World.h"

IMPLEMENT_CLASS(UQM_PortalPlayerComponent, "/Script/Quillmere",
                [](FClassBuilder& B)
                {
                    const EPropertyFlags Visible = CPF_VisibleAnywhere_BlueprintReadOnly;
                    B.Property("MaxCameraToPlayerRange", &UQM_PortalPlayerComponent::MaxCameraToPlayerRange,
                               CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("OwnerCharacter", &UQM_PortalPlayerComponent::OwnerCharacter, Visible)
                        .Property("OwnerController", &UQM_PortalPlayerComponent::OwnerController, Visible)
                        .Property("MovementComponent", &UQM_PortalPlayerComponent::MovementComponent,
                                  Visible | CPF_InstancedReference)
                        .Property("CapsuleComponent", &UQM_PortalPlayerComponent::CapsuleComponent,
                                  Visible | CPF_InstancedReference)
                        .Property("PortalCameraComponent", &UQM_PortalPlayerComponent::PortalCameraComponent,
                                  Visible | CPF_InstancedReference);
                })

namespace
{
FVector PortalForward(const AQM_PortalActor* Portal)
{
    const USceneComponent* Root = Portal->GetRootComponent();
    return IsValid(Root) ? Root->GetForwardVector() : FVector(1.0, 0.0, 0.0);
}
} // namespace

UQM_PortalPlayerComponent::UQM_PortalPlayerComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    SetIsReplicated(false);
}

FVector UQM_PortalPlayerComponent::CharacterLocation() const
{
    return IsValid(OwnerCharacter) ? OwnerCharacter->GetActorLocation() : FVector::ZeroVector;
}

bool UQM_PortalPlayerComponent::IsSimulatedProxy() const
{
    return IsValid(OwnerCharacter) && OwnerCharacter->GetLocalRole() == ROLE_SimulatedProxy;
}

bool UQM_PortalPlayerComponent::DoSidesAgree() const
{
    return IsValid(PortalCameraComponent) && PortalCameraComponent->AtTargetPortal == AtTargetPortal;
}

// --- Life cycle ------------------------------------------------------------------------------------

void UQM_PortalPlayerComponent::BeginPlay()
{
    Super::BeginPlay();
    if (!IsPortalLogicNetMode(this))
        return;
    const UWorld* World = GetWorld();
    if (!World || !World->IsGameWorld())
        return;
    SetComponentTickEnabled(false);

    ACharacter* Character = Cast<ACharacter>(GetOwner());
    OwnerCharacter = Character;
    if (!IsValid(Character))
        return;
    USkeletalMeshComponent* Mesh = Character->GetMesh();
    TransformComponent = Mesh;

    // The twin must be able to take the character's skeletal mesh and follow its pose.
    if (PortalTwin && !Cast<USkeletalMeshComponent>(PortalTwin.Get()))
    {
        Character->RemoveOwnedComponent(PortalTwin);
        PortalTwin = nullptr;
    }
    if (!IsValid(PortalTwin))
        PortalTwin = Cast<USkeletalMeshComponent>(Character->AddComponentByClass(
            USkeletalMeshComponent::StaticClass(), false, FTransform::Identity, false));
    if (IsValid(PortalTwin))
    {
        PortalTwin->IgnoreActorWhenMoving(Character, true);
        PortalTwin->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        HideTwin();
        if (!PortalTwin->ComponentTags.Contains(QM::Names::PortalTwinTag))
            PortalTwin->ComponentTags.Add(QM::Names::PortalTwinTag);
        if (IsValid(Mesh))
            Mesh->IgnoreComponentWhenMoving(PortalTwin, true);
    }

    FVector Origin, Extent;
    Character->GetActorBounds(true, Origin, Extent, false);
    BoundsCentreOffset = Origin - CharacterLocation();
    MovementComponent = Character->FindComponentByClass<UCharacterMovementComponent>();
    CapsuleComponent = Character->FindComponentByClass<UCapsuleComponent>();

    // A character that the player possesses later (a respawned one: its components begin play before the
    // possession) takes up the player's controller and camera component then.
    ControllerChangedHandle =
        Character->ControllerChanged.AddUObject(this, &UQM_PortalPlayerComponent::OnControllerChanged);
    BindToLocalPlayer();
}

void UQM_PortalPlayerComponent::OnControllerChanged(APawn* /*Pawn*/, AController* /*OldController*/,
                                                    AController* NewController)
{
    if (NewController && IsPortalLogicNetMode(this) &&
        (OwnerController.Get() != NewController || !IsValid(PortalCameraComponent)))
        BindToLocalPlayer();
}

void UQM_PortalPlayerComponent::BindToLocalPlayer()
{
    // Only the local player's character has a controller reference and the camera component.
    ACharacter* Character = OwnerCharacter;
    if (!IsValid(Character) || Character != UGameplayStatics::GetPlayerCharacter(this, 0))
        return;
    AController* Controller = Character->GetController();
    if (OwnerController.Get() != Controller)
    {
        if (OwnerController)
            OwnerController->RemoveTickPrerequisiteComponent(this);
        OwnerController = Controller;
        if (IsValid(OwnerController))
            OwnerController->AddTickPrerequisiteComponent(this);
    }
    APlayerCameraManager* CameraManager = UGameplayStatics::GetPlayerCameraManager(this, 0);
    if (!IsValid(CameraManager))
        return;
    PortalCameraComponent = CameraManager->FindComponentByClass<UQM_PortalCameraManagerComponent>();
    if (!IsValid(PortalCameraComponent))
    {
        PortalCameraComponent = nullptr;
        if (const AQM_PortalHub* Hub = PortalHub.Get())
            PortalCameraComponent = Cast<UQM_PortalCameraManagerComponent>(CameraManager->AddComponentByClass(
                Hub->DefaultPortalCameraManagerClass.Get(), false, FTransform::Identity, false));
    }
    if (!IsValid(PortalCameraComponent))
        return;
    // A new player character takes over the camera component of the one before, and starts joined with
    // the camera component idle: nothing it did for the character before carries over.
    PortalCameraComponent->ResetForCharacter(Character);
    PortalCameraComponent->PlayerComponent = TSoftObjectPtr<UQM_PortalPlayerComponent>(this);
    // Tick order: camera component, this component, then the controller and the camera manager.
    AddTickPrerequisiteComponent(PortalCameraComponent);
    CameraManager->AddTickPrerequisiteComponent(this);
}

void UQM_PortalPlayerComponent::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    if (IsPortalLogicNetMode(this))
    {
        if (TransformUpdatedHandle.IsValid())
        {
            if (USkeletalMeshComponent* Mesh = OwnerCharacter ? OwnerCharacter->GetMesh() : nullptr)
                Mesh->TransformUpdated.Remove(TransformUpdatedHandle);
            TransformUpdatedHandle.Reset();
        }
        if (ControllerChangedHandle.IsValid() && OwnerCharacter)
            OwnerCharacter->ControllerChanged.Remove(ControllerChangedHandle);
        ControllerChangedHandle.Reset();
        if (APlayerCameraManager* CameraManager = UGameplayStatics::GetPlayerCameraManager(this, 0))
            CameraManager->RemoveTickPrerequisiteComponent(this);
        // Also without a camera manager: the controller must not keep waiting for a component that left.
        if (OwnerController)
            OwnerController->RemoveTickPrerequisiteComponent(this);
    }
    Super::EndPlay(EndPlayReason);
}

// --- Tracking -------------------------------------------------------------------------------------

void UQM_PortalPlayerComponent::EnterPortal(bool bEnter, AQM_PortalActor* InPortal)
{
    const bool bSimulatedProxy = IsSimulatedProxy();
    if (bEnter)
    {
        Super::EnterPortal(true, InPortal);
        const AQM_PortalActor* Tracked = TrackedPortal.Get();
        if (!Tracked || !Tracked->TargetPortal.Get())
            return;

        // The twin takes the character's look at the first enter at which it has none.
        USkeletalMeshComponent* Mesh = IsValid(OwnerCharacter) ? OwnerCharacter->GetMesh() : nullptr;
        USkeletalMeshComponent* Twin = Cast<USkeletalMeshComponent>(PortalTwin.Get());
        if (IsValid(Twin) && IsValid(Mesh) && !Twin->GetSkeletalMeshAsset())
        {
            Twin->SetSkeletalMeshAsset(Mesh->GetSkeletalMeshAsset(), true);
            Twin->SetLeaderPoseComponent(Mesh, false);
        }

        // The player's own additions need the camera nearby; without them the traveller tracks alone.
        if (!bSimulatedProxy && !IsCameraInRange())
        {
            Super::EnterPortal(false, nullptr);
            return;
        }
        if (TransformUpdatedHandle.IsValid())
        {
            if (TransformComponent)
                TransformComponent->TransformUpdated.Remove(TransformUpdatedHandle);
            TransformUpdatedHandle.Reset();
        }
        if (IsValid(Mesh))
            TransformUpdatedHandle =
                Mesh->TransformUpdated.AddUObject(this, &UQM_PortalActorComponent::OnTravellerMoved);
        if (IsValid(PortalCameraComponent))
            PortalCameraComponent->SetComponentTickEnabled(true);
        if (IsLocallyDriven(OwnerCharacter))
        {
            if (UQM_PortalNetPlayerComponent* Net = GetLocalNetPlayerComponent(OwnerCharacter))
            {
                Net->SetServerClientMovement(true);
                Net->SetServerInPortal(true);
            }
        }
        return;
    }

    // Another player's character leaves by what its owning client reported.
    bool bProxyInPortal = true;
    if (bSimulatedProxy)
    {
        if (const auto* Net = Cast<UQM_PortalNetPlayerComponent>(
                OwnerCharacter->GetComponentByClass(UQM_PortalNetPlayerComponent::StaticClass())))
            bProxyInPortal = Net->bIsInPortal;
    }
    if (!(bSimulatedProxy && !bProxyInPortal) && !IsCameraInRange())
        return;
    if (!TrackedPortal.Get() || IsOverlappingPortal())
        return;
    Super::EnterPortal(false, nullptr);
    if (!TrackedPortal.IsNull())
        return;
    ReturnToReady();
}

void UQM_PortalPlayerComponent::ReturnToReady()
{
    if (IsValid(PortalCameraComponent))
    {
        PortalCameraComponent->AtTargetPortal = false;
        PortalCameraComponent->SetComponentTickEnabled(false);
    }
    if (IsLocallyDriven(OwnerCharacter))
    {
        if (UQM_PortalNetPlayerComponent* Net = GetLocalNetPlayerComponent(OwnerCharacter))
        {
            Net->SetServerClientMovement(false);
            Net->SetServerInPortal(false);
        }
    }
}

void UQM_PortalPlayerComponent::ReleaseFromBrokenPair()
{
    // A separated camera that nothing will place any more goes back to the character now.
    if (IsValid(PortalCameraComponent) && PortalCameraComponent->bSeparated)
        PortalCameraComponent->SetSeparated(false);
    if (IsOverlappingPortal())
        return;
    FinishLeave();
    ReturnToReady();
}

bool UQM_PortalPlayerComponent::IsBeyondTrackedPair() const
{
    const AQM_PortalActor* Tracked = TrackedPortal.Get();
    const AQM_PortalActor* Target = Tracked ? Tracked->TargetPortal.Get() : nullptr;
    if (!Target || !IsValid(PortalCameraComponent))
        return false;
    const FVector Character = CharacterLocation();
    const FVector Camera = PortalCameraComponent->GetCameraLocation();
    for (const AQM_PortalActor* Portal : {Tracked, Target})
    {
        const double Reach = double(Portal->MaxCaptureUpdateDistance);
        if (FVector::Dist(Portal->GetActorLocation(), Character) < Reach ||
            FVector::Dist(Portal->GetActorLocation(), Camera) < Reach)
            return false;
    }
    return true;
}

void UQM_PortalPlayerComponent::CheckLeavePortal()
{
    if (!IsPortalLogicNetMode(this))
        return;
    // Character and camera beyond the capture distance of both portals: the pair has nothing more to do
    // with the player, whatever the sides say (a camera carried far off while separated, a box left
    // from behind). Held on to, the player could use no other portal again.
    if (IsBeyondTrackedPair() && !IsSimulatedProxy())
    {
        ReleaseFromBrokenPair();
        return;
    }
    if (!IsNearTrackedPortal())
    {
        EnterPortal(false, nullptr);
        return;
    }
    if (IsSimulatedProxy())
    {
        if (!IsOverlappingPortal())
            EnterPortal(false, nullptr);
        return;
    }
    if (!IsValid(PortalCameraComponent) || !DoSidesAgree() || IsOverlappingPortal())
        return;
    if (IsClearOfPortal())
        EnterPortal(false, nullptr);
}

bool UQM_PortalPlayerComponent::IsOverlappingPortal()
{
    OverlappingPortals.Reset();
    if (IsValid(CapsuleComponent))
    {
        CapsuleComponent->UpdateOverlaps(true);
        CapsuleComponent->GetOverlappingActors(OverlappingPortals, AQM_PortalActor::StaticClass());
        if (!OverlappingPortals.IsEmpty())
            return true;
    }
    if (!IsValid(PortalCameraComponent))
        return false;
    // The camera sphere counts as the player's own: its overlaps are current with every camera move.
    PortalCameraComponent->GetOverlappingPortals(OverlappingPortals);
    return !OverlappingPortals.IsEmpty();
}

bool UQM_PortalPlayerComponent::IsNearTrackedPortal()
{
    if (!IsValid(PortalCameraComponent))
        return false;
    if (DoSidesAgree())
        return true;
    const AQM_PortalActor* Tracked = TrackedPortal.Get();
    const AQM_PortalActor* Target = Tracked ? Tracked->TargetPortal.Get() : nullptr;
    if (!Target)
        return false;
    const FVector Character = CharacterLocation();
    const FVector Camera = PortalCameraComponent->GetCameraLocation();
    const auto Near = [](const AQM_PortalActor* Portal, const FVector& Location) {
        return FVector::Dist(Portal->GetActorLocation(), Location) < double(Portal->MaxCaptureUpdateDistance);
    };
    return Near(Tracked, Character) || Near(Target, Character) || Near(Tracked, Camera) ||
           Near(Target, Camera);
}

bool UQM_PortalPlayerComponent::IsCameraInRange() const
{
    if (!DoSidesAgree())
        return false;
    return double(MaxCameraToPlayerRange) >=
           FVector::Dist(CharacterLocation(), PortalCameraComponent->GetCameraLocation());
}

bool UQM_PortalPlayerComponent::IsClearOfPortal() const
{
    const AQM_PortalActor* Tracked = TrackedPortal.Get();
    const AQM_PortalActor* Target = Tracked ? Tracked->TargetPortal.Get() : nullptr;
    if (!Target || !IsValid(PortalCameraComponent) || !IsValid(PortalCameraComponent->CameraSphere))
        return false;
    const FVector Character = CharacterLocation();
    const AQM_PortalActor* Portal = nullptr;
    if (FVector::Dist(Character, Tracked->GetActorLocation()) < double(Tracked->MaxCaptureUpdateDistance))
        Portal = Tracked;
    else if (FVector::Dist(Character, Target->GetActorLocation()) < double(Target->MaxCaptureUpdateDistance))
        Portal = Target;
    else
        return false;
    const FVector PortalLocation = Portal->GetActorLocation();
    const FVector Forward = PortalForward(Portal);
    if (((Character - PortalLocation) | Forward) < 0.0)
        return false;
    const FVector Sphere = PortalCameraComponent->CameraSphere->GetComponentLocation();
    if (FVector::Dist(Sphere, PortalLocation) >= double(Portal->MaxCaptureUpdateDistance))
        return false;
    if (((Sphere - PortalLocation) | Forward) < 0.0)
        return false;
    return IsCameraInRange();
}

// --- Crossing -------------------------------------------------------------------------------------

void UQM_PortalPlayerComponent::SwitchSide(bool bToTargetSide, AQM_PortalActor* InPortal)
{
    if (!InPortal || !InPortal->TargetPortal.Get() || bToTargetSide == AtTargetPortal ||
        !IsValid(OwnerCharacter) || !IsValid(PortalTwin) || !IsLocallyDriven(OwnerCharacter))
        return;
    OverlappingPortals.Reset();
    if (IsValid(CapsuleComponent))
        CapsuleComponent->GetOverlappingActors(OverlappingPortals, AQM_PortalActor::StaticClass());
    // The character goes through the portal it passes, not through one whose plane it stands behind,
    // well beside it, while it touches another: in a pair whose portals stand within reach of each other
    // it can walk into the partner's entrance box like that.
    if (!OverlappingPortals.Contains(InPortal))
        return;
    // The traveller's switch refuses when the character's refreshed overlaps show no portal; the camera,
    // the velocity and the view are then left alone, as the character stays where it is.
    TArray<AActor*> Refreshed;
    OwnerCharacter->UpdateOverlaps(true);
    OwnerCharacter->GetOverlappingActors(Refreshed, AQM_PortalActor::StaticClass());
    if (!Refreshed.Contains(InPortal))
        return;

    // A camera on the side that the character leaves stays there, separated; one that is shown on the
    // other side already joins the character again. A camera that takes no part in this tracking (out of
    // range at the enter, so not ticking) would never come back once separated: it stays on its carrier
    // and goes through with the character.
    UQM_PortalCameraManagerComponent* Camera =
        IsValid(PortalCameraComponent) ? PortalCameraComponent.Get() : nullptr;
    const bool bCameraTakesPart = Camera && Camera->IsComponentTickEnabled();
    if (bCameraTakesPart)
        Camera->SetSeparated(Camera->AtTargetPortal == AtTargetPortal);
    else if (Camera && Camera->bSeparated)
        Camera->SetSeparated(false);
    FVector Velocity = FVector::ZeroVector;
    if (IsValid(MovementComponent))
    {
        Velocity = MovementComponent->Velocity;
        MovementComponent->StopMovementImmediately();
    }
    Super::SwitchSide(bToTargetSide, InPortal);
    if (IsValid(MovementComponent))
        MovementComponent->Velocity = TransformVectorThroughPortal(InPortal, Velocity);
    if (IsValid(OwnerController))
        OwnerController->SetControlRotation(
            TransformRotationThroughPortal(InPortal, OwnerController->GetControlRotation()));
    if (!Camera)
        return;
    if (!bCameraTakesPart)
        Camera->AtTargetPortal = AtTargetPortal;
    else if (Camera->bSeparated)
        // The view of this very frame is the separated one: place it now that the character has moved and
        // its view has turned, before the camera manager computes the frame's view.
        Camera->UpdateSeparatedCamera();
}

bool UQM_PortalPlayerComponent::HasLineOfSightThroughPortal() const
{
    AQM_PortalActor* Tracked = TrackedPortal.Get();
    AQM_PortalActor* Target = Tracked ? Tracked->TargetPortal.Get() : nullptr;
    AQM_PortalActor* Side = AtTargetPortal ? Target : Tracked;
    if (!Side || !IsValid(PortalCameraComponent) || !IsValid(OwnerCharacter))
        return false;
    const FVector Camera = PortalCameraComponent->GetCameraLocation();
    const FVector Character = CharacterLocation();
    TArray<AActor*> Ignored;
    Ignored.Add(PortalCameraComponent->CameraOwner);
    TArray<FHitResult> Hits;
    UKismetSystemLibrary::LineTraceMulti(GetWorld(), Camera, Character, TraceTypeQuery1, false, Ignored,
                                         EDrawDebugTrace::None, Hits, true);
    // From each hit on the portal, a second trace must reach the character unblocked.
    for (const FHitResult& Hit : Hits)
    {
        if (Hit.GetActor() != Side)
            continue;
        Ignored.Add(Side);
        TArray<FHitResult> Beyond;
        UKismetSystemLibrary::LineTraceMulti(GetWorld(), Hit.Location, Character, TraceTypeQuery2, false,
                                             Ignored, EDrawDebugTrace::None, Beyond, true);
        for (const FHitResult& Next : Beyond)
        {
            if (Next.GetActor() == OwnerCharacter)
                return true;
        }
    }
    return false;
}
