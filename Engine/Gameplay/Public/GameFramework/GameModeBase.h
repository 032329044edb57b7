#pragma once
// AGameModeBase: a world's rules for players: which controller and pawn classes a new player gets and
// where the pawn starts. Each world has its own: the first AGameModeBase actor spawned in it (content
// spawns a subclass before players are made to change the classes), else one spawned on first need.
//   AGameModeBase* Mode = AGameModeBase::FindOrSpawn(World);
//   Mode->DefaultPawnClass = AMyCharacter::StaticClass();

#include "Actor.h"

class APawn;
class AController;
class APlayerController;
class APlayerStart;

class AGameModeBase : public AActor
{
    DECLARE_CLASS(AGameModeBase, AActor)
public:
    AGameModeBase();

    /** The pawn class RestartPlayer spawns; ACharacter by default. */
    TSubclassOf<APawn> DefaultPawnClass;
    /** The controller class SpawnPlayerController spawns; APlayerController by default. */
    TSubclassOf<APlayerController> PlayerControllerClass;

    /** The world's game mode, or null (never spawns); null for a null world. */
    static AGameModeBase* Find(const UWorld* World);
    /** The world's game mode, spawned into the persistent level when there is none. Asserts on null. */
    static AGameModeBase* FindOrSpawn(UWorld* World);

    /** Spawns a controller of PlayerControllerClass (no player linked yet). */
    virtual APlayerController* SpawnPlayerController();
    /** The start for a new pawn: the first APlayerStart of the world in spawn order, or null. */
    virtual APlayerStart* ChoosePlayerStart(AController* Player);
    /** Spawns a pawn of DefaultPawnClass at SpawnTransform; null when the class is unset. */
    virtual APawn* SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform);
    /** Gives NewPlayer a new default pawn at its start (the origin, unrotated, without one) and
     *  possesses it; the control rotation takes the start's yaw. Returns the pawn, or null. */
    virtual APawn* RestartPlayer(AController* NewPlayer);
};
