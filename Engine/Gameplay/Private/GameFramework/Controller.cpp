/*
 * Links a controller to at most one pawn and answers who controls it locally and where it looks.
 * Possess and UnPossess keep both sides of the link in step, the controller's Pawn and the pawn's
 * controller, and call the OnPossess and OnUnPossess hooks around the change.
 */
#include "GameFramework/Controller.h"

#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

IMPLEMENT_CLASS(AController, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    B.Property("ControlRotation", &AController::ControlRotation, CPF_BlueprintVisible)
                        .Property("Pawn", &AController::Pawn, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
                        .Function("GetControlRotation", &AController::GetControlRotation,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure)
                        .Function("SetControlRotation", &AController::SetControlRotation,
                                  FUNC_BlueprintCallable, {"NewRotation"})
                        .Function("Possess", &AController::Possess, FUNC_BlueprintCallable, {"InPawn"})
                        .Function("UnPossess", &AController::UnPossess, FUNC_BlueprintCallable)
                        .Function("IsLocalController", &AController::IsLocalController,
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure);
                })

AController::AController()
{
    // Controllers exist wherever the game runs them; the net layer decides what replicates.
    bReplicates = false;
}

void AController::SetControlRotation(const FRotator& NewRotation)
{
    ControlRotation = NewRotation;
}

void AController::Possess(APawn* InPawn)
{
    if (!IsValid(InPawn) || InPawn->IsActorBeingDestroyed())
        return;
    // Only a link that holds from both sides counts as done; a half-set one goes through the full
    // sequence.
    if (GetPawn() == InPawn && InPawn->GetController() == this)
        return;
    if (GetPawn())
        UnPossess();
    // The pawn's former controller must let go first, or two controllers would point to the same
    // pawn.
    if (AController* Previous = InPawn->GetController())
        Previous->UnPossess();
    Pawn = InPawn;
    InPawn->PossessedBy(this);
    // The control rotation starts from the pawn's facing, so the view does not snap to the old
    // direction. It is set before OnPossess, which can then rely on it.
    SetControlRotation(InPawn->GetActorRotation());
    OnPossess(InPawn);
}

void AController::UnPossess()
{
    APawn* Old = GetPawn();
    if (!Old)
    {
        Pawn = nullptr;
        return;
    }
    // The hook runs while GetPawn still returns the old pawn; by the time the pawn's UnPossessed
    // runs, the controller's side is already cleared.
    OnUnPossess();
    Pawn = nullptr;
    // A pawn that already names another controller is left alone.
    if (Old->GetController() == this)
        Old->UnPossessed();
}

void AController::OnPossess(APawn* /*InPawn*/) {}

void AController::OnUnPossess() {}

bool AController::IsLocalController() const
{
    switch (GetNetMode())
    {
    case NM_Standalone:
        return true;
    case NM_Client:
        // A client holds only its own controller as an autonomous proxy, so that role marks it as
        // local.
        return GetLocalRole() == ROLE_AutonomousProxy;
    default:
        // A server decides for its own controllers, not for those a client drives.
        return GetLocalRole() == ROLE_Authority && GetRemoteRole() != ROLE_AutonomousProxy;
    }
}

bool AController::IsLocalPlayerController() const
{
    return IsA<APlayerController>() && IsLocalController();
}

void AController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
    if (const APawn* Possessed = GetPawn())
    {
        Possessed->GetActorEyesViewPoint(OutLocation, OutRotation);
        return;
    }
    OutLocation = GetActorLocation();
    OutRotation = GetControlRotation();
}

void AController::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    // Only destruction releases the pawn; other reasons for ending play leave the link as it is.
    if (EndPlayReason == EEndPlayReason::Destroyed)
        UnPossess();
    Super::EndPlay(EndPlayReason);
}
