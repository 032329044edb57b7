/*
 * Joins a player, a camera manager and a possessed pawn in one controller. SetPlayer makes the
 * two-way link to the player and spawns the camera manager, and a controller counts as local while
 * its player is a ULocalPlayer. Look input collects in RotationInput and is turned into the
 * control rotation once per tick, for local controllers only, and then handed to the pawn. View
 * queries go to the camera manager and have a fallback for when there is none.
 */
#include "GameFramework/PlayerController.h"

#include "Camera/PlayerCameraManager.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/Pawn.h"
#include "World.h"

IMPLEMENT_CLASS(
    APlayerController, "/Script/Engine",
    [](FClassBuilder& B)
    {
        B.Property("Player", &APlayerController::Player, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
            .Property("PlayerCameraManager", &APlayerController::PlayerCameraManager,
                      CPF_BlueprintVisible | CPF_BlueprintReadOnly)
            .Property("PlayerCameraManagerClass", &APlayerController::PlayerCameraManagerClass,
                      CPF_EditAnywhere_BlueprintReadOnly)
            .Function("AddYawInput", &APlayerController::AddYawInput, FUNC_BlueprintCallable, {"Val"})
            .Function("AddPitchInput", &APlayerController::AddPitchInput, FUNC_BlueprintCallable, {"Val"})
            .Function("AddRollInput", &APlayerController::AddRollInput, FUNC_BlueprintCallable, {"Val"})
            .Function("AddMovementInput", &APlayerController::AddMovementInput, FUNC_BlueprintCallable,
                      {"WorldDirection", "ScaleValue", "bForce"})
            .Function("SetViewTarget", &APlayerController::SetViewTarget, FUNC_BlueprintCallable,
                      {"NewViewTarget"})
            .Function("GetViewTarget", &APlayerController::GetViewTarget,
                      FUNC_BlueprintCallable | FUNC_BlueprintPure);
    })

APlayerController::APlayerController()
{
    PrimaryActorTick.bCanEverTick = true;
    PlayerCameraManagerClass = APlayerCameraManager::StaticClass();
}

ULocalPlayer* APlayerController::GetLocalPlayer() const
{
    return Cast<ULocalPlayer>(Player.Get());
}

void APlayerController::SetPlayer(UPlayer* InPlayer)
{
    // A null player is a caller error here, not a way to detach.
    checkf(InPlayer, "SetPlayer needs a player: make a ULocalPlayer (UGameplayStatics::CreatePlayer) first.");
    // Player and controller point at each other, so both old links must be cut before the new one
    // is made. The old player's pointer is cleared only if it still names this controller; it may
    // already belong to another.
    if (UPlayer* Old = Player.Get(); Old && Old != InPlayer && Old->PlayerController.Get() == this)
        Old->PlayerController = nullptr;
    // If the new player was driving another controller, that one loses its player and so stops
    // being local.
    if (APlayerController* OtherController = InPlayer->PlayerController.Get();
        OtherController && OtherController != this)
        OtherController->Player = nullptr;
    Player = InPlayer;
    InPlayer->PlayerController = this;
    SpawnPlayerCameraManager();
}

APlayerCameraManager* APlayerController::SpawnPlayerCameraManager()
{
    // Repeated calls, such as a second SetPlayer, reuse the live manager; one that is no longer
    // valid is replaced.
    if (APlayerCameraManager* Existing = PlayerCameraManager.Get(); IsValid(Existing))
        return Existing;
    UWorld* World = GetWorld();
    checkf(World,
           "SpawnPlayerCameraManager: the controller is in no world; spawn it with UWorld::SpawnActor.");
    // A cleared class property falls back to the stock camera manager.
    UClass* Class =
        PlayerCameraManagerClass.Get() ? PlayerCameraManagerClass.Get() : APlayerCameraManager::StaticClass();
    FActorSpawnParameters Params;
    Params.Owner = this;
    Params.OverrideLevel = GetLevel();
    APlayerCameraManager* Manager =
        World->SpawnActor<APlayerCameraManager>(Class, FTransform::Identity, Params);
    // Stored before InitializeFor, so anything that call reaches through this controller already
    // finds the manager.
    PlayerCameraManager = Manager;
    if (Manager)
        Manager->InitializeFor(this);
    return Manager;
}

bool APlayerController::IsLocalController() const
{
    return GetLocalPlayer() != nullptr;
}

void APlayerController::SetViewTarget(AActor* NewViewTarget)
{
    if (APlayerCameraManager* Manager = PlayerCameraManager.Get())
        Manager->SetViewTarget(NewViewTarget);
}

AActor* APlayerController::GetViewTarget() const
{
    if (const APlayerCameraManager* Manager = PlayerCameraManager.Get())
        return Manager->GetViewTarget();
    // Without a camera manager the controller is its own view target; the const_cast is needed
    // because this method is const and returns a mutable actor.
    return const_cast<APlayerController*>(this);
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    if (const APlayerCameraManager* Manager = PlayerCameraManager.Get())
    {
        OutLocation = Manager->GetCameraLocation();
        OutRotation = Manager->GetCameraRotation();
        return;
    }
    Super::GetPlayerViewPoint(OutLocation, OutRotation);
}

void APlayerController::AddYawInput(float Val)
{
    RotationInput.Yaw += Val;
}

void APlayerController::AddPitchInput(float Val)
{
    RotationInput.Pitch += Val;
}

void APlayerController::AddRollInput(float Val)
{
    RotationInput.Roll += Val;
}

void APlayerController::AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce)
{
    if (APawn* Possessed = GetPawn())
        Possessed->AddMovementInput(WorldDirection, ScaleValue, bForce);
}

void APlayerController::UpdateRotation(float DeltaTime)
{
    // All look input since the last update is applied at once and then cleared, so it can't be
    // applied again next tick. Without a manager, yaw 170 plus an input of 30 gives 200, which
    // Normalize turns into -160.
    FRotator ViewRotation = GetControlRotation() + RotationInput;
    RotationInput = FRotator::ZeroRotator;
    if (const APlayerCameraManager* Manager = PlayerCameraManager.Get())
        ViewRotation = Manager->LimitViewRotation(ViewRotation);
    else
        ViewRotation.Normalize();
    // The zero tolerance lets even the smallest turn through, so slow aiming isn't lost.
    if (!ViewRotation.Equals(GetControlRotation(), 0.0))
        SetControlRotation(ViewRotation);
    // Reads the control rotation back after it is stored, so the pawn faces the limited value.
    // This runs even when the aim hasn't changed.
    if (APawn* Possessed = GetPawn())
        Possessed->FaceRotation(GetControlRotation(), DeltaTime);
}

void APlayerController::PlayerTick(float DeltaTime)
{
    UpdateRotation(DeltaTime);
}

void APlayerController::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Remote players' controllers on a server get their aim from the network, not from local input.
    if (IsLocalController())
        PlayerTick(DeltaSeconds);
}

void APlayerController::OnPossess(APawn* InPawn)
{
    Super::OnPossess(InPawn);
    SetViewTarget(InPawn);
}

void APlayerController::OnUnPossess()
{
    // Compared before the base class handles the release, while GetPawn can still name the pawn
    // being left. A view target set to something else is kept.
    if (APlayerCameraManager* Manager = PlayerCameraManager.Get();
        Manager && Manager->GetViewTarget() == GetPawn())
        Manager->SetViewTarget(this);
    Super::OnUnPossess();
}

void APlayerController::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    if (EndPlayReason == EEndPlayReason::Destroyed)
    {
        // The camera manager was spawned for this controller and goes with it, but only on
        // destruction; other end reasons leave it alone.
        if (APlayerCameraManager* Manager = PlayerCameraManager.Get(); IsValid(Manager))
            Manager->Destroy();
        PlayerCameraManager = nullptr;
    }
    Super::EndPlay(EndPlayReason);
}
