/*
 * Keeps the player's view continuous while the camera and the character are on different sides of
 * a portal pair. On each tick UpdateCameraSide finds the portal the camera is at and tests whether
 * the camera sphere has passed behind it; a crossing toggles the separated state through
 * SetSeparated. While separated, UpdateSeparatedCamera carries the camera's mounting point through
 * the pair and places the camera manager there. SavedAttachParent and SavedAttachSocket remember
 * that mounting point, and rejoining, resetting and shutting down all depend on them. The pair
 * itself is read from PlayerComponent, without which neither update does anything.
 */
#include "QM_PortalCameraManagerComponent.h"

// The camera component: the camera sphere, the camera queries, the camera side of the tracked pair and
// the separated camera placed through the pair.
#include "Camera/CameraComponent.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/SphereComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "QM_Names.h"
#include "QM_PortalActor.h"
#include "QM_PortalPlayerComponent.h"
#include "World.h"

IMPLEMENT_DYNAMIC_DELEGATE(FQM_ActivatePortalCallBack, "/Script/Quillmere")
IMPLEMENT_DYNAMIC_DELEGATE(FQM_TeleportCallBack, "/Script/Quillmere")

IMPLEMENT_CLASS(UQM_PortalCameraManagerComponent, "/Script/Quillmere",
                [](FClassBuilder& B)
                {
                    B.Property("OnTelelportCallBack", &UQM_PortalCameraManagerComponent::OnTelelportCallBack,
                               CPF_BlueprintAssignable)
                        .Property("OnActivatePortalCallBack",
                                  &UQM_PortalCameraManagerComponent::OnActivatePortalCallBack,
                                  CPF_BlueprintAssignable)
                        .Property("AtTargetPortal", &UQM_PortalCameraManagerComponent::AtTargetPortal,
                                  CPF_VisibleAnywhere_BlueprintReadOnly)
                        .Function("SetCameraComponent", &UQM_PortalCameraManagerComponent::SetCameraComponent,
                                  FUNC_Public | FUNC_Final | FUNC_BlueprintCallable,
                                  {"InCameraSceneComponent"})
                        .Function("BlueprintUpdateCamera",
                                  &UQM_PortalCameraManagerComponent::BlueprintUpdateCamera,
                                  FUNC_Public | FUNC_Final | FUNC_BlueprintCallable | FUNC_HasOutParms,
                                  {"InCameraLocation", "InCameraRotation", "InCameraFOV", "OutCameraLocation",
                                   "OutCameraRotation", "OutCameraFOV"})
                        .Event<void(bool, USkeletalMeshComponent*, FVector, FRotator)>(
                            "TeleportCallBack", FUNC_Public,
                            {"IsAtTargetPortal", "TargetMesh", "NewLocation", "NewRotation"});
                })

namespace
{
// The zero fallback lets distances and callbacks be filled in without a check at each use, but a
// result at the origin may just mean that there is no actor.
FVector ActorLocation(const AActor* Actor)
{
    return IsValid(Actor) ? Actor->GetActorLocation() : FVector::ZeroVector;
}
} // namespace

// Returns the first active camera in the actor's component order. Null and dying actors give null,
// so SetSeparated can pass its candidates without testing them first.
UCameraComponent* FindActiveCameraComponent(AActor* Actor)
{
    if (!IsValid(Actor) || Actor->IsActorBeingDestroyed())
        return nullptr;
    TArray<UCameraComponent*> Cameras;
    Actor->GetComponents(Cameras);
    for (UCameraComponent* Camera : Cameras)
    {
        if (IsValid(Camera) && Camera->IsActive())
            return Camera;
    }
    return nullptr;
}

UQM_PortalCameraManagerComponent::UQM_PortalCameraManagerComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    SetIsReplicated(false);
    CameraSphere =
        NewObject<USphereComponent>(this, USphereComponent::StaticClass(), FName("CameraSphereComponent0"));
    CameraSphere->ShapeColor = FColor(100, 255, 100, 255);
    // With the offset of 32 set in BeginPlay, at unit scale the sphere reaches from the camera
    // root to 64 units in front of it. It therefore meets a portal ahead of the viewpoint.
    // Changing one number without the other moves that span.
    CameraSphere->SetSphereRadius(32.0f, true);
    CameraSphere->SetCollisionProfileName(FName("OverlapAllDynamic"), true);
    // Continuous collision detection helps against a fast camera skipping past thin geometry
    // between two frames.
    CameraSphere->SetUseCCD(true);
}

void UQM_PortalCameraManagerComponent::BeginPlay()
{
    Super::BeginPlay();
    const UWorld* World = GetWorld();
    if (!World || !World->IsGameWorld())
        return;
    SetComponentTickEnabled(false);

    APlayerCameraManager* Manager = Cast<APlayerCameraManager>(GetOwner());
    CameraOwner = Manager;
    // The component only works on a player camera manager. On another owner CameraOwner stays null
    // and the set-up below is skipped.
    if (!Manager)
        return;
    USceneComponent* Root = Manager->GetRootComponent();
    if (IsValid(CameraSphere) && IsValid(Root))
    {
        // The sphere is made with this component, so it joins the world with it.
        if (!CameraSphere->IsRegistered())
            CameraSphere->RegisterComponent();
        CameraSphere->AttachToComponent(Root, FAttachmentTransformRules::SnapToTargetIncludingScale);
        CameraSphere->SetRelativeLocation(FVector(32.0, 0.0, 0.0));
    }
    LocalPlayerController = UGameplayStatics::GetPlayerController(this, 0);
    // The controller, the character and the camera root are all made to tick after this component,
    // so the camera side is settled before they act in the same frame. EndPlay takes the
    // controller and character dependencies back.
    if (IsValid(LocalPlayerController))
        LocalPlayerController->AddTickPrerequisiteComponent(this);
    if (ACharacter* Character = UGameplayStatics::GetPlayerCharacter(this, 0); IsValid(Character))
        Character->AddTickPrerequisiteComponent(this);
    if (IsValid(Root))
    {
        Root->AddTickPrerequisiteComponent(this);
        // The handle is kept because it is the only way to remove this binding again in EndPlay.
        CameraMovedHandle =
            Root->TransformUpdated.AddUObject(this, &UQM_PortalCameraManagerComponent::OnCameraMoved);
    }
}

void UQM_PortalCameraManagerComponent::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    if (LocalPlayerController)
        LocalPlayerController->RemoveTickPrerequisiteComponent(this);
    if (ACharacter* Character = UGameplayStatics::GetPlayerCharacter(this, 0))
        Character->RemoveTickPrerequisiteComponent(this);
    if (CameraMovedHandle.IsValid() && CameraOwner && CameraOwner->GetRootComponent())
        CameraOwner->GetRootComponent()->TransformUpdated.Remove(CameraMovedHandle);
    CameraMovedHandle.Reset();
    // Nothing places the camera manager's root once this component is gone: the game's camera must not
    // stay riding on it.
    ReturnCameraToCarrier();
    if (CameraComponent)
        CameraComponent->RemoveTickPrerequisiteComponent(this);
    Super::EndPlay(EndPlayReason);
}

void UQM_PortalCameraManagerComponent::DestroyComponent(bool bPromoteChildren)
{
    // The sphere is this component's subobject, yet the camera manager lists it among its components:
    // left behind, it would outlive the collection of this component in that list.
    USphereComponent* Sphere = CameraSphere.Get();
    // The pointer is copied first so that the sphere can still be reached once the base class has
    // torn this component down.
    Super::DestroyComponent(bPromoteChildren);
    if (IsValid(Sphere))
        Sphere->DestroyComponent();
}

// Undoes the attachments made by SetSeparated. Each step first checks the present parent, so a
// root or camera that something else has attached elsewhere is left alone, and a second call
// changes nothing.
void UQM_PortalCameraManagerComponent::ReturnCameraToCarrier()
{
    USceneComponent* Root = CameraOwner ? CameraOwner->GetRootComponent() : nullptr;
    USceneComponent* Carrier = SavedAttachParent.Get();
    if (Root && Carrier && Root->GetAttachParent() == Carrier)
        Root->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    USceneComponent* Camera = CameraComponent.Get();
    // Snapping to the saved socket puts the camera back on its mount instead of keeping the place
    // it had on the camera manager's root.
    if (IsValid(Camera) && IsValid(Carrier) && Root && Camera->GetAttachParent() == Root)
        Camera->AttachToComponent(Carrier, FAttachmentTransformRules::SnapToTargetIncludingScale,
                                  SavedAttachSocket);
}

void UQM_PortalCameraManagerComponent::ResetForCharacter(const ACharacter* NewCharacter)
{
    SetComponentTickEnabled(false);
    AtTargetPortal = false;
    // A rig recorded on another character goes back to it; the next separation finds this one's camera.
    const USceneComponent* Carrier = SavedAttachParent.Get();
    // A carrier that is still valid and belongs to the new character is kept, so its recorded
    // mount can be reused. One that is being destroyed or belongs to someone else is given up.
    if (Carrier && (!IsValid(Carrier) || Carrier->GetOwner() != NewCharacter))
    {
        // Has to run before the fields are cleared, because it reads the carrier, the socket and
        // the camera from them.
        ReturnCameraToCarrier();
        if (CameraComponent)
            CameraComponent->RemoveTickPrerequisiteComponent(this);
        CameraComponent = nullptr;
        SavedAttachParent = nullptr;
        SavedAttachSocket = NAME_None;
    }
    // After the rig has been dropped there is no carrier to attach the root to, so this clears the
    // flag and tells listeners. With the same character it also puts the root back on the carrier.
    if (bSeparated)
        SetSeparated(false);
}

void UQM_PortalCameraManagerComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                                     FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    const UWorld* World = GetWorld();
    if (!World || !World->IsGameWorld())
        return;
    // The side comes first because it may toggle bSeparated. A camera that separates in this tick
    // is thus also placed in this tick, and one that rejoins is no longer moved through the pair.
    UpdateCameraSide();
    if (bSeparated)
        UpdateSeparatedCamera();
}

void UQM_PortalCameraManagerComponent::TeleportCallBack(bool IsAtTargetPortal,
                                                        USkeletalMeshComponent* TargetMesh,
                                                        FVector NewLocation, FRotator NewRotation)
{
    // The argument types must match the event registered above, as the call finds its function by
    // name.
    CallFunctionByName<void(bool, USkeletalMeshComponent*, FVector, FRotator)>(
        this, QM::Names::TeleportCallBack, IsAtTargetPortal, TargetMesh, NewLocation, NewRotation);
}

bool UQM_PortalCameraManagerComponent::CameraSideAt(const UQM_PortalPlayerComponent& Player,
                                                    const AQM_PortalActor& Tracked,
                                                    const AQM_PortalActor& Target) const
{
    // A joined camera has no side of its own and reports the character's. A separated one takes
    // the nearer portal: 500 from the tracked portal and 120 from the target gives true. Equal
    // distances give the tracked side, since the comparison is strict.
    if (!bSeparated)
        return Player.AtTargetPortal;
    const FVector Camera = ActorLocation(CameraOwner);
    return FVector::Dist(Tracked.GetActorLocation(), Camera) >
           FVector::Dist(Target.GetActorLocation(), Camera);
}

void UQM_PortalCameraManagerComponent::UpdateCameraSide()
{
    UQM_PortalPlayerComponent* Player = PlayerComponent.Get();
    AQM_PortalActor* Tracked = Player ? Player->TrackedPortal.Get() : nullptr;
    AQM_PortalActor* Target = Tracked ? Tracked->TargetPortal.Get() : nullptr;
    // The component ticks only on player camera manager 0 for a player with a character.
    if (!Target || !IsValid(CameraOwner) || !IsValid(CameraSphere) || !IsValid(Player->OwnerCharacter))
        return;

    // A joined camera rides on the character, so it shows the character's side; only a separated one is
    // placed by the portal it is near. Judged by distance, a joined camera nearer the other portal of a
    // pair whose portals stand within reach of each other would take that portal's side, and the player
    // could not leave while it stayed there.
    AtTargetPortal = CameraSideAt(*Player, *Tracked, *Target);
    AQM_PortalActor* Side = AtTargetPortal ? Target : Tracked;
    const FVector Sphere = CameraSphere->GetComponentLocation();
    const FVector PortalLocation = Side->GetActorLocation();
    const float Distance = static_cast<float>(FVector::Dist(PortalLocation, Sphere));
    const FVector Direction = (Sphere - PortalLocation).GetSafeNormal(UE_SMALL_NUMBER);
    // Negative means that the sphere's centre is behind the plane of the portal on the camera's
    // side. It is the same sign test that the traveller's crossing uses, applied to the sphere.
    const float Facing = static_cast<float>(Side->GetActorForwardVector() | Direction);

    // Camera and character on different sides: the separated camera comes back at once when its sphere
    // is behind its portal and nearer the twin than the character.
    bool bSwitch = false;
    // This shortcut skips the range and line of sight tests below, but needs a strictly negative
    // Facing. Without a valid twin the ordinary tests decide.
    if (Player->AtTargetPortal != AtTargetPortal && IsValid(Player->PortalTwin))
        bSwitch = FVector::Dist(Sphere, Player->PortalTwin->GetComponentLocation()) <
                      FVector::Dist(Sphere, ActorLocation(Player->OwnerCharacter)) &&
                  Facing < 0.0f;
    if (!bSwitch)
    {
        // These tests apply to a switch that the shortcut did not grant. Beyond the capture
        // distance nothing happens; between the collision radius and that distance a line of sight
        // through the portal is also needed; closer in, only the side of the plane counts.
        if (Distance > Side->MaxCaptureUpdateDistance)
            return;
        if (Distance > Side->GetSimpleCollisionRadius() && !Player->HasLineOfSightThroughPortal())
            return;
        if (Facing > 0.0f)
            return;
    }

    // Same side before the switch means the camera goes through alone, so it separates; different
    // sides mean it rejoins the character. With both at the entrance, false == false gives true
    // and the camera separates. With the character at the target and the camera at the entrance,
    // the result is false and it joins.
    SetSeparated(Player->AtTargetPortal == AtTargetPortal);
    // Places the camera now, so that the side and the callbacks below are worked out from its
    // carried location and not from where it stood before separating.
    if (!Player->AtTargetPortal && !AtTargetPortal)
        UpdateSeparatedCamera();
    // Marks the jump as a cut, so that effects built on the previous frame do not smear across it.
    CameraOwner->SetGameCameraCutThisFrame();
    // Worked out again because SetSeparated has changed bSeparated, and with it the rule that
    // CameraSideAt applies.
    AtTargetPortal = CameraSideAt(*Player, *Tracked, *Target);
    // On the target side the mesh handed out is the twin's. The cast gives null if the twin is not
    // a skeletal mesh, so handlers have to accept a null TargetMesh.
    USkeletalMeshComponent* TargetMesh = AtTargetPortal
                                             ? Cast<USkeletalMeshComponent>(Player->PortalTwin.Get())
                                             : Player->OwnerCharacter->GetMesh();
    const FVector NewLocation = ActorLocation(CameraOwner);
    const FRotator NewRotation = GetCameraRotation();
    if (OnTelelportCallBack.IsBound())
        OnTelelportCallBack.Broadcast(AtTargetPortal, TargetMesh, NewLocation, NewRotation);
    TeleportCallBack(AtTargetPortal, TargetMesh, NewLocation, NewRotation);
}

void UQM_PortalCameraManagerComponent::SetSeparated(bool bNewSeparated)
{
    if (IsValid(CameraOwner))
    {
        USceneComponent* Root = CameraOwner->GetRootComponent();
        if (bNewSeparated)
        {
            bSeparated = true;
            // A recorded carrier means that the camera already rides on the root from an earlier
            // separation. Only the root has to come off the carrier.
            if (IsValid(SavedAttachParent))
            {
                if (IsValid(Root))
                    Root->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
            }
            else
            {
                // The game's camera leaves its carrier once and rides on the camera manager's root.
                USceneComponent* Camera = IsValid(CameraComponent) ? CameraComponent.Get() : nullptr;
                // A camera given through SetCameraComponent takes precedence. The search is the
                // fallback, and its first hit wins: view target, camera manager, controller, then
                // character.
                if (!Camera)
                {
                    AActor* const Candidates[] = {CameraOwner->GetViewTarget(), CameraOwner,
                                                  UGameplayStatics::GetPlayerController(CameraOwner, 0),
                                                  UGameplayStatics::GetPlayerCharacter(CameraOwner, 0)};
                    for (AActor* Candidate : Candidates)
                    {
                        if ((Camera = FindActiveCameraComponent(Candidate)))
                            break;
                    }
                }
                CameraComponent = Camera;
                if (Camera)
                {
                    // The camera ticks after this component, so it works from the placement made
                    // in this frame. EndPlay and ResetForCharacter remove the dependency.
                    Camera->AddTickPrerequisiteComponent(this);
                    // A camera without a carrier records none; the camera manager's own root, where such
                    // a camera was put at an earlier separation, is never one.
                    USceneComponent* Carrier = Camera->GetAttachParent();
                    if (IsValid(Carrier) && Carrier != Root)
                    {
                        // Both values must be read before the detach below, which clears the
                        // camera's parent and socket.
                        SavedAttachParent = Carrier;
                        SavedAttachSocket = Camera->GetAttachSocketName();
                    }
                    Camera->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
                    if (IsValid(Root))
                        Camera->AttachToComponent(Root,
                                                  FAttachmentTransformRules::SnapToTargetIncludingScale);
                }
            }
        }
        else
        {
            bSeparated = false;
            // Joining does not hand the camera back. The root is attached to the carrier at the
            // saved socket with the camera still on it, so the view rides with the character
            // again. Only ReturnCameraToCarrier restores the original attachment.
            if (IsValid(SavedAttachParent) && IsValid(Root))
                Root->AttachToComponent(SavedAttachParent,
                                        FAttachmentTransformRules::SnapToTargetIncludingScale,
                                        SavedAttachSocket);
        }
    }
    // Sent after the attachments have changed, so listeners get the resulting location. It also
    // goes out without a valid camera owner, in which case the location is zero.
    if (OnActivatePortalCallBack.IsBound())
        OnActivatePortalCallBack.Broadcast(bNewSeparated, ActorLocation(CameraOwner), GetCameraRotation());
}

void UQM_PortalCameraManagerComponent::UpdateSeparatedCamera()
{
    UQM_PortalPlayerComponent* Player = PlayerComponent.Get();
    AQM_PortalActor* Tracked = Player ? Player->TrackedPortal.Get() : nullptr;
    AQM_PortalActor* Target = Tracked ? Tracked->TargetPortal.Get() : nullptr;
    // Without a recorded carrier there is no mounting point to carry, so the camera stays where it
    // is.
    if (!IsValid(SavedAttachParent) || !Target || !IsValid(CameraOwner))
        return;
    // The view direction comes from the controller, so the player's aim still steers the camera
    // while it is detached. The carrier's rotation serves when there is no controller.
    CameraRotation = IsValid(LocalPlayerController) ? LocalPlayerController->GetControlRotation()
                                                    : SavedAttachParent->GetComponentRotation();
    CameraLocation = SavedAttachSocket.IsNone() ? SavedAttachParent->GetComponentLocation()
                                                : SavedAttachParent->GetSocketLocation(SavedAttachSocket);
    // Carried from the portal on the character's side to its target.
    AQM_PortalActor* Side = Player->AtTargetPortal ? Target : Tracked;
    // The carry starts from the unmoved mount each time, not from the camera's last place, so
    // repeated updates do not add up. With the character at the entrance the mount goes from
    // Tracked to Target; after the character has crossed it goes the other way.
    CameraLocation = Player->TransformLocationThroughPortal(Side, CameraLocation);
    CameraRotation = Player->TransformRotationThroughPortal(Side, CameraRotation);
    // Moving the actor moves its root, which triggers OnCameraMoved and so refreshes the sphere's
    // overlaps at the new place.
    CameraOwner->SetActorLocationAndRotation(CameraLocation, CameraRotation, false, nullptr,
                                             ETeleportType::None);
}

bool UQM_PortalCameraManagerComponent::BlueprintUpdateCamera(FVector InCameraLocation,
                                                             FRotator InCameraRotation, float InCameraFOV,
                                                             FVector& OutCameraLocation,
                                                             FRotator& OutCameraRotation, float& OutCameraFOV)
{
    // While separated, the outputs are the values stored by the last UpdateSeparatedCamera;
    // otherwise the inputs pass through unchanged. The return value tells the caller which case
    // applies, and the field of view is passed on in both.
    OutCameraLocation = bSeparated ? CameraLocation : InCameraLocation;
    OutCameraRotation = bSeparated ? CameraRotation : InCameraRotation;
    OutCameraFOV = InCameraFOV;
    return bSeparated;
}

void UQM_PortalCameraManagerComponent::OnCameraMoved(USceneComponent* /*UpdatedComponent*/,
                                                     EUpdateTransformFlags /*UpdateTransformFlags*/,
                                                     ETeleportType /*Teleport*/)
{
    // The overlaps are refreshed explicitly on each root move, because the sphere only rides along
    // and portal contact has to be known at its new place.
    if (IsValid(CameraSphere))
        CameraSphere->UpdateOverlaps(true);
}

FRotator UQM_PortalCameraManagerComponent::GetCameraRotation() const
{
    // Reads the camera manager's root, so it gives the placed view and not the rotation of the
    // game's camera component. A missing root gives the zero rotator.
    const USceneComponent* Root = GetCameraRoot();
    return Root ? Root->GetComponentRotation() : FRotator::ZeroRotator;
}

FVector UQM_PortalCameraManagerComponent::GetCameraForwardVector() const
{
    const USceneComponent* Root = GetCameraRoot();
    return Root ? Root->GetForwardVector() : FVector::ZeroVector;
}

float UQM_PortalCameraManagerComponent::GetCameraFOV() const
{
    // The fallback of 90 degrees keeps the result usable as an angle when there is no camera
    // manager.
    return IsValid(CameraOwner) ? CameraOwner->GetFOVAngle() : 90.0f;
}

void UQM_PortalCameraManagerComponent::GetOverlappingPortals(TArray<AActor*>& OutPortals) const
{
    // Without a valid sphere the array is left as the caller passed it, so it should be empty
    // beforehand.
    if (IsValid(CameraSphere))
        CameraSphere->GetOverlappingActors(OutPortals, AQM_PortalActor::StaticClass());
}

void UQM_PortalCameraManagerComponent::OnCameraEnterPortal(AQM_PortalActor* Portal)
{
    if (!IsValid(Portal))
        return;
    UQM_PortalPlayerComponent* Player = PlayerComponent.Get();
    // The camera may start tracking, but it cannot replace a portal that is already recorded, even
    // one that no longer resolves.
    if (!Player || !Player->TrackedPortal.IsNull())
        return;
    Player->EnterPortal(true, Portal);
}

void UQM_PortalCameraManagerComponent::SetCameraComponent(USceneComponent* InCameraSceneComponent)
{
    // Only stores the choice; nothing is attached here. SetSeparated uses it at the next
    // separation that has no recorded carrier, and searches for an active camera if it is null or
    // invalid by then.
    CameraComponent = InCameraSceneComponent;
}
