#pragma once
// AQM_PortalHub: the per-world meeting point of the portal system. It keeps the registries of portals
// and level stream managers, completes the pairs that managers list with an empty exit, records which
// managers want which streamed level, owns the render target that a standalone game's portals share,
// and holds the world-wide settings. It never ticks and is not replicated; every machine has its own.
//   AQM_PortalHub* Hub = AQM_PortalHub::GetPortalHub(Portal);   // finds, or spawns, the world's hub
//   Hub->RegisterPortal(Portal);                                   // may pair it at once

#include "Actor.h"
#include "Engine/TextureRenderTarget2D.h"

class ACharacter;
class AQM_PortalActor;
class AQM_PortalLevelStreamManager;
class APlayerCameraManager;
class APlayerController;
class UQM_PortalNetPlayerComponent;
class UQM_PortalCameraManagerComponent;
class UQM_PortalPlayerComponent;
class UTextureRenderTarget2D;

/** The one lighting channel, of a primitive's three, that an actor is put on. */
enum class EQM_LightChannels : uint8
{
    Channel0 = 0,
    Channel1 = 1,
    Channel2 = 2,
};

/** Quality step scaling the size of a portal render target. */
enum class EQM_RTQuality : uint8
{
    Low = 0,
    Medium = 1,
    High = 2,
    VeryHigh = 3,
    Ultra = 4,
};

/** What every portal of a world reads in its tick and is the same for all of them in a frame, found
 *  once per frame (the world's frame counter keys it): the net-mode rule, whether the world is a game
 *  world, player controller 0 and the local network component. The character and camera manager are
 *  read from that controller at each use; a controller or network component gone during the frame is
 *  looked up again, as is the network component once player character 0 is another one. */
struct FQM_PortalFrame
{
    /** Player controller 0, as the engine finds it; null when it found none this frame. */
    APlayerController* GetPlayerController();
    /** The pawn of player controller 0 when it is a character. */
    ACharacter* GetPlayerCharacter();
    /** The camera manager of player controller 0 while it is valid. */
    APlayerCameraManager* GetPlayerCameraManager();
    /** The network component of player character 0, as GetLocalNetPlayerComponent finds it. */
    UQM_PortalNetPlayerComponent* GetLocalNetPlayerComponent();

    UWorld* World = nullptr;
    uint64 FrameNumber = 0;
    bool bPortalLogicNetMode = false;
    bool bGameWorld = false;
    bool bHasPlayerController = false;
    TWeakObjectPtr<APlayerController> PlayerController;
    bool bNetPlayerComponentFound = false; // GetLocalNetPlayerComponent has been asked this frame
    TWeakObjectPtr<ACharacter> NetPlayerCharacter;
    TWeakObjectPtr<UQM_PortalNetPlayerComponent> NetPlayerComponent;
};

class AQM_PortalHub : public AActor
{
    DECLARE_CLASS(AQM_PortalHub, AActor)
public:
    AQM_PortalHub();

    /** The hub of the context's world: the cached one, else the first among the world's actors, else a
     *  new one spawned at the origin. None when the context has no world (the cache stays as it is). */
    static AQM_PortalHub* GetPortalHub(const UObject* WorldContextObject);

    virtual void BeginPlay() override;
    virtual void EndPlay(EEndPlayReason::Type EndPlayReason) override;

    /** Adds Portal and runs the pairing; nothing for null or an already registered portal. */
    void RegisterPortal(AQM_PortalActor* Portal);
    /** Resets the first listed pair that shares a tag with Portal, Portal's target and Portal itself,
     *  then removes it; nothing for null or an unregistered portal. */
    void UnregisterPortal(AQM_PortalActor* Portal);
    /** Adds Manager and runs the pairing; nothing for null or an already registered manager. */
    void RegisterLevelStreamManager(AQM_PortalLevelStreamManager* Manager);
    /** Removes Manager; no pairing runs and no portal is touched. */
    void UnregisterLevelStreamManager(AQM_PortalLevelStreamManager* Manager);
    /** Adds or removes User as a manager wanting LevelName (letter case ignored); returns whether some
     *  manager still wants it. A null User changes nothing and returns false. */
    bool UpdateLevelUsers(bool bAdd, FString LevelName, AQM_PortalLevelStreamManager* User);

    /** The render target the portals of this machine share, made on first request; none on a server. */
    UTextureRenderTarget2D* GetSharedRenderTarget();
    /** A new render target from the hub's settings on every call, not kept; none on a server. */
    UTextureRenderTarget2D* CreateOwnRenderTarget();

    // Settings (editable, Blueprint read-write).
    bool DynamicallySetNetRelevance = true;
    bool AlwaysNetRelevant = false;
    bool bExperimentalUnloadLevelOnServer = false;
    bool bUseOverrideRenderTextureResolution = false;
    FVector2D OverrideRenderTextureResolution = FVector2D(1680.0, 1050.0);
    ETextureRenderTargetFormat RenderTextureFormat = RTF_RGBA16f;
    EQM_RTQuality RenderTextureQuality = EQM_RTQuality::High;
    float MaxTickDelaySeconds = 2.0f;
    float MaxDelayLoadToShown = 5.0f;
    float LevelUnloadDelaySeconds = 60.0f;
    float LevelHiddenDelaySeconds = 15.0f;
    TSubclassOf<UQM_PortalPlayerComponent> DefaultPortalPlayerClass;
    TSubclassOf<UQM_PortalCameraManagerComponent> DefaultPortalCameraManagerClass;

    // State.
    TArray<TSoftObjectPtr<AQM_PortalActor>> RegisteredPortals;
    TArray<TSoftObjectPtr<AQM_PortalLevelStreamManager>> RegisteredLevelStreamManagers;
    TMap<FString, TArray<TSoftObjectPtr<AQM_PortalLevelStreamManager>>> LevelUsers;
    TArray<FString> AppliedLightingLevels;
    TObjectPtr<UTextureRenderTarget2D> SharedRenderTarget;
    float RenderTargetScale = 0.67f;

    /** The portal frame of World for its current frame; null unless World is the hub's world. */
    FQM_PortalFrame* GetPortalFrame(UWorld* World);

private:
    FQM_PortalFrame PortalFrame;

    /** Pairs at most one registered portal with the entrance of a listed pair whose exit is empty. */
    void PairPortals();
};
