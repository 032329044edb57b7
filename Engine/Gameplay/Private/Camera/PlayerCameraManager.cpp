/*
 * Works out a player's view once per tick and caches it for readers such as the local player's
 * projection code. InitializeFor binds the manager to a controller and picks the first target;
 * after that Tick calls UpdateCamera, which computes the target's view, stores it and moves this
 * actor's root there. The view comes from an active camera component, a pawn's eyes, a
 * controller's rotation or the plain actor transform, and a Blueprint event may then replace it.
 * Tick prerequisites on the controller, the target and its ticking components make the camera run
 * after whatever moves them.
 */
#include "Camera/PlayerCameraManager.h"

#include "Camera/CameraComponent.h"
#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "UObject/DelegateObjectTraits.h"
#include "World.h"

IMPLEMENT_CLASS(APlayerCameraManager, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    B.Property("TransformComponent", &APlayerCameraManager::TransformComponent,
                               CPF_VisibleAnywhere_BlueprintReadOnly | CPF_InstancedReference)
                        .Property("PCOwner", &APlayerCameraManager::PCOwner,
                                  CPF_BlueprintVisible | CPF_BlueprintReadOnly)
                        .Property("DefaultFOV", &APlayerCameraManager::DefaultFOV,
                                  CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("DefaultAspectRatio", &APlayerCameraManager::DefaultAspectRatio,
                                  CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("ViewPitchMin", &APlayerCameraManager::ViewPitchMin,
                                  CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("ViewPitchMax", &APlayerCameraManager::ViewPitchMax,
                                  CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("bGameCameraCutThisFrame", &APlayerCameraManager::bGameCameraCutThisFrame,
                                  CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient)
                        .Function("GetOwningPlayerController",
                                  &APlayerCameraManager::GetOwningPlayerController,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure)
                        .Function("GetCameraLocation", &APlayerCameraManager::GetCameraLocation,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure)
                        .Function("GetCameraRotation", &APlayerCameraManager::GetCameraRotation,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure)
                        .Function("GetFOVAngle", &APlayerCameraManager::GetFOVAngle,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure)
                        .Function("SetGameCameraCutThisFrame",
                                  &APlayerCameraManager::SetGameCameraCutThisFrame, FUNC_BlueprintCallable)
                        .Event<bool(AActor*, FVector&, FRotator&, float&)>(
                            "BlueprintUpdateCamera", FUNC_Public | FUNC_HasOutParms,
                            {"CameraTarget", "NewCameraLocation", "NewCameraRotation", "NewCameraFOV"});
                })

APlayerCameraManager::APlayerCameraManager()
{
    PrimaryActorTick.bCanEverTick = true;
    USceneComponent* Root = CreateDefaultSubobject<USceneComponent>(FName(TEXT("TransformComponent")));
    SetRootComponent(Root);
    TransformComponent = Root;
    CameraCachePrivate.POV.FOV = DefaultFOV;
}

// Must run before the manager is of use, and PCOwner must be set before SetViewTarget, which falls
// back to it and compares targets with it.
void APlayerCameraManager::InitializeFor(APlayerController* PC)
{
    checkf(PC, "InitializeFor needs the controller the camera manager serves.");
    PCOwner = PC;
    SetOwner(PC);
    // The controller ticks first, so the view uses the control rotation of this frame rather than
    // the last one.
    AddTickPrerequisiteActor(PC);
    CameraCachePrivate.POV.FOV = DefaultFOV;
    CameraCachePrivate.POV.AspectRatio = DefaultAspectRatio;
    CameraCachePrivate.POV.bConstrainAspectRatio = bDefaultConstrainAspectRatio;
    // A controller without a pawn becomes its own view target.
    SetViewTarget(PC->GetPawn() ? static_cast<AActor*>(PC->GetPawn()) : PC);
}

FRotator APlayerCameraManager::LimitViewRotation(const FRotator& ViewRotation) const
{
    // Normalizing must come before the clamp: with limits of -80 and 80, a pitch of 350 becomes
    // -10 and is kept, while clamping 350 directly would give 80.
    FRotator Limited = ViewRotation.GetNormalized();
    Limited.Pitch = FMath::Clamp(Limited.Pitch, double(ViewPitchMin), double(ViewPitchMax));
    return Limited;
}

// An invalid target means the owning controller. Setting the current target again changes nothing.
void APlayerCameraManager::SetViewTarget(AActor* NewTarget)
{
    AActor* Target = IsValid(NewTarget) ? NewTarget : static_cast<AActor*>(PCOwner.Get());
    if (ViewTarget.Target.Get() == Target)
        return;
    // The old target's prerequisites go before the new ones are added. FollowedTarget records
    // whose prerequisites were added, apart from ViewTarget.Target, which UpdateViewTarget can
    // also change.
    FollowTargetTicks(FollowedTarget.Get(), false);
    ViewTarget.Target = Target;
    FollowTargetTicks(Target, true);
}

// Adds or removes the tick prerequisites for one target, and leaves FollowedTarget naming the
// followed actor or null.
void APlayerCameraManager::FollowTargetTicks(AActor* Target, bool bFollow)
{
    // The manager must not wait on its own tick, so it is never followed even when it is the view
    // target.
    if (!Target || Target == this)
    {
        FollowedTarget = nullptr;
        return;
    }
    // The owning controller is a prerequisite already and stays one.
    if (Target != PCOwner.Get())
    {
        if (bFollow)
            AddTickPrerequisiteActor(Target);
        else
            RemoveTickPrerequisiteActor(Target);
    }
    // An actor prerequisite covers the actor's own tick, so components that move by themselves,
    // such as a movement component, need their own entries. This includes the components of the
    // controller.
    for (UActorComponent* Component : Target->GetOwnedComponents())
    {
        if (!Component || !Component->PrimaryComponentTick.bCanEverTick)
            continue;
        if (bFollow)
            AddTickPrerequisiteComponent(Component);
        else
            RemoveTickPrerequisiteComponent(Component);
    }
    FollowedTarget = bFollow ? Target : nullptr;
}

// A target that has since been destroyed yields the owning controller, without changing the stored
// target.
AActor* APlayerCameraManager::GetViewTarget() const
{
    if (AActor* Target = ViewTarget.Target.Get(); IsValid(Target))
        return Target;
    return PCOwner.Get();
}

// Returns the first active camera in component order, so with two active cameras the order
// decides. Null means the caller must find a view another way.
UCameraComponent* APlayerCameraManager::FindActiveCameraComponent(const AActor* Actor)
{
    if (!IsValid(Actor))
        return nullptr;
    TArray<UCameraComponent*> Cameras;
    Actor->GetComponents(Cameras);
    for (UCameraComponent* Camera : Cameras)
    {
        if (Camera && Camera->IsActive())
            return Camera;
    }
    return nullptr;
}

// Calls the script event of the same name, if the class has one, and returns whether it took over
// the view. The three reference arguments are written only when it returns true.
bool APlayerCameraManager::BlueprintUpdateCamera(AActor* CameraTarget, FVector& NewCameraLocation,
                                                 FRotator& NewCameraRotation, float& NewCameraFOV)
{
    UFunction* Event = FindFunction(FName(TEXT("BlueprintUpdateCamera")));
    if (!Event)
        return false;
    // The block holds the four arguments followed by the return value, which is why the result is
    // read from index 4 and the outputs from 1 to 3.
    TParamBlock<bool(AActor*, FVector&, FRotator&, float&)> Params{
        CameraTarget, NewCameraLocation, NewCameraRotation, NewCameraFOV, {}};
    ProcessEvent(Event, &Params);
    if (!std::get<4>(Params).Value)
        return false;
    NewCameraLocation = std::get<1>(Params);
    NewCameraRotation = std::get<2>(Params);
    NewCameraFOV = std::get<3>(Params);
    return true;
}

void APlayerCameraManager::UpdateViewTarget(FTViewTarget& OutVT, float DeltaTime)
{
    if (!IsValid(OutVT.Target.Get()))
        OutVT.Target = PCOwner.Get();
    AActor* Target = OutVT.Target.Get();

    // Lens settings are reset on each update, so a target without a camera does not inherit the
    // field of view or projection of the previous target's camera.
    OutVT.POV.FOV = DefaultFOV;
    OutVT.POV.AspectRatio = DefaultAspectRatio;
    OutVT.POV.bConstrainAspectRatio = bDefaultConstrainAspectRatio;
    OutVT.POV.OrthoWidth = DefaultOrthoWidth;
    OutVT.POV.ProjectionMode = ECameraProjectionMode::Perspective;

    if (UCameraComponent* Camera = FindActiveCameraComponent(Target))
    {
        // The camera overwrites the defaults just set, including the projection mode and aspect
        // ratio.
        Camera->GetCameraView(DeltaTime, OutVT.POV);
    }
    else if (const APawn* TargetPawn = Cast<APawn>(Target))
    {
        TargetPawn->GetActorEyesViewPoint(OutVT.POV.Location, OutVT.POV.Rotation);
    }
    else if (const AController* TargetController = Cast<AController>(Target))
    {
        // A controller has no eyes of its own, so the view stays at the camera's present location
        // and only turns with the control rotation.
        OutVT.POV.Location = GetCameraLocation();
        OutVT.POV.Rotation = TargetController->GetControlRotation();
    }
    else if (Target)
    {
        OutVT.POV.Location = Target->GetActorLocation();
        OutVT.POV.Rotation = Target->GetActorRotation();
    }

    // The event gets the finished view as its starting values and can change only location,
    // rotation and field of view; the aspect ratio and projection stay as computed above.
    FVector Location = OutVT.POV.Location;
    FRotator Rotation = OutVT.POV.Rotation;
    float FOV = OutVT.POV.FOV;
    if (BlueprintUpdateCamera(Target, Location, Rotation, FOV))
    {
        OutVT.POV.Location = Location;
        OutVT.POV.Rotation = Rotation;
        OutVT.POV.FOV = FOV;
    }
}

void APlayerCameraManager::UpdateCamera(float DeltaTime)
{
    UpdateViewTarget(ViewTarget, DeltaTime);
    const UWorld* World = GetWorld();
    CameraCachePrivate.TimeStamp = World ? float(World->GetTimeSeconds()) : 0.0f;
    // The cache is filled before the early return below, so a change of field of view alone still
    // reaches readers although the root does not move.
    CameraCachePrivate.POV = ViewTarget.POV;
    // The root stands where the view is, so everything bound to its TransformUpdated sees each move (and
    // a view that stays put raises nothing).
    const USceneComponent* Root = GetRootComponent();
    if (Root && Root->GetComponentLocation().Equals(CameraCachePrivate.POV.Location, 1e-9) &&
        Root->GetComponentQuat().Equals(CameraCachePrivate.POV.Rotation.Quaternion(), 1e-12))
        return;
    SetActorLocationAndRotation(CameraCachePrivate.POV.Location, CameraCachePrivate.POV.Rotation);
}

// Marks the view as a jump rather than a movement. The mark holds until OnWorldFrameEnd clears it.
void APlayerCameraManager::SetGameCameraCutThisFrame()
{
    bGameCameraCutThisFrame = true;
}

void APlayerCameraManager::OnWorldFrameEnd(UWorld* /*World*/, float /*DeltaSeconds*/)
{
    bGameCameraCutThisFrame = false;
}

void APlayerCameraManager::BeginPlay()
{
    Super::BeginPlay();
    // The cut mark outlives the frame's render and no more: cleared at the network send that follows it.
    if (UWorld* World = GetWorld())
        FrameEndHandle = World->OnNetworkSend.AddUObject(this, &APlayerCameraManager::OnWorldFrameEnd);
}

void APlayerCameraManager::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    if (UWorld* World = GetWorld(); World && FrameEndHandle.IsValid())
        World->OnNetworkSend.Remove(FrameEndHandle);
    // Resetting the handle makes a repeated EndPlay skip the removal.
    FrameEndHandle = FDelegateHandle();
    Super::EndPlay(EndPlayReason);
}

void APlayerCameraManager::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    UpdateCamera(DeltaSeconds);
}
