#pragma once
// AQM_PortalHub: the per-world meeting point of the portal system. It keeps the registries of portals
// and level stream managers, completes the pairs that managers list with an empty exit, records which
// managers want which streamed level, owns the render target that a standalone game's portals share,
// and holds the world-wide settings. It never ticks and is not replicated; every machine has its own.
//   AQM_PortalHub* Hub = AQM_PortalHub::GetPortalHub(Portal);   // finds, or spawns, the world's hub
//   Hub->RegisterPortal(Portal);                                   // may pair it at once

#include "Actor.h"
#include "Engine/TextureRenderTarget2D.h"
#include "World.h"

#include <map>
#include <unordered_map>
#include <vector>

class ACharacter;
class AQM_PortalActor;
class AQM_PortalLevelStreamManager;
struct FQM_PortalPairs;
class APawn;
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

/** A registry of soft references in registration order, indexed by object path (two entries denote
 *  the same object when their paths are equal, letter case ignored): finding, adding and removing an
 *  entry take constant time (a search tree of the entries in order, logarithmic), and no entry moves
 *  when another one goes. Each entry has a sequence number that grows with registration order.
 *    TQM_Registry<AActor> R;  const uint64 Sequence = R.Add(Actor);  R.Remove(Actor);  */
template <typename T>
class TQM_Registry
{
public:
    using FEntries = std::map<uint64, TSoftObjectPtr<T>>;

    int32 Num() const { return static_cast<int32>(Entries.size()); }
    bool IsEmpty() const { return Entries.empty(); }
    /** True when an entry holds Object's path; false for null. */
    bool Contains(const T* Object) const { return Object && ByPath.count(Object->GetPathName()) != 0; }
    /** Appends a reference to Object; returns its sequence number, or 0 for null or an object whose path
     *  an entry already holds (nothing is added then). */
    uint64 Add(const T* Object)
    {
        if (!Object)
            return 0;
        const auto [Slot, bAdded] = ByPath.try_emplace(Object->GetPathName(), NextSequence);
        if (!bAdded)
            return 0;
        Entries.emplace_hint(Entries.end(), NextSequence, TSoftObjectPtr<T>(Object));
        return NextSequence++;
    }
    /** Removes the entry holding Object's path; returns its sequence number, or 0 when there was none. */
    uint64 Remove(const T* Object)
    {
        const auto Slot = Object ? ByPath.find(Object->GetPathName()) : ByPath.end();
        if (Slot == ByPath.end())
            return 0;
        const uint64 Sequence = Slot->second;
        ByPath.erase(Slot);
        Entries.erase(Sequence);
        return Sequence;
    }
    /** The entry with Sequence; null when there is none. */
    const TSoftObjectPtr<T>* Find(uint64 Sequence) const
    {
        const auto Found = Entries.find(Sequence);
        return Found == Entries.end() ? nullptr : &Found->second;
    }
    template <typename Predicate>
    bool ContainsByPredicate(Predicate Pred) const
    {
        for (const auto& [Sequence, Entry] : Entries)
        {
            if (Pred(Entry))
                return true;
        }
        return false;
    }
    /** Sequence number to entry, in registration order. */
    const FEntries& GetEntries() const { return Entries; }

private:
    FEntries Entries;
    std::unordered_map<FString, uint64> ByPath; // FString hashes and compares ignoring letter case
    uint64 NextSequence = 1;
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
    TWeakObjectPtr<APawn> PlayerPawn;      // the controller's pawn when PlayerCharacter was taken from it
    ACharacter* PlayerCharacter = nullptr; // that pawn as a character, or null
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
    /** Keeps SharedRenderTarget alive while the hub exists. */
    void AddReferencedObjects(FReferenceCollector& Collector) override;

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
    TQM_Registry<AQM_PortalActor> RegisteredPortals;
    TQM_Registry<AQM_PortalLevelStreamManager> RegisteredLevelStreamManagers;
    TMap<FString, TArray<TSoftObjectPtr<AQM_PortalLevelStreamManager>>> LevelUsers;
    TArray<FString> AppliedLightingLevels;
    TObjectPtr<UTextureRenderTarget2D> SharedRenderTarget;
    float RenderTargetScale = 0.67f;

    /** The portal frame of World for its current frame; null unless World is the hub's world. */
    FQM_PortalFrame* GetPortalFrame(UWorld* World)
    {
        // Asked by every portal in every tick: once made, the frame is found inline.
        if (World && PortalFrame.World == World && PortalFrame.FrameNumber == World->FrameCounter)
            return &PortalFrame;
        return StartPortalFrame(World);
    }

private:
    FQM_PortalFrame PortalFrame;
    /** Makes the portal frame of World's current frame, when World is the hub's world. */
    FQM_PortalFrame* StartPortalFrame(UWorld* World);

    /** A pair that the pairing may complete: its manager and entrance, in manager and list order. */
    struct FPairCandidate
    {
        AQM_PortalLevelStreamManager* Manager = nullptr;
        const FQM_PortalPairs* Pair = nullptr;
        AQM_PortalActor* Entrance = nullptr;
    };
    /** The pairs that the pairing may complete now, found afresh at each pairing; kept to reuse its room. */
    std::vector<FPairCandidate> Candidates;
    /** Registered portals by the actor tags they had when they registered: tag to their entries, in
     *  registration order (the entries are the registry's own, which never move). */
    std::unordered_map<FName, std::map<uint64, const TSoftObjectPtr<AQM_PortalActor>*>> PortalsByTag;
    /** The tags each registered portal was filed under, by sequence number. */
    std::unordered_map<uint64, TArray<FName>> TagsOfPortal;

    /** Pairs at most one registered portal with the entrance of a listed pair whose exit is empty. */
    void PairPortals();
    /** Files a newly registered portal under its tags, or takes it out of that index again. */
    void FilePortalTags(AQM_PortalActor* Portal, uint64 Sequence);
    void UnfilePortalTags(uint64 Sequence);
};
