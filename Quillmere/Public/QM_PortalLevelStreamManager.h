#pragma once
// AQM_PortalLevelStreamManager: placed in a map for a separately stored level that lies behind
// portals. It names the level asset and lists the portal pairs that lead into it; the hub pairs the
// listed entrances whose exit is left empty with a streamed portal that shares one of their tags.
// At run time it keeps one level instance of the asset ("<path>/<asset>_QML", at the manager's
// location and rotation) and asks the engine to load, show, hide and unload it as the player
// approaches and leaves. On a server it only answers the clients' load requests.
//   Manager->LevelToLoad = TSoftObjectPtr<UWorld>(FSoftObjectPath("/Game/Maps/Cave.Cave"));
//   Manager->PortalPairs.Add(Pair);          // placed before play; BeginPlay registers with the hub

#include "Actor.h"
#include "Math/BoxSphereBounds.h"
#include "QM_PortalHub.h"

class AQM_PortalActor;
class ULevelStreamingDynamic;
class UQM_PortalCameraManagerComponent;
class UQM_PortalNetPlayerComponent;
class UQM_PortalPlayerComponent;
class UWorld;

/** A pair of portals leading into a manager's level. An empty Exit is completed at run time by the hub,
 *  which never writes it back. */
struct FQM_PortalPairs
{
    DECLARE_STRUCT(FQM_PortalPairs)

    TSoftObjectPtr<AQM_PortalActor> Entrance;
    TSoftObjectPtr<AQM_PortalActor> Exit;
};

class AQM_PortalLevelStreamManager : public AActor
{
    DECLARE_CLASS(AQM_PortalLevelStreamManager, AActor)
public:
    AQM_PortalLevelStreamManager();

    /** Client side: registers with the hub, picks the tick interval and requests a StartLoaded level.
     *  Server side: switches the tick off. A manager without a level to load never ticks. */
    virtual void BeginPlay() override;
    /** Drops this manager's event bindings; hides and unloads the instance when no other manager wants
     *  it (client side); removes the instance from the world when the game quits. */
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason) override;
    /** Client side: finds the local camera and player components, then runs UpdateStreaming. */
    virtual void Tick(float DeltaSeconds) override;

    /** Adopts the world's first streaming level whose package ends with "<asset>_QML" (letter case
     *  ignored) when it is a level instance; nothing when this manager has its instance already. */
    void FindLevelInstance();
    /** Makes a new instance, asked loaded and visible, and adds it to the world; true when the manager
     *  has an instance afterwards. False without a world. */
    bool CreateLevelInstance();
    /** Finds or creates the instance; a created one is counted as wanted by this manager and listened
     *  to (client side) or answered to the queued clients when loaded (server side). */
    void RequestLevelLoad();
    /** Binds this manager's handlers to the instance's four events that nobody has bound yet. */
    void BindLevelStreamingEvents();
    /** Puts every primitive and light of the loaded level on UseChannel, once per load of the level. */
    void ApplyLevelLightingChannels();
    /** Reads LevelBounds from the loaded level's bounds actor (unchanged without one); a client also
     *  reports them to the server. */
    void ComputeLevelBounds();
    /** One streaming update: whether the local player wants the level, and the show, hide and unload
     *  requests that follow from the hub's list of wanting managers. Nothing without hub, player
     *  character, player component or camera component. */
    void UpdateStreaming();
    /** Server: whether the instance may be unloaded now; false in every doubtful case (no instance, a
     *  level in transition, a character in a portal or inside the reported bounds). */
    bool CanServerUnloadLevel();
    /** Server: answers Client at once when the instance exists, else queues it (once) and loads. */
    void HandleServerLoadLevel(UQM_PortalNetPlayerComponent* Client);

    // Settings (editable, Blueprint read-write).
    TSoftObjectPtr<UWorld> LevelToLoad;
    bool StartLoaded = false;
    TArray<FQM_PortalPairs> PortalPairs;
    EQM_LightChannels UseChannel = EQM_LightChannels::Channel1;
    EQM_LightChannels ResetChannel = EQM_LightChannels::Channel0;

    // State.
    /** The asset name of LevelToLoad ("Cave"); set at BeginPlay, the key of the hub's level lists. */
    FString LevelAssetName;
    /** This manager's level instance; set by the search or the creation, cleared at EndPlay. */
    TSoftObjectPtr<ULevelStreamingDynamic> StreamingLevel;
    TSoftObjectPtr<AQM_PortalHub> PortalHub;
    TSoftObjectPtr<UQM_PortalCameraManagerComponent> LocalCameraComponent;
    TSoftObjectPtr<UQM_PortalPlayerComponent> LocalPlayerComponent;
    /** Box of the streamed level; a sphere radius of 0 or less means unset. */
    FBoxSphereBounds LevelBounds;
    /** Server: the clients that asked before the instance existed, in order, each once. Held weakly: a
     *  client that left while queued is skipped. */
    TArray<TWeakObjectPtr<UQM_PortalNetPlayerComponent>> PendingClients;
    /** World times (seconds), 0 or less = unset: when a loaded level that is not to be visible is
     *  shown, when an unwanted level is hidden, and when a hidden unwanted level is unloaded. */
    float ShowTime = 0.0f;
    float UnloadTime = 0.0f;
    float HideTime = 0.0f;

private:
    // The instance's streaming events, bound by function name.
    void OnLevelHidden();
    void OnLevelLoaded();
    void OnLevelShown();
    void OnLevelUnLoaded();
    void OnServerLevelLoaded();
};
