/*
 * Carries a streamed level from request to world and back, and registers the reflection data of
 * the streaming types. The setters only record what is wanted; UpdateStreamingState, called by the
 * subsystem, compares those requests with CurrentState and crosses as many states as it can in one
 * call. LoadLevelPackage builds the package, world and level and runs the registered fill, and
 * DiscardLoadedLevel takes them away without streaming events. Broadcasts and world calls can run
 * handlers that remove the level, which is why the update keeps asking IsStillStreaming before it
 * goes on.
 */
#include "Engine/LevelStreaming.h"

#include "Actor.h"
#include "Engine/LevelBounds.h"
#include "Engine/LevelContentRegistry.h"
#include "Engine/LevelStreamingDynamic.h"
#include "Engine/LevelStreamingSubsystem.h"
#include "Level.h"
#include "Misc/PackageName.h"
#include "World.h"

#include <algorithm>

#define QM_ENGINE_PACKAGE "/Script/Engine"

// The numbers follow the declaration order of ELevelStreamingState, 0 to 7. A new state needs an
// entry here and a case in LexToString.
IMPLEMENT_ENUM(ELevelStreamingState, QM_ENGINE_PACKAGE, {"Removed", 0}, {"Unloaded", 1}, {"FailedToLoad", 2},
               {"Loading", 3}, {"LoadedNotVisible", 4}, {"MakingVisible", 5}, {"LoadedVisible", 6},
               {"MakingInvisible", 7})
IMPLEMENT_CLASS(
    ULevelStreaming, QM_ENGINE_PACKAGE,
    [](FClassBuilder& B)
    {
        using C = ULevelStreaming;
        // The two requests are exposed through their setter functions, not as properties, so a
        // change made by reflection also sets bHasRequests.
        B.Property("PackageNameToLoad", &C::PackageNameToLoad, CPF_None)
            .Property("LevelColor", &C::LevelColor, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("LevelTransform", &C::LevelTransform, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("bShouldBlockOnLoad", &C::bShouldBlockOnLoad, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("bInitiallyLoaded", &C::bInitiallyLoaded, CPF_Edit)
            .Property("bInitiallyVisible", &C::bInitiallyVisible, CPF_Edit)
            .Property("LoadedLevel", &C::LoadedLevel, CPF_Transient)
            .Property("OnLevelLoaded", &C::OnLevelLoaded, CPF_BlueprintAssignable)
            .Property("OnLevelUnloaded", &C::OnLevelUnloaded, CPF_BlueprintAssignable)
            .Property("OnLevelShown", &C::OnLevelShown, CPF_BlueprintAssignable)
            .Property("OnLevelHidden", &C::OnLevelHidden, CPF_BlueprintAssignable)
            .Function("SetShouldBeLoaded", &C::SetShouldBeLoaded, FUNC_BlueprintCallable,
                      {"bInShouldBeLoaded"})
            .Function("SetShouldBeVisible", &C::SetShouldBeVisible, FUNC_BlueprintCallable,
                      {"bInShouldBeVisible"})
            .Function("ShouldBeLoaded", &C::ShouldBeLoaded, FUNC_BlueprintCallable | FUNC_BlueprintPure)
            .Function("ShouldBeVisible", &C::ShouldBeVisible, FUNC_BlueprintCallable | FUNC_BlueprintPure)
            .Function("IsLevelLoaded", &C::IsLevelLoaded, FUNC_BlueprintCallable | FUNC_BlueprintPure)
            .Function("IsLevelVisible", &C::IsLevelVisible, FUNC_BlueprintCallable | FUNC_BlueprintPure)
            .Function("GetLoadedLevel", &C::GetLoadedLevel, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    })
IMPLEMENT_CLASS(ULevelStreamingDynamic, QM_ENGINE_PACKAGE)
IMPLEMENT_CLASS(ALevelBounds, QM_ENGINE_PACKAGE,
                [](FClassBuilder& B) {
                    B.Property("BoxComponent", &ALevelBounds::BoxComponent,
                               CPF_VisibleAnywhere_BlueprintReadOnly);
                })
IMPLEMENT_CLASS(ULevelStreamingSubsystem, QM_ENGINE_PACKAGE,
                [](FClassBuilder& B)
                {
                    B.Property("LoadingFrames", &ULevelStreamingSubsystem::LoadingFrames, CPF_Edit)
                        .Property("LoadingSeconds", &ULevelStreamingSubsystem::LoadingSeconds, CPF_Edit);
                })

static FRegisterCompiledInInfo GLevelStreamingRecord("/Script/Engine", "LevelStreaming.h",
                                                     [](FCompiledInTypes& T)
                                                     {
                                                         T.Enum<ELevelStreamingState>();
                                                         T.Class<ULevelStreaming>();
                                                         T.Class<ULevelStreamingDynamic>();
                                                         T.Class<ALevelBounds>();
                                                         T.Class<ULevelStreamingSubsystem>();
                                                     });

const char* LexToString(ELevelStreamingState State)
{
    switch (State)
    {
    case ELevelStreamingState::Removed:
        return "Removed";
    case ELevelStreamingState::Unloaded:
        return "Unloaded";
    case ELevelStreamingState::FailedToLoad:
        return "FailedToLoad";
    case ELevelStreamingState::Loading:
        return "Loading";
    case ELevelStreamingState::LoadedNotVisible:
        return "LoadedNotVisible";
    case ELevelStreamingState::MakingVisible:
        return "MakingVisible";
    case ELevelStreamingState::LoadedVisible:
        return "LoadedVisible";
    case ELevelStreamingState::MakingInvisible:
        return "MakingInvisible";
    }
    // Reached only for a value outside the enumerators. With no default case, compilers can warn
    // when a new state is not handled.
    return "Unknown";
}

// --- ULevelStreaming ---

FName ULevelStreaming::GetWorldAssetPackageFName() const
{
    const FString Package = GetWorldAssetPackageName();
    return Package.IsEmpty() ? NAME_None : FName(Package);
}

// Records the wish only; the state moves at a later update. One call to either setter stops
// AddStreamingLevel from copying both bInitially... flags, so SetShouldBeLoaded(true) on a level
// with bInitiallyVisible set loads it but leaves it hidden.
void ULevelStreaming::SetShouldBeLoaded(bool bInShouldBeLoaded)
{
    bShouldBeLoaded = bInShouldBeLoaded;
    bHasRequests = true;
}

void ULevelStreaming::SetShouldBeVisible(bool bInShouldBeVisible)
{
    bShouldBeVisible = bInShouldBeVisible;
    bHasRequests = true;
}

bool ULevelStreaming::IsLevelVisible() const
{
    return LoadedLevel && LoadedLevel->bIsVisible;
}

UWorld* ULevelStreaming::GetWorld() const
{
    // While listed, the level belongs to the world it streams into. The outer's world answers
    // before it is added and after RemoveStreamingLevel has reset StreamingWorld.
    if (UWorld* World = StreamingWorld.Get())
        return World;
    return UObject::GetWorld();
}

// Ask this after calls that may run handlers and before writing CurrentState again.
// RemoveStreamingLevel sets Removed during such a call, and overwriting that would give a state in
// the world to a level that is no longer listed.
bool ULevelStreaming::IsStillStreaming() const
{
    // A handler may have removed this level from its world, or the world's frame may be over for it.
    return IsValid(this) && CurrentState != ELevelStreamingState::Removed && StreamingWorld.IsValid();
}

// The blocks are ordered so that the state one leaves is the state the next expects. With a
// blocking load and both requests set, a single call runs Unloaded, Loading, LoadedNotVisible,
// MakingVisible, LoadedVisible and raises OnLevelLoaded, then OnLevelShown. Withdrawing the load
// of a visible level raises OnLevelHidden, then OnLevelUnloaded.
void ULevelStreaming::UpdateStreamingState(const ULevelStreamingSubsystem& Streaming)
{
    UWorld* World = StreamingWorld.Get();
    if (!World || CurrentState == ELevelStreamingState::Removed)
        return;
    // The requests as they stand now; what handlers ask for below waits for the next update.
    const bool bWantLoaded = bShouldBeLoaded;
    // Visibility counts only together with the load request, so withdrawing the load alone also
    // hides the level before it is unloaded.
    const bool bWantVisible = bShouldBeLoaded && bShouldBeVisible;

    if (CurrentState == ELevelStreamingState::FailedToLoad)
    {
        // A failed load is not retried by itself. The request must be off during one update to
        // reach Unloaded; switching it off and on between two updates changes nothing, since only
        // the latest value is read.
        if (!bWantLoaded)
            CurrentState = ELevelStreamingState::Unloaded;
        return;
    }
    if (CurrentState == ELevelStreamingState::Unloaded)
    {
        if (!bWantLoaded)
            return;
        // Falls through to the Loading block, so a blocking load or a zero loading time finishes
        // in this same call.
        CurrentState = ELevelStreamingState::Loading;
        LoadStartFrame = World->FrameCounter;
        LoadStartTime = World->TimeSeconds;
    }
    if (CurrentState == ELevelStreamingState::Loading)
    {
        if (!bWantLoaded)
        {
            CurrentState = ELevelStreamingState::Unloaded; // abandoned: nothing was made, nothing to tell
            return;
        }
        // Without blocking, both waits must be over. With LoadingFrames 2 and a start at frame 10,
        // frames 10 and 11 give 0 and 1 and wait; frame 12 gives 2 and passes if LoadingSeconds
        // has gone by too. The max turns a negative setting into 0, which would otherwise become a
        // huge unsigned number.
        const bool bDone =
            bShouldBlockOnLoad || Streaming.bBlockingLoads ||
            (World->FrameCounter - LoadStartFrame >= uint64(std::max(Streaming.LoadingFrames, 0)) &&
             World->TimeSeconds - LoadStartTime >= Streaming.LoadingSeconds);
        if (!bDone)
            return;
        if (!LoadLevelPackage(Streaming))
        {
            // No event is raised for a failure; the state is the only sign of it.
            CurrentState = ELevelStreamingState::FailedToLoad;
            return;
        }
        CurrentState = ELevelStreamingState::LoadedNotVisible;
        OnLevelLoaded.Broadcast();
        if (!IsStillStreaming())
            return;
    }
    if (CurrentState == ELevelStreamingState::LoadedVisible && !bWantVisible)
    {
        // Set before the call because actors end play inside it, and code they run may read the
        // state.
        CurrentState = ELevelStreamingState::MakingInvisible;
        World->RemoveLevelFromWorld(LoadedLevel);
        if (!IsStillStreaming())
            return;
        CurrentState = ELevelStreamingState::LoadedNotVisible;
        OnLevelHidden.Broadcast();
        if (!IsStillStreaming())
            return;
    }
    if (CurrentState != ELevelStreamingState::LoadedNotVisible)
        return;
    if (!bWantLoaded)
    {
        DiscardLoadedLevel(EEndPlayReason::RemovedFromWorld);
        // LoadedLevel is already null and the state already Unloaded when OnLevelUnloaded handlers
        // run.
        CurrentState = ELevelStreamingState::Unloaded;
        OnLevelUnloaded.Broadcast();
        return;
    }
    if (bWantVisible)
    {
        CurrentState = ELevelStreamingState::MakingVisible;
        World->AddLevelToWorld(LoadedLevel);
        // A handler can remove the level and add it again while its actors begin play. It is then
        // listed and Unloaded, so IsStillStreaming holds, but LoadedLevel is null; without the
        // second test the state would become LoadedVisible with no level.
        if (!IsStillStreaming() || !LoadedLevel)
            return;
        CurrentState = ELevelStreamingState::LoadedVisible;
        OnLevelShown.Broadcast();
    }
}

bool ULevelStreaming::LoadLevelPackage(const ULevelStreamingSubsystem& Streaming)
{
    UWorld* World = StreamingWorld.Get();
    const FString WorldAssetPackage = GetWorldAssetPackageName();
    // Source picks the content, while the world asset names the package. An instance may load
    // "/Game/Maps/Cave" into "/Game/Maps/Cave_LevelInstance_1", so many instances share one fill.
    const FString Source = PackageNameToLoad.IsNone() ? WorldAssetPackage : PackageNameToLoad.ToString();
    const FLevelContentRegistry::FFillLevel* Fill = FLevelContentRegistry::FindLevelAsset(Source);
    if (!World || !Fill)
        return false;

    // The level's package is the world asset's, in this machine's name space; the asset name names the
    // level's world object, so actor paths read "/Game/Maps/Cave_QML.Cave:PersistentLevel.Rock".
    const FString BaseName = ULevelStreamingSubsystem::ApplyMachinePrefix(
        WorldAssetPackage.IsEmpty() ? Source : WorldAssetPackage, Streaming.GetMachinePrefix());
    FString AssetName = WorldAsset.IsNull() ? FString() : WorldAsset.GetAssetName();
    if (AssetName.IsEmpty() || AssetName.Contains("/"))
        AssetName = FPackageName::GetShortName(Source);
    // Two live copies of one package cannot share it (unloading one would take the other): number it.
    FString PackageName = BaseName;
    // Each try starts again from BaseName, giving "Cave", "Cave_1", "Cave_2" and not "Cave_1_2".
    for (int32 Number = 1; FindPackage(PackageName); ++Number)
        PackageName = BaseName + "_" + FString::FromInt(Number);

    UPackage* Package = CreatePackage(PackageName);
    UWorld* LevelWorld = NewObject<UWorld>(Package, UWorld::StaticClass(), FName(AssetName), RF_Transient);
    LevelWorld->WorldType = EWorldType::Inactive;
    ULevel* Level =
        NewObject<ULevel>(LevelWorld, ULevel::StaticClass(), FName("PersistentLevel"), RF_Transient);
    LevelWorld->PersistentLevel = Level;
    // The level's outer is the inactive world made here, but OwningWorld is the world it plays in.
    // GetPackage() on the level therefore finds the streamed package, which DiscardLoadedLevel
    // depends on.
    Level->OwningWorld = World;
    Level->bIsVisible = false;
    // Must be set before the fill runs, because the actors it spawns are placed through this
    // transform.
    Level->LevelTransform = LevelTransform;
    LoadedLevel = Level;
    (*Fill)(World, Level);
    return true;
}

// Ends play, leaves the world, destroys the actors and gives up the package, in that order.
// Without a loaded level it does nothing, so callers need not check the state first.
void ULevelStreaming::DiscardLoadedLevel(EEndPlayReason::Type Reason)
{
    ULevel* Level = LoadedLevel;
    if (!Level)
        return;
    // Cleared first, so code run by the ending actors sees no loaded level and a nested call
    // returns at once.
    LoadedLevel = nullptr;
    UWorld* World = Level->OwningWorld;
    // A copy, so the loops stay valid if ending play or destroying actors changes the level's own
    // list.
    const TArray<AActor*> Actors = Level->Actors;
    if (World && Level->bIsVisible)
    {
        for (AActor* Actor : Actors)
        {
            // Play is ended here because RemoveLevelFromWorld is not given the caller's Reason.
            if (IsValid(Actor))
                Actor->RouteEndPlay(Reason);
        }
        World->RemoveLevelFromWorld(Level);
    }
    for (AActor* Actor : Actors)
    {
        if (IsValid(Actor) && World)
            World->DestroyActor(Actor);
    }
    Level->bIsVisible = false;
    // The owning world's own package is spared, since marking it would condemn the running world
    // along with the level.
    if (UPackage* Package = Level->GetPackage(); Package && (!World || Package != World->GetPackage()))
        Package->MarkAsGarbage();
}

// --- ULevelStreamingDynamic ---

ULevelStreamingDynamic* ULevelStreamingDynamic::LoadLevelInstance(UObject* WorldContextObject,
                                                                  const FString& LevelName,
                                                                  const FVector& Location,
                                                                  const FRotator& Rotation, bool& bOutSuccess,
                                                                  const FString& OptionalLevelNameOverride)
{
    bOutSuccess = false;
    UWorld* World = UWorld::GetWorldFromContextObject(WorldContextObject);
    if (!World || !FLevelContentRegistry::IsLevelAssetRegistered(LevelName))
        return nullptr;
    ULevelStreamingSubsystem* Streaming = ULevelStreamingSubsystem::Get(World);
    const FString AssetName = FPackageName::GetShortName(LevelName);
    // The counter is shared by all level names of the world: Cave gets 1, and a Hall made next
    // gets 2. An override leaves it untouched.
    const FString InstancePackage =
        OptionalLevelNameOverride.IsEmpty()
            ? LevelName + "_LevelInstance_" + FString::FromInt(++Streaming->NextInstanceNumber)
            : OptionalLevelNameOverride;

    ULevelStreamingDynamic* Instance = NewObject<ULevelStreamingDynamic>(
        World, ULevelStreamingDynamic::StaticClass(), NAME_None, RF_Transient);
    Instance->SetWorldAsset(TSoftObjectPtr<UWorld>(FSoftObjectPath(InstancePackage + "." + AssetName)));
    Instance->PackageNameToLoad = FName(LevelName);
    Instance->LevelTransform = FTransform(Rotation, Location);
    // Requests made before listing keep AddStreamingLevel from applying the bInitially... flags,
    // which are both false on this new object.
    Instance->SetShouldBeLoaded(true);
    Instance->SetShouldBeVisible(true);
    Streaming->AddStreamingLevel(Instance);
    // Success means the instance is listed, not that it has loaded.
    bOutSuccess = true;
    return Instance;
}

void ULevelStreaming::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    // LoadedLevel is a raw pointer and the subsystem's entry holds only a weak one, so it is
    // reported here to keep the level from being collected.
    Collector.AddReferencedObject(LoadedLevel);
}
