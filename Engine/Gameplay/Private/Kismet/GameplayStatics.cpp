/*
 * Offers static helpers that start from any object with a world and find or create players, their
 * pawns and cameras, the game mode and actors by class. CreatePlayer builds a local player and, on
 * request, a controller joined to it. The pawn, character and camera lookups all go through
 * GetPlayerController, so they share its numbering and return null when it finds nobody. The
 * gameplay module's types are registered here as well.
 */
#include "Kismet/GameplayStatics.h"

#include "Gameplay.h"
#include "World.h"

IMPLEMENT_CLASS(UGameplayStatics, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    B.StaticFunction("CreatePlayer", &UGameplayStatics::CreatePlayer, FUNC_BlueprintCallable,
                                     {"WorldContextObject", "ControllerId", "bSpawnPlayerController"})
                        .StaticFunction("GetPlayerController", &UGameplayStatics::GetPlayerController,
                                        FUNC_BlueprintCallable | FUNC_BlueprintPure,
                                        {"WorldContextObject", "PlayerIndex"})
                        .StaticFunction("GetPlayerPawn", &UGameplayStatics::GetPlayerPawn,
                                        FUNC_BlueprintCallable | FUNC_BlueprintPure,
                                        {"WorldContextObject", "PlayerIndex"})
                        .StaticFunction("GetPlayerCharacter", &UGameplayStatics::GetPlayerCharacter,
                                        FUNC_BlueprintCallable | FUNC_BlueprintPure,
                                        {"WorldContextObject", "PlayerIndex"})
                        .StaticFunction("GetPlayerCameraManager", &UGameplayStatics::GetPlayerCameraManager,
                                        FUNC_BlueprintCallable | FUNC_BlueprintPure,
                                        {"WorldContextObject", "PlayerIndex"})
                        .StaticFunction("GetAllActorsOfClass", &UGameplayStatics::GetAllActorsOfClass,
                                        FUNC_BlueprintCallable,
                                        {"WorldContextObject", "ActorClass", "OutActors"});
                })

// The gameplay module's reflection record. It lives in this file because every game links it (players
// are made here), so the record is never dropped from the static engine library.
static FRegisterCompiledInInfo GGameplayRegistration("/Script/Engine", "Gameplay.h",
                                                     [](FCompiledInTypes& Types)
                                                     {
                                                         // The list is kept by hand: a gameplay class becomes
                                                         // part of this record only through a line of its
                                                         // own.
                                                         Types.Class<AController>();
                                                         Types.Class<APawn>();
                                                         Types.Class<UPawnMovementComponent>();
                                                         Types.Class<UCharacterMovementComponent>();
                                                         Types.Class<ACharacter>();
                                                         Types.Class<APlayerController>();
                                                         Types.Class<UCameraComponent>();
                                                         Types.Class<USpringArmComponent>();
                                                         Types.Class<APlayerCameraManager>();
                                                         Types.Class<UPlayer>();
                                                         Types.Class<ULocalPlayer>();
                                                         Types.Class<UGameViewportClient>();
                                                         Types.Class<APlayerStart>();
                                                         Types.Class<AGameModeBase>();
                                                         Types.Class<UGameplayWorldSubsystem>();
                                                         Types.Class<UGameplayStatics>();
                                                         Types.Class<UKismetSystemLibrary>();
                                                     });

namespace
{
UWorld* WorldOf(const UObject* WorldContextObject)
{
    return UWorld::GetWorldFromContextObject(WorldContextObject);
}
} // namespace

APlayerController* UGameplayStatics::CreatePlayer(const UObject* WorldContextObject, int32 ControllerId,
                                                  bool bSpawnPlayerController)
{
    UWorld* World = WorldOf(WorldContextObject);
    if (!World)
        return nullptr;
    UGameplayWorldSubsystem* Players = UGameplayWorldSubsystem::Get(World);
    // A negative id asks for the next free one. An explicit id that is already taken fails and
    // leaves the existing player untouched.
    if (ControllerId < 0)
        ControllerId = Players->GetFreeControllerId();
    else if (Players->FindLocalPlayer(ControllerId))
        return nullptr;

    ULocalPlayer* LocalPlayer = NewObject<ULocalPlayer>(World);
    // The id is set before the player is added, so the subsystem never holds this player without
    // it.
    LocalPlayer->SetControllerId(ControllerId);
    LocalPlayer->ViewportClient = NewObject<UGameViewportClient>(LocalPlayer);
    Players->AddLocalPlayer(LocalPlayer);
    // Null here doesn't mean failure: the local player exists and is registered, just without a
    // controller. Callers that pass false can fetch it with GetLocalPlayer.
    if (!bSpawnPlayerController)
        return nullptr;

    AGameModeBase* GameMode = AGameModeBase::FindOrSpawn(World);
    APlayerController* Controller = GameMode->SpawnPlayerController();
    if (!Controller)
        return nullptr;
    // Must come before RestartPlayer: SetPlayer makes the controller local and gives it a camera
    // manager, which SetViewTarget needs when a pawn is possessed. Without a manager that call
    // does nothing.
    Controller->SetPlayer(LocalPlayer);
    // A client's pawn is the server's, replicated and possessed by the net layer.
    if (!World->IsNetMode(NM_Client))
        GameMode->RestartPlayer(Controller);
    return Controller;
}

ULocalPlayer* UGameplayStatics::GetLocalPlayer(const UObject* WorldContextObject, int32 PlayerIndex)
{
    const UGameplayWorldSubsystem* Players = UGameplayWorldSubsystem::Find(WorldOf(WorldContextObject));
    if (!Players || PlayerIndex < 0)
        return nullptr;
    // Indexes the player list without looking at controllers. GetPlayerController skips players
    // that have no usable controller, so the same index can mean different players in the two
    // functions.
    const TArray<ULocalPlayer*> Locals = Players->GetLocalPlayers();
    return PlayerIndex < Locals.Num() ? Locals[PlayerIndex] : nullptr;
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
    UWorld* World = WorldOf(WorldContextObject);
    if (!World || PlayerIndex < 0)
        return nullptr;
    // Local players come first; this path runs for every portal on every tick, so it allocates nothing.
    int32 Seen = 0;
    // Uses Find, where CreatePlayer uses Get, and accepts that there may be no subsystem; the
    // search then rests on the world's actors alone.
    const UGameplayWorldSubsystem* Players = UGameplayWorldSubsystem::Find(World);
    if (Players)
    {
        for (const TObjectPtr<ULocalPlayer>& Entry : Players->GetLocalPlayerEntries())
        {
            ULocalPlayer* Local = Entry.Get();
            if (!IsValid(Local))
                continue;
            APlayerController* Controller = Local->GetPlayerController();
            // Seen goes up only for a usable controller, because the tests before it
            // short-circuit. With players A, B and C where B's controller is being destroyed,
            // index 1 passes A (Seen becomes 1), skips B and returns C.
            if (IsValid(Controller) && !Controller->IsActorBeingDestroyed() && Seen++ == PlayerIndex)
                return Controller;
        }
    }
    // Reached only when the index lies beyond the usable local controllers. The full order is
    // built here: local players first, then the other controllers in the world.
    TArray<APlayerController*> Ordered;
    if (Players)
    {
        for (ULocalPlayer* Local : Players->GetLocalPlayers())
        {
            APlayerController* Controller = Local->GetPlayerController();
            if (IsValid(Controller) && !Controller->IsActorBeingDestroyed())
                Ordered.Add(Controller);
        }
    }
    TArray<AActor*> All;
    World->GetActorsOfClass(APlayerController::StaticClass(), All);
    for (AActor* Actor : All)
    {
        APlayerController* Controller = static_cast<APlayerController*>(Actor);
        // Local controllers turn up in the world's list too; the check keeps them from being
        // counted twice. With two local players and one remote controller, index 2 gives the
        // remote one.
        if (!Ordered.Contains(Controller))
            Ordered.Add(Controller);
    }
    // An index past the end gives null, so callers can count up from 0 until they get it.
    return PlayerIndex < Ordered.Num() ? Ordered[PlayerIndex] : nullptr;
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex)
{
    // The pawn may be null even when the controller exists, so callers must check the result in
    // either case.
    const APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
    return Controller ? Controller->GetPawn() : nullptr;
}

ACharacter* UGameplayStatics::GetPlayerCharacter(const UObject* WorldContextObject, int32 PlayerIndex)
{
    // Null also when the player's pawn is not a character.
    return Cast<ACharacter>(GetPlayerPawn(WorldContextObject, PlayerIndex));
}

APlayerCameraManager* UGameplayStatics::GetPlayerCameraManager(const UObject* WorldContextObject,
                                                               int32 PlayerIndex)
{
    const APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
    APlayerCameraManager* Manager = Controller ? Controller->PlayerCameraManager.Get() : nullptr;
    // The controller may still point at a manager that is no longer valid; callers get null in
    // that case.
    return IsValid(Manager) ? Manager : nullptr;
}

AGameModeBase* UGameplayStatics::GetGameMode(const UObject* WorldContextObject)
{
    // Only looks for a game mode; CreatePlayer, through FindOrSpawn, is the function here that may
    // create one.
    return AGameModeBase::Find(WorldOf(WorldContextObject));
}

void UGameplayStatics::GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass,
                                           TArray<AActor*>& OutActors)
{
    // Emptied before the early return, so a missing world or class leaves an empty array and not
    // the caller's old contents.
    OutActors.Reset();
    const UWorld* World = WorldOf(WorldContextObject);
    if (!World || !ActorClass.Get())
        return;
    World->GetActorsOfClass(ActorClass.Get(), OutActors);
}
