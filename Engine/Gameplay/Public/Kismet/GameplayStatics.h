#pragma once
// UGameplayStatics: the world queries content and the plug-in use, each given a world-context object
// (an actor, a component, the world itself, ...). A null context, or one outside any world, gets null
// (or nothing) back quietly.
//   APlayerController* PC = UGameplayStatics::CreatePlayer(World, 0, true);
//   ACharacter* Me = UGameplayStatics::GetPlayerCharacter(SomeActor, 0);
// Player indices count the world's local players first, in the order they were made, then the world's
// other player controllers (remote players on a server) in spawn order.

#include "Kismet/BlueprintFunctionLibrary.h"

class AActor;
class ACharacter;
class AGameModeBase;
class APawn;
class APlayerCameraManager;
class APlayerController;
class ULocalPlayer;

class UGameplayStatics : public UBlueprintFunctionLibrary
{
    DECLARE_CLASS(UGameplayStatics, UBlueprintFunctionLibrary)
public:
    /** Makes local player ControllerId (-1: the first free id) of the context's world. With
     *  bSpawnPlayerController: its controller (game mode's class) and camera manager and, except in a
     *  client world (whose pawn comes from the server), a pawn of the game mode's default class at the
     *  first player start (the origin without one), possessed, the camera's view target. Returns the
     *  controller; null without a controller, for an id already in use or without a world. */
    static APlayerController* CreatePlayer(const UObject* WorldContextObject, int32 ControllerId = -1,
                                           bool bSpawnPlayerController = true);
    /** The local player PlayerIndex of the context's world (local players only), or null. */
    static ULocalPlayer* GetLocalPlayer(const UObject* WorldContextObject, int32 PlayerIndex);
    /** Player controller PlayerIndex (see the header comment), or null. */
    static APlayerController* GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex);
    /** That controller's pawn, or null. */
    static APawn* GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex);
    /** That controller's pawn when it is a character, or null. */
    static ACharacter* GetPlayerCharacter(const UObject* WorldContextObject, int32 PlayerIndex);
    /** That controller's camera manager, or null. */
    static APlayerCameraManager* GetPlayerCameraManager(const UObject* WorldContextObject, int32 PlayerIndex);
    /** The world's game mode, or null (never spawns one). */
    static AGameModeBase* GetGameMode(const UObject* WorldContextObject);
    /** Replaces OutActors with the world's actors of ActorClass (or a subclass) in spawn order; empty for
     *  a null class or context. */
    static void GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass,
                                    TArray<AActor*>& OutActors);
};
