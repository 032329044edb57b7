/*
 * Supplies a world's game mode and the steps that put a player into play. SpawnPlayerController
 * makes the controller, and RestartPlayer picks a start, spawns the default pawn there and has the
 * controller possess it. The two class properties decide what is spawned.
 */
#include "GameFramework/GameModeBase.h"

#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerStart.h"
#include "World.h"

IMPLEMENT_CLASS(AGameModeBase, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    B.Property("DefaultPawnClass", &AGameModeBase::DefaultPawnClass,
                               CPF_EditAnywhere_BlueprintReadOnly)
                        .Property("PlayerControllerClass", &AGameModeBase::PlayerControllerClass,
                                  CPF_EditAnywhere_BlueprintReadOnly);
                })

AGameModeBase::AGameModeBase()
{
    DefaultPawnClass = ACharacter::StaticClass();
    PlayerControllerClass = APlayerController::StaticClass();
}

AGameModeBase* AGameModeBase::Find(const UWorld* World)
{
    if (!World)
        return nullptr;
    TArray<AActor*> Modes;
    World->GetActorsOfClass(AGameModeBase::StaticClass(), Modes);
    // With several game modes in the world the first one found is used. The cast holds because the
    // query returns actors of this class only.
    return Modes.IsEmpty() ? nullptr : static_cast<AGameModeBase*>(Modes[0]);
}

AGameModeBase* AGameModeBase::FindOrSpawn(UWorld* World)
{
    checkf(World, "FindOrSpawn needs a world: make one with UWorld::CreateWorld.");
    // Reusing an existing mode means repeated calls do not add another.
    if (AGameModeBase* Existing = Find(World))
        return Existing;
    FActorSpawnParameters Params;
    Params.Name = FName(TEXT("GameModeBase"));
    return World->SpawnActor<AGameModeBase>(AGameModeBase::StaticClass(), FTransform::Identity, Params);
}

APlayerController* AGameModeBase::SpawnPlayerController()
{
    UWorld* World = GetWorld();
    checkf(World, "SpawnPlayerController: the game mode is in no world.");
    // An unset class falls back to the base player controller, unlike an unset pawn class, which
    // means no pawn at all.
    UClass* Class =
        PlayerControllerClass.Get() ? PlayerControllerClass.Get() : APlayerController::StaticClass();
    return World->SpawnActor<APlayerController>(Class, FTransform::Identity);
}

APlayerStart* AGameModeBase::ChoosePlayerStart(AController* /*Player*/)
{
    TArray<AActor*> Starts;
    if (UWorld* World = GetWorld())
        World->GetActorsOfClass(APlayerStart::StaticClass(), Starts);
    // The first start found serves each player, so the player argument has no influence here.
    return Starts.IsEmpty() ? nullptr : static_cast<APlayerStart*>(Starts[0]);
}

APawn* AGameModeBase::SpawnDefaultPawnAtTransform(AController* /*NewPlayer*/,
                                                  const FTransform& SpawnTransform)
{
    UWorld* World = GetWorld();
    if (!World || !DefaultPawnClass.Get())
        return nullptr;
    return World->SpawnActor<APawn>(DefaultPawnClass.Get(), SpawnTransform);
}

// Returns the new pawn, or null when the controller is invalid or nothing could be spawned.
// Without a player start the pawn appears at the world origin.
APawn* AGameModeBase::RestartPlayer(AController* NewPlayer)
{
    if (!IsValid(NewPlayer))
        return nullptr;
    FTransform SpawnTransform = FTransform::Identity;
    // Only the yaw of the start is kept, so a start with pitch 20 and yaw 90 gives an upright pawn
    // facing 90.
    if (const APlayerStart* Start = ChoosePlayerStart(NewPlayer))
        SpawnTransform =
            FTransform(FRotator(0.0, Start->GetActorRotation().Yaw, 0.0), Start->GetActorLocation());
    APawn* Pawn = SpawnDefaultPawnAtTransform(NewPlayer, SpawnTransform);
    // Leaving before Possess means a failed spawn does not take away the pawn the controller
    // already has.
    if (!Pawn)
        return nullptr;
    NewPlayer->Possess(Pawn);
    return Pawn;
}
