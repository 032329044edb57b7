#pragma once
// ULevelStreaming: a level of a world that is loaded and shown on request. The requests say what is
// wanted; the world's streaming update (frame step 3) moves the level through ELevelStreamingState and
// raises the four events, on the game thread, inside that phase.
//   Streaming->SetWorldAsset(TSoftObjectPtr<UWorld>(FSoftObjectPath("/Game/Maps/Cave_QML.Cave")));
//   Streaming->PackageNameToLoad = FName("/Game/Maps/Cave"); Streaming->SetShouldBeLoaded(true);
//   ULevelStreamingSubsystem::Get(World)->AddStreamingLevel(Streaming);   // loads over the next frames
// Pitfall: requests made inside an event handler take effect at the next streaming update.

#include "CoreUObject.h"
#include "EngineTypes.h"

class ULevel;
class UWorld;
class ULevelStreamingSubsystem;

enum class ELevelStreamingState : uint8
{
    Removed,          // not in a world (never added, or removed)
    Unloaded,         // in a world, nothing loaded
    FailedToLoad,     // the level package has no content; stays until the load request is withdrawn
    Loading,          // waiting for the world's loading time
    LoadedNotVisible, // LoadedLevel exists, its actors are out of play
    MakingVisible,    // while the level is being added to the world (its actors begin play)
    LoadedVisible,    // the level is in the world
    MakingInvisible   // while the level is being removed from the world (its actors end play)
};

/** The enumerator's name ("LoadedVisible"). */
const char* LexToString(ELevelStreamingState State);

/** The streaming events: no parameters; bound by function name. */
using FLevelStreamingLoadedStatus = TDynamicMulticastDelegate<>;
using FLevelStreamingVisibilityStatus = TDynamicMulticastDelegate<>;

class ULevelStreaming : public UObject
{
    DECLARE_CLASS(ULevelStreaming, UObject)
public:
    /** Sets the world asset ("<package>.<asset name>"). Takes effect at the next load. */
    void SetWorldAsset(const TSoftObjectPtr<UWorld>& NewWorldAsset) { WorldAsset = NewWorldAsset; }
    const TSoftObjectPtr<UWorld>& GetWorldAsset() const { return WorldAsset; }
    /** The package of the world asset path as set ("/Game/Maps/Cave_QML"); None when no asset is set.
     *  The level is loaded into this package with the world's machine prefix ("/Game/Maps/M1_Cave_QML"). */
    FName GetWorldAssetPackageFName() const;
    FString GetWorldAssetPackageName() const { return WorldAsset.GetLongPackageName(); }

    /** The level asset whose content is loaded; when None, the world asset's package is loaded. */
    FName PackageNameToLoad;
    /** Editor colour of the level; kept, not used by the headless engine. */
    FLinearColor LevelColor = FLinearColor::White;
    /** Places the level's actors: each is spawned at its own transform composed with this one. Read at load.
     */
    FTransform LevelTransform;
    /** The load completes within the update that starts it, whatever the world's loading time. */
    bool bShouldBlockOnLoad = false;
    /** The requests of a level added to a world before any SetShouldBe... call. */
    bool bInitiallyLoaded = false;
    bool bInitiallyVisible = false;

    /** Asks for the level to be loaded (true) or unloaded (false); acted on at the next streaming update. */
    void SetShouldBeLoaded(bool bInShouldBeLoaded);
    /** The last load request. */
    bool ShouldBeLoaded() const { return bShouldBeLoaded; }
    /** Asks for the level to be in the world once loaded (true) or out of it (false); next update. */
    void SetShouldBeVisible(bool bInShouldBeVisible);
    /** The last visibility request (also while the level is not loaded). */
    bool ShouldBeVisible() const { return bShouldBeVisible; }

    ELevelStreamingState GetLevelStreamingState() const { return CurrentState; }
    /** True while LoadedLevel exists (visible or not). */
    bool IsLevelLoaded() const { return LoadedLevel != nullptr; }
    /** True while the loaded level is in the world. */
    bool IsLevelVisible() const;
    ULevel* GetLoadedLevel() const { return LoadedLevel; }
    /** The loaded level, null while unloaded; written only by the streaming update (read it, never set it).
     */
    ULevel* LoadedLevel = nullptr;

    /** After the level has loaded (state LoadedNotVisible). */
    FLevelStreamingLoadedStatus OnLevelLoaded;
    /** After the level and its actors have gone (state Unloaded). */
    FLevelStreamingLoadedStatus OnLevelUnloaded;
    /** After the level has joined the world and its actors began play (state LoadedVisible). */
    FLevelStreamingVisibilityStatus OnLevelShown;
    /** After the level has left the world and its actors ended play (state LoadedNotVisible). */
    FLevelStreamingVisibilityStatus OnLevelHidden;

    /** The world this level was added to; else the world of its outer (null outside a world). */
    UWorld* GetWorld() const override;
    void AddReferencedObjects(FReferenceCollector& Collector) override;

private:
    friend class ULevelStreamingSubsystem;

    /** One streaming step for the requests as they stand now; see the class comment. */
    void UpdateStreamingState(const ULevelStreamingSubsystem& Streaming);
    /** Makes LoadedLevel from the level asset; false (nothing made) when the asset is not registered. */
    bool LoadLevelPackage(const ULevelStreamingSubsystem& Streaming);
    /** Takes the level out of the world without events, ending play with Reason, and destroys it. */
    void DiscardLoadedLevel(EEndPlayReason::Type Reason);
    bool IsStillStreaming() const;

    TSoftObjectPtr<UWorld> WorldAsset;
    bool bShouldBeLoaded = false;
    bool bShouldBeVisible = false;
    bool bHasRequests = false; // a SetShouldBe... call was made: bInitially... no longer apply
    ELevelStreamingState CurrentState = ELevelStreamingState::Removed;
    TWeakObjectPtr<UWorld> StreamingWorld; // the world whose list holds this level
    uint64 LoadStartFrame = 0;
    double LoadStartTime = 0.0;
};
