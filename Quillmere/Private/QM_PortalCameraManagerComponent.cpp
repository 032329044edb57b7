#include "QM_PortalCameraManagerComponent.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/SphereComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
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
                        .Event<void(bool, USkeletalMeshComponent*, FVector, FRotator)>(
                            "TeleportCallBack", FUNC_Public,
                            {"IsAtTargetPortal", "TargetMesh", "NewLocation", "NewRotation"});
                })

UQM_PortalCameraManagerComponent::UQM_PortalCameraManagerComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    SetIsReplicated(false);
    CameraSphere =
        NewObject<USphereComponent>(this, USphereComponent::StaticClass(), FName("CameraSphereComponent0"));
    CameraSphere->ShapeColor = FColor(100, 255, 100, 255);
    CameraSphere->SetSphereRadius(32.0f, true);
    CameraSphere->SetCollisionProfileName(FName("OverlapAllDynamic"), true);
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
    if (!Manager)
        return;
    USceneComponent* Root = Manager->GetRootComponent();
    if (CameraSphere && Root)
    {
        // The sphere is made with this component, so it joins the world with it.
        if (!CameraSphere->IsRegistered())
            CameraSphere->RegisterComponent();
        CameraSphere->AttachToComponent(Root, FAttachmentTransformRules::SnapToTargetIncludingScale);
        CameraSphere->SetRelativeLocation(FVector(32.0, 0.0, 0.0));
    }
    LocalPlayerController = UGameplayStatics::GetPlayerController(this, 0);
    if (LocalPlayerController)
        LocalPlayerController->AddTickPrerequisiteComponent(this);
    if (ACharacter* Character = UGameplayStatics::GetPlayerCharacter(this, 0))
        Character->AddTickPrerequisiteComponent(this);
    if (Root)
    {
        Root->AddTickPrerequisiteComponent(this);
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
    if (CameraComponent)
        CameraComponent->RemoveTickPrerequisiteComponent(this);
    Super::EndPlay(EndPlayReason);
}

void UQM_PortalCameraManagerComponent::OnCameraMoved(USceneComponent* /*UpdatedComponent*/,
                                                     EUpdateTransformFlags /*UpdateTransformFlags*/,
                                                     ETeleportType /*Teleport*/)
{
    if (CameraSphere)
        CameraSphere->UpdateOverlaps(true);
}

FVector UQM_PortalCameraManagerComponent::GetCameraLocation() const
{
    const USceneComponent* Root = CameraOwner ? CameraOwner->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector;
}

FRotator UQM_PortalCameraManagerComponent::GetCameraRotation() const
{
    const USceneComponent* Root = CameraOwner ? CameraOwner->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentRotation() : FRotator::ZeroRotator;
}

FVector UQM_PortalCameraManagerComponent::GetCameraForwardVector() const
{
    const USceneComponent* Root = CameraOwner ? CameraOwner->GetRootComponent() : nullptr;
    return Root ? Root->GetForwardVector() : FVector::ZeroVector;
}

float UQM_PortalCameraManagerComponent::GetCameraFOV() const
{
    return CameraOwner ? CameraOwner->GetFOVAngle() : 90.0f;
}

void UQM_PortalCameraManagerComponent::GetOverlappingPortals(TArray<AActor*>& OutPortals) const
{
    if (CameraSphere)
        CameraSphere->GetOverlappingActors(OutPortals, AQM_PortalActor::StaticClass());
}

void UQM_PortalCameraManagerComponent::OnCameraEnterPortal(AQM_PortalActor* Portal)
{
    if (!IsValid(Portal))
        return;
    UQM_PortalPlayerComponent* Player = PlayerComponent.Get();
    if (!Player || !Player->TrackedPortal.IsNull())
        return;
    Player->EnterPortal(true, Portal);
}

void UQM_PortalCameraManagerComponent::SetCameraComponent(USceneComponent* InCameraSceneComponent)
{
    CameraComponent = InCameraSceneComponent;
}
