/*
 * Keeps a world's list of streaming levels and steps them whenever the world broadcasts its
 * streaming update. Every update first clears away levels whose streaming object is gone, then
 * steps the listed ones in the order added. An entry holds weak pointers to the streaming object
 * and to its loaded level, so the level can still be found after its owner has been destroyed.
 * Removal and teardown discard levels without streaming events, and FlushLevelStreaming repeats
 * the normal update with blocking loads until the states settle.
 */
#include "Engine/LevelStreamingSubsystem.h"

#include "Actor.h"
#include "Engine/LevelStreaming.h"
#include "Level.h"
#include "Misc/PackageName.h"
#include "World.h"

ULevelStreamingSubsystem* ULevelStreamingSubsystem::Get(UWorld* World)
{
    return World ? World->GetOrAddSubsystem<ULevelStreamingSubsystem>() : nullptr;
}

ULevelStreamingSubsystem* ULevelStreamingSubsystem::Find(const UWorld* World)
{
    return World ? World->GetSubsystem<ULevelStreamingSubsystem>() : nullptr;
}

void ULevelStreamingSubsystem::Initialize()
{
    UWorld* World = GetWorld();
    checkf(World, "ULevelStreamingSubsystem is made by UWorld::GetOrAddSubsystem: use "
                  "ULevelStreamingSubsystem::Get(World).");
    StreamingUpdateHandle =
        World->OnStreamingUpdate.AddUObject(this, &ULevelStreamingSubsystem::OnStreamingUpdate);
}

void ULevelStreamingSubsystem::Deinitialize()
{
    UWorld* World = GetWorld();
    if (World)
        World->OnStreamingUpdate.Remove(StreamingUpdateHandle);
    StreamingUpdateHandle.Reset();
    // The world has ended every playing actor's play with its own reason; what is left goes quietly.
    const EEndPlayReason::Type Reason =
        World && World->WorldType == EWorldType::PIE ? EEndPlayReason::EndPlayInEditor : EEndPlayReason::Quit;
    // The list is emptied before anything is discarded, so code that runs meanwhile finds no
    // listed levels and cannot disturb this loop.
    const TArray<FEntry> Listed = std::move(Entries);
    Entries.Reset();
    for (const FEntry& Entry : Listed)
    {
        if (ULevelStreaming* Streaming = Entry.Streaming.Get())
        {
            Streaming->DiscardLoadedLevel(Reason);
            Streaming->CurrentState = ELevelStreamingState::Removed;
            Streaming->StreamingWorld.Reset();
        }
        else if (ULevel* Orphan = Entry.Level.Get())
        {
            Orphan->GetPackage()->MarkAsGarbage();
        }
    }
}

void ULevelStreamingSubsystem::AddStreamingLevel(ULevelStreaming* Level)
{
    UWorld* World = GetWorld();
    if (!IsValid(Level) || !World)
        return;
    checkf(!World->IsTearingDown(), "AddStreamingLevel on a world that is being destroyed.");
    // Must come before the check below: a level already in this list has a valid StreamingWorld
    // and would trip it.
    if (Entries.ContainsByPredicate([Level](const FEntry& Entry) { return Entry.Streaming.Get() == Level; }))
        return;
    checkf(!Level->StreamingWorld.IsValid(),
           "AddStreamingLevel: the level is listed in another world; RemoveStreamingLevel it there first.");
    Level->StreamingWorld = World;
    Level->CurrentState = ELevelStreamingState::Unloaded;
    // Removal does not clear bHasRequests, so a level that is removed and added again keeps its
    // last requests.
    if (!Level->bHasRequests)
    {
        Level->bShouldBeLoaded = Level->bInitiallyLoaded;
        Level->bShouldBeVisible = Level->bInitiallyVisible;
    }
    // The level half stays null until UpdateStreamingLevels copies LoadedLevel into it after a
    // step.
    Entries.Add(FEntry{Level, nullptr});
}

bool ULevelStreamingSubsystem::RemoveStreamingLevel(ULevelStreaming* Level)
{
    // The null test matters because a stale weak pointer also gives null, and a null Level would
    // match that entry.
    const int32 Index = Entries.IndexOfByPredicate([Level](const FEntry& Entry)
                                                   { return Level && Entry.Streaming.Get() == Level; });
    if (Index == INDEX_NONE)
        return false;
    Entries.RemoveAt(Index);
    UWorld* World = GetWorld();
    // At world end the level's actors end play with the world's reason, as every other actor does.
    const EEndPlayReason::Type Reason = !World || !World->IsTearingDown() ? EEndPlayReason::RemovedFromWorld
                                        : World->WorldType == EWorldType::PIE
                                            ? EEndPlayReason::EndPlayInEditor
                                            : EEndPlayReason::Quit;
    // The level is unlisted and marked Removed before the discard, since ending play can run
    // handlers. An update in progress then stops at IsStillStreaming, and a nested
    // RemoveStreamingLevel returns false.
    Level->CurrentState = ELevelStreamingState::Removed;
    Level->StreamingWorld.Reset();
    Level->DiscardLoadedLevel(Reason);
    return true;
}

TArray<ULevelStreaming*> ULevelStreamingSubsystem::GetStreamingLevels() const
{
    TArray<ULevelStreaming*> Levels;
    for (const FEntry& Entry : Entries)
    {
        if (ULevelStreaming* Streaming = Entry.Streaming.Get())
            Levels.Add(Streaming);
    }
    return Levels;
}

void ULevelStreamingSubsystem::OnStreamingUpdate(UWorld* /*World*/, float /*DeltaSeconds*/)
{
    UpdateStreamingLevels();
}

void ULevelStreamingSubsystem::UpdateStreamingLevels()
{
    DiscardOrphans();
    // Levels added by handlers during this pass start at the next update; removed ones are skipped.
    TArray<TWeakObjectPtr<ULevelStreaming>> Pass;
    for (const FEntry& Entry : Entries)
        Pass.Add(Entry.Streaming);
    for (const TWeakObjectPtr<ULevelStreaming>& Weak : Pass)
    {
        ULevelStreaming* Streaming = Weak.Get();
        // An earlier level's handler may have destroyed this one, removed it or moved it to
        // another world. Removal resets StreamingWorld, so comparing worlds catches the last two
        // without searching the list.
        if (!Streaming || Streaming->StreamingWorld.Get() != GetWorld())
            continue;
        Streaming->UpdateStreamingState(*this);
        // Searched afresh because handlers may have added or removed entries during the step,
        // which would spoil a kept index or reference. If the level was removed, nothing matches.
        for (FEntry& Entry : Entries)
        {
            if (Entry.Streaming.Get() == Streaming)
                Entry.Level = Streaming->LoadedLevel;
        }
    }
}

void ULevelStreamingSubsystem::DiscardOrphans()
{
    // A streaming level destroyed while listed leaves its level behind: take it out quietly.
    for (int32 Index = Entries.Num() - 1; Index >= 0; --Index)
    {
        if (Entries[Index].Streaming.IsValid())
            continue;
        // Read before RemoveAt, after which Index no longer names this entry. Walking backwards
        // means the removal shifts only entries already visited.
        ULevel* Orphan = Entries[Index].Level.Get();
        Entries.RemoveAt(Index);
        UWorld* World = GetWorld();
        if (!Orphan || !World)
            continue;
        World->RemoveLevelFromWorld(Orphan);
        const TArray<AActor*> Actors = Orphan->Actors;
        for (AActor* Actor : Actors)
        {
            if (IsValid(Actor))
                World->DestroyActor(Actor);
        }
        Orphan->GetPackage()->MarkAsGarbage();
    }
}

void ULevelStreamingSubsystem::FlushLevelStreaming()
{
    UWorld* World = GetWorld();
    if (!World)
        return;
    // UpdateStreamingState reads this to skip the loading time. It is cleared at the end so later
    // updates wait again.
    bBlockingLoads = true;
    // Each round settles every level as far as its requests allow; handlers' requests need one more.
    for (int32 Round = 0; Round < 8; ++Round)
    {
        // The round limit ends cases that never settle, such as one handler hiding the level when
        // shown and another showing it when hidden. Usually a load goes from Unloaded to
        // LoadedVisible in round one, and round two sees no change and stops.
        TArray<ELevelStreamingState> Before;
        for (const FEntry& Entry : Entries)
            Before.Add(Entry.Streaming.IsValid() ? Entry.Streaming.Get()->GetLevelStreamingState()
                                                 : ELevelStreamingState::Removed);
        UpdateStreamingLevels();
        // A different count is already a change. Testing it first also keeps Before[Index] in
        // range, as the loop runs only when both lists have the same length.
        bool bChanged = Before.Num() != Entries.Num();
        for (int32 Index = 0; !bChanged && Index < Entries.Num(); ++Index)
            bChanged =
                (Entries[Index].Streaming.IsValid() ? Entries[Index].Streaming.Get()->GetLevelStreamingState()
                                                    : ELevelStreamingState::Removed) != Before[Index];
        if (!bChanged)
            break;
    }
    bBlockingLoads = false;
}

FString ULevelStreamingSubsystem::GetMachinePrefix() const
{
    // Worlds are made in "/Game/Maps/<prefix><map name>": what precedes the map name is the prefix.
    const UWorld* World = GetWorld();
    if (!World || !World->GetPackage())
        return FString();
    const FString ShortName = FPackageName::GetShortName(World->GetPackage()->GetName());
    const FString MapName = World->GetName();
    // For package "/Game/Maps/M1_Hall" and world "Hall", the short name has 7 characters and the
    // map name 4, so the first 3, "M1_", are the prefix. Equal lengths leave no room for one.
    if (ShortName.Len() <= MapName.Len() || !ShortName.EndsWith(MapName, ESearchCase::CaseSensitive))
        return FString();
    return ShortName.Left(ShortName.Len() - MapName.Len());
}

FString ULevelStreamingSubsystem::ApplyMachinePrefix(const FString& PackageName, const FString& Prefix)
{
    if (Prefix.IsEmpty())
        return PackageName;
    // Searches from the end, so "/Game/Maps/Cave" splits into "/Game/Maps/" and "Cave", and prefix
    // "M1_" gives "/Game/Maps/M1_Cave". A name without a slash just gets the prefix in front.
    const int32 Slash = PackageName.Find("/", ESearchCase::CaseSensitive, true);
    const FString Path = Slash == INDEX_NONE ? FString() : PackageName.Left(Slash + 1);
    const FString ShortName = Slash == INDEX_NONE ? PackageName : PackageName.Mid(Slash + 1);
    // Makes repeated calls harmless: "M1_Cave" stays as it is and does not become "M1_M1_Cave".
    if (ShortName.StartsWith(Prefix, ESearchCase::CaseSensitive))
        return PackageName;
    return Path + Prefix + ShortName;
}

void ULevelStreamingSubsystem::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    // The entries are weak, so this report is what keeps a listed streaming level from being
    // collected. One that is destroyed explicitly still goes, and DiscardOrphans deals with what
    // it leaves.
    for (const FEntry& Entry : Entries)
        Collector.AddReferencedObject(Entry.Streaming.Get());
}
