#pragma once
// ULevelStreamingSubsystem: a world's streaming levels and its streaming update. It is the world's list
// of streaming levels (UWorld belongs to the Scene module), bound to the world's OnStreamingUpdate phase.
//   ULevelStreamingSubsystem* Streaming = ULevelStreamingSubsystem::Get(World);
//   Streaming->AddStreamingLevel(Level);  Streaming->LoadingFrames = 10;   // slow loads for a test
//   for (ULevelStreaming* L : Streaming->GetStreamingLevels()) { ... }    // in the order added

#include "WorldSubsystem.h"

class ULevel;
class ULevelStreaming;

class ULevelStreamingSubsystem : public UWorldSubsystem
{
    DECLARE_CLASS(ULevelStreamingSubsystem, UWorldSubsystem)
public:
    /** The world's streaming subsystem, made on first use; null for a null world. */
    static ULevelStreamingSubsystem* Get(UWorld* World);
    /** The world's streaming subsystem when it has one; null otherwise. */
    static ULevelStreamingSubsystem* Find(const UWorld* World);

    /** Appends Level to the world's streaming levels (Removed becomes Unloaded); a level already listed
     *  or null is ignored. Asserts for a level that is listed in another world. */
    void AddStreamingLevel(ULevelStreaming* Level);
    /** Forgets Level: a loaded level is unloaded at once, quietly (its actors end play, no events), and
     *  its state becomes Removed. False when it was not listed. Safe inside streaming events. */
    bool RemoveStreamingLevel(ULevelStreaming* Level);
    /** The live streaming levels in the order they were added. */
    TArray<ULevelStreaming*> GetStreamingLevels() const;

    /** Loading time: a load completes at the first streaming update at least LoadingFrames frames and
     *  LoadingSeconds of world time after the update that started it (0 and 0: in that same update). */
    int32 LoadingFrames = 2;
    double LoadingSeconds = 0.0;

    /** Runs streaming updates, with every load blocking, until no level changes state (at most a few
     *  rounds); events are raised from here. For tools and tests that need a settled world now. */
    void FlushLevelStreaming();
    /** The world's machine prefix ("M1_" for "/Game/Maps/M1_Hall.Hall"); empty for a standalone world. */
    FString GetMachinePrefix() const;
    /** PackageName with Prefix put in front of its last path element, unless it starts with it already. */
    static FString ApplyMachinePrefix(const FString& PackageName, const FString& Prefix);

    void Initialize() override;
    /** World teardown: loaded levels go without events (the world ended their actors' play already). */
    void Deinitialize() override;
    /** The world's list keeps its streaming levels alive. */
    void AddReferencedObjects(FReferenceCollector& Collector) override;

private:
    friend class ULevelStreaming;
    friend class ULevelStreamingDynamic;
    struct FEntry
    {
        TWeakObjectPtr<ULevelStreaming> Streaming;
        TWeakObjectPtr<ULevel> Level; // mirrors Streaming's LoadedLevel, to discard it if Streaming goes
    };

    void OnStreamingUpdate(UWorld* World, float DeltaSeconds);
    void UpdateStreamingLevels();
    void DiscardOrphans();

    TArray<FEntry> Entries;
    FDelegateHandle StreamingUpdateHandle;
    bool bBlockingLoads = false;
    int32 NextInstanceNumber = 0; // for LoadLevelInstance's package names
};
