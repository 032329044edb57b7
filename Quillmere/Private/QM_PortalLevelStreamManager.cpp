// The level stream manager's life cycle, its level instance and the instance's streaming events. The
// periodic update and the server side live in QM_PortalLevelStreamManagerStreaming.cpp.
#include "QM_PortalLevelStreamManager.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/LightComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/LevelBounds.h"
#include "Engine/LevelStreamingDynamic.h"
#include "Engine/LevelStreamingSubsystem.h"
#include "Camera/PlayerCameraManager.h"
#include "Kismet/GameplayStatics.h"
#include "Level.h"
#include "Components/BoxComponent.h"
#include "QM_PortalActor.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalNetPlayerComponent.h"
#include "QM_PortalPlayerComponent.h"
#include "Quillmere.h"
#include "World.h"

// An entrance and its optional exit. Leaving Exit null is what lets the hub choose one by shared
// tag.
IMPLEMENT_STRUCT(FQM_PortalPairs, "QM_PortalPairs", "/Script/Quillmere",
                 [](FStructBuilder& B)
                 {
                     B.Property("Entrance", &FQM_PortalPairs::Entrance, CPF_EditAnywhere_BlueprintReadWrite)
                         .Property("Exit", &FQM_PortalPairs::Exit, CPF_EditAnywhere_BlueprintReadWrite);
                 })

IMPLEMENT_CLASS(AQM_PortalLevelStreamManager, "/Script/Quillmere",
                [](FClassBuilder& B)
                {
                    const EPropertyFlags Setting = CPF_EditAnywhere_BlueprintReadWrite;
                    // The streaming handlers are reflected only so that the instance's delegates can
                    // bind them by name.
                    const EFunctionFlags Handler = FUNC_Final | FUNC_Private;
                    B.Property("LevelToLoad", &AQM_PortalLevelStreamManager::LevelToLoad, Setting)
                        .Property("StartLoaded", &AQM_PortalLevelStreamManager::StartLoaded, Setting)
                        .Property("PortalPairs", &AQM_PortalLevelStreamManager::PortalPairs, Setting)
                        .Property("UseChannel", &AQM_PortalLevelStreamManager::UseChannel, Setting)
                        .Property("ResetChannel", &AQM_PortalLevelStreamManager::ResetChannel, Setting)
                        .Function("OnLevelHidden", &AQM_PortalLevelStreamManager::OnLevelHidden, Handler)
                        .Function("OnLevelLoaded", &AQM_PortalLevelStreamManager::OnLevelLoaded, Handler)
                        .Function("OnLevelShown", &AQM_PortalLevelStreamManager::OnLevelShown, Handler)
                        .Function("OnLevelUnLoaded", &AQM_PortalLevelStreamManager::OnLevelUnLoaded, Handler)
                        .Function("OnServerLevelLoaded", &AQM_PortalLevelStreamManager::OnServerLevelLoaded,
                                  Handler);
                })

namespace
{
// The delegates find their handlers by these names, so each must match the name under which the
// function is registered above.
const FName OnLevelShownName("OnLevelShown");
const FName OnLevelHiddenName("OnLevelHidden");
const FName OnLevelLoadedName("OnLevelLoaded");
const FName OnLevelUnLoadedName("OnLevelUnLoaded");
const FName OnServerLevelLoadedName("OnServerLevelLoaded");

// An actor without a world counts as outside the game, which keeps BeginPlay and EndPlay from
// doing portal work in editor worlds.
bool IsInGameWorld(const AActor* Actor)
{
    const UWorld* World = Actor->GetWorld();
    return World && World->IsGameWorld();
}

// Ignores case, as the check in ApplyLevelLightingChannels does; otherwise a record could be found
// there but not removed here. A null hub has no records, so nothing happens.
void ForgetLightingOf(AQM_PortalHub* Hub, const FString& LevelName)
{
    if (Hub)
        Hub->AppliedLightingLevels.RemoveAll([&LevelName](const FString& Applied)
                                             { return Applied.Equals(LevelName, ESearchCase::IgnoreCase); });
}
} // namespace

// Ticking is allowed here and switched off in BeginPlay for managers that have nothing to update.
AQM_PortalLevelStreamManager::AQM_PortalLevelStreamManager()
{
    PrimaryActorTick.bCanEverTick = true;
    bReplicates = false;
    bOnlyRelevantToOwner = true;
    if (!GetRootComponent())
        SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("DefaultSceneRoot")));
}

// Sorts the manager into its role: a server manager stops ticking and waits for requests, one
// without a level stops as well, and the others join the hub and may ask for their level at once.
void AQM_PortalLevelStreamManager::BeginPlay()
{
    Super::BeginPlay();
    if (!IsInGameWorld(this))
        return;
    // Set before the server returns below, because both sides build the instance's name from it.
    LevelAssetName = LevelToLoad.GetAssetName();
    if (!IsPortalLogicNetMode(this))
    {
        // The server only answers its clients' requests.
        SetActorTickEnabled(false);
        return;
    }
    // Tick after the camera manager, so that its camera location is this frame's.
    AddTickPrerequisiteActor(UGameplayStatics::GetPlayerCameraManager(this, 0));
    // Without a level the manager never reaches the registration below, so the hub does not see
    // its PortalPairs either.
    if (LevelToLoad.GetLongPackageName().IsEmpty())
    {
        SetActorTickEnabled(false);
        return;
    }
    // Reached only where portal logic runs. A server has returned by now and leaves PortalHub
    // unset here, which is why other methods test the hub before using it.
    PortalHub = TSoftObjectPtr<AQM_PortalHub>(AQM_PortalHub::GetPortalHub(this));
    if (AQM_PortalHub* Hub = PortalHub.Get())
    {
        // Registering can complete a pair at once. The tick interval set next is a random share of
        // the hub's maximum: a draw of 0.5 with a maximum of 0.2 seconds gives a tick every 0.1
        // seconds.
        Hub->RegisterLevelStreamManager(this);
        // Each manager ticks at its own fixed interval, so that managers spread their updates over frames.
        PrimaryActorTick.TickInterval = static_cast<float>(static_cast<double>(FMath::FRand()) *
                                                           static_cast<double>(Hub->MaxTickDelaySeconds));
    }
    if (StartLoaded)
    {
        // Standalone play loads the level itself, while a client asks the server through its net
        // component. Without such a component no request is sent here.
        if (GetNetMode() == NM_Standalone)
            RequestLevelLoad();
        else if (UQM_PortalNetPlayerComponent* Net = GetLocalNetPlayerComponent(this))
            Net->ServerLoadLevel(this);
    }
}

// Undoes the steps of play in order: unbind from the instance, give up the level, leave the hub,
// drop the references. The hub reference must outlast the first steps, because they need it to
// decide whether the level is still used.
void AQM_PortalLevelStreamManager::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    Super::EndPlay(EndPlayReason);
    if (!IsInGameWorld(this))
        return;
    const bool bClientSide = IsPortalLogicNetMode(this);
    if (ULevelStreamingDynamic* Instance = StreamingLevel.Get())
    {
        FMulticastScriptDelegate* const Events[] = {&Instance->OnLevelShown, &Instance->OnLevelHidden,
                                                    &Instance->OnLevelLoaded, &Instance->OnLevelUnloaded};
        // RemoveAll takes away only this manager's handlers, so bindings of other managers on a
        // shared instance stay.
        for (FMulticastScriptDelegate* Event : Events)
        {
            if (Event->IsBound())
                Event->RemoveAll(this);
        }
        AQM_PortalHub* Hub = PortalHub.Get();
        // The call inside the condition is what removes this manager from the level's users. It
        // returns false when the list is empty or the level has none, and only then is the level
        // unloaded and hidden.
        if (bClientSide && Hub && !Hub->UpdateLevelUsers(false, LevelAssetName, this))
        {
            // Nobody else wants the level: let it go.
            if (Instance->ShouldBeLoaded())
                Instance->SetShouldBeLoaded(false);
            if (Instance->ShouldBeVisible())
                Instance->SetShouldBeVisible(false);
            // The next load brings new actors, so the record that the channel was applied must not
            // outlive this one.
            ForgetLightingOf(Hub, LevelAssetName);
        }
        // When play in the editor ends or the game quits, the instance is taken out of the world
        // whoever else uses it, on a server as well.
        if (EndPlayReason == EEndPlayReason::EndPlayInEditor || EndPlayReason == EEndPlayReason::Quit)
        {
            if (UWorld* World = GetWorld())
            {
                if (Instance->ShouldBeVisible())
                    Instance->SetShouldBeVisible(false);
                if (Instance->ShouldBeLoaded())
                    Instance->SetShouldBeLoaded(false);
                ULevelStreamingSubsystem::Get(World)->RemoveStreamingLevel(Instance);
            }
        }
        StreamingLevel.Reset();
    }
    if (AQM_PortalHub* Hub = PortalHub.Get())
    {
        if (bClientSide)
            Hub->UnregisterLevelStreamManager(this);
        // Cleared on both sides, though only a manager that runs portal logic has a registration
        // to withdraw.
        PortalHub.Reset();
    }
    LocalCameraComponent.Reset();
    LocalPlayerComponent.Reset();
}

// Adopts an instance that already exists in the world, so that a level is not streamed twice. It
// does nothing when the manager already holds one.
void AQM_PortalLevelStreamManager::FindLevelInstance()
{
    if (StreamingLevel.Get())
        return;
    UWorld* World = GetWorld();
    if (!World)
        return;
    // This must agree with the package name that CreateLevelInstance builds. For the asset Cave
    // both end in Cave_QML.
    const FString SearchName = FString::Format(TEXT("{0}_QML"), {LevelAssetName});
    ULevelStreaming* Found = nullptr;
    for (ULevelStreaming* Candidate : ULevelStreamingSubsystem::Get(World)->GetStreamingLevels())
    {
        if (Candidate &&
            Candidate->GetWorldAssetPackageFName().ToString().EndsWith(SearchName, ESearchCase::IgnoreCase))
        {
            Found = Candidate;
            break;
        }
    }
    if (!Found)
        return;
    // The first match decides, even when it is not a level instance.
    if (ULevelStreamingDynamic* Instance = Cast<ULevelStreamingDynamic>(Found))
        StreamingLevel = TSoftObjectPtr<ULevelStreamingDynamic>(Instance);
    else
        StreamingLevel.Reset();
    // A server needs only the reference. The steps below serve the side that renders portals.
    if (!StreamingLevel.Get() || !IsPortalLogicNetMode(this))
        return;
    // The level is here, so this manager's request to the server is no longer open.
    if (UQM_PortalNetPlayerComponent* Net = GetLocalNetPlayerComponent(this))
        Net->PendingLevelRequests.Remove(this);
    ApplyLevelLightingChannels();
    BindLevelStreamingEvents();
    // The instance may have been shown before this manager found it, and a shared instance sends
    // its events to one manager only. Calling the handler directly gives this manager its bounds
    // and times all the same.
    OnLevelShown();
}

// Returns true when an instance is in place, new or already held, and false only without a world.
// The instance is fully set up before it is added to the streaming levels.
bool AQM_PortalLevelStreamManager::CreateLevelInstance()
{
    if (StreamingLevel.Get())
        return true;
    UWorld* World = UWorld::GetWorldFromContextObject(this);
    if (!World)
        return false;
    // The world owns the instance, and RF_Transient keeps it from being saved.
    ULevelStreamingDynamic* Instance = NewObject<ULevelStreamingDynamic>(
        World, ULevelStreamingDynamic::StaticClass(), NAME_None, RF_Transient);
    StreamingLevel = TSoftObjectPtr<ULevelStreamingDynamic>(Instance);

    // Every manager of the asset, on every machine, arrives at the same instance name.
    const FString Package = LevelToLoad.GetLongPackageName();
    // Searches from the end. For /Game/Maps/Cave the last slash is at index 10, so the path is
    // /Game/Maps, the source package /Game/Maps/Cave, the instance package /Game/Maps/Cave_QML and
    // the world asset /Game/Maps/Cave_QML.Cave.
    const int32 LastSlash = Package.Find(TEXT("/"), ESearchCase::CaseSensitive, true);
    const FString PackagePath = LastSlash == INDEX_NONE ? FString() : Package.Left(LastSlash);
    const FString SourcePackage = PackagePath + TEXT("/") + LevelAssetName;
    const FString InstancePackage = SourcePackage + TEXT("_QML");
    const FString WorldAsset = InstancePackage + TEXT(".") + LevelAssetName;
    Instance->SetWorldAsset(TSoftObjectPtr<UWorld>(FSoftObjectPath(WorldAsset)));

    const FColor Random = FColor::MakeRandomColor();
    Instance->LevelColor = FLinearColor(Random);
    Instance->SetShouldBeLoaded(true);
    Instance->SetShouldBeVisible(true);
    // Loading runs in the background, so the level is not ready when this method returns; the
    // streaming events report it.
    Instance->bShouldBlockOnLoad = false;
    Instance->bInitiallyLoaded = true;
    Instance->bInitiallyVisible = true;
    // The level is placed at the manager's location and rotation. The scale is fixed at one, so
    // scaling the manager does not scale the level.
    const USceneComponent* Root = GetRootComponent();
    Instance->LevelTransform =
        FTransform(Root ? Root->GetComponentRotation().Quaternion() : FQuat::Identity,
                   Root ? Root->GetComponentLocation() : FVector::ZeroVector, FVector(1.0, 1.0, 1.0));
    // The instance has a name of its own, but its content comes from the source package. Without
    // this line the loader would look for a package with the _QML name.
    Instance->PackageNameToLoad = FName(SourcePackage);
    ULevelStreamingSubsystem::Get(World)->AddStreamingLevel(Instance);
    return true;
}

// Tries to adopt an instance before creating one. When FindLevelInstance succeeds it has also done
// the client's set-up, so nothing is left to do here.
void AQM_PortalLevelStreamManager::RequestLevelLoad()
{
    if (LevelToLoad.GetLongPackageName().IsEmpty())
        return;
    FindLevelInstance();
    if (StreamingLevel.Get())
        return;
    if (!CreateLevelInstance())
        return;
    ULevelStreamingDynamic* Instance = StreamingLevel.Get();
    if (!Instance)
        return;
    if (IsPortalLogicNetMode(this))
    {
        // The new level is recorded with its user, so that EndPlay can tell whether someone else
        // still needs it.
        if (AQM_PortalHub* Hub = PortalHub.Get())
            Hub->UpdateLevelUsers(true, LevelAssetName, this);
        BindLevelStreamingEvents();
    }
    else if (!Instance->OnLevelLoaded.IsBound())
    {
        // On the server the event answers the clients that were queued while the level was
        // loading.
        Instance->OnLevelLoaded.AddUnique(this, OnServerLevelLoadedName);
    }
}

void AQM_PortalLevelStreamManager::BindLevelStreamingEvents()
{
    // The server binds its own single handler in RequestLevelLoad and must not receive these.
    if (!IsPortalLogicNetMode(this))
        return;
    ULevelStreamingDynamic* Instance = StreamingLevel.Get();
    if (!Instance)
        return;
    // Of several managers sharing the instance, only the first to bind receives its events.
    const auto BindIfFree = [this](FMulticastScriptDelegate& Event, FName Handler)
    {
        if (!Event.IsBound())
            Event.AddUnique(this, Handler);
    };
    BindIfFree(Instance->OnLevelShown, OnLevelShownName);
    BindIfFree(Instance->OnLevelHidden, OnLevelHiddenName);
    BindIfFree(Instance->OnLevelLoaded, OnLevelLoadedName);
    BindIfFree(Instance->OnLevelUnloaded, OnLevelUnLoadedName);
}

// Starts the wait between loaded and shown. With a level loaded at 12.0 seconds and a
// MaxDelayLoadToShown of 0.5, ShowTime becomes 12.5; without a hub it is the present time.
void AQM_PortalLevelStreamManager::OnLevelLoaded()
{
    if (!StreamingLevel.Get())
        return;
    AQM_PortalHub* Hub = PortalHub.Get();
    // A fresh load needs its channel again.
    ForgetLightingOf(Hub, LevelAssetName);
    ApplyLevelLightingChannels();
    const UWorld* World = GetWorld();
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    ShowTime = static_cast<float>(Now + (Hub ? static_cast<double>(Hub->MaxDelayLoadToShown) : 0.0));
}

// Runs as a streaming event and also as a direct call from FindLevelInstance, so it must stand
// being run again for a level that is already visible.
void AQM_PortalLevelStreamManager::OnLevelShown()
{
    if (!IsPortalLogicNetMode(this) || !StreamingLevel.Get())
        return;
    HideTime = 0.0f;
    UnloadTime = 0.0f;
    ApplyLevelLightingChannels();
    // Hiding the level resets the bounds, so they are worked out anew at each showing.
    ComputeLevelBounds();
    // A moment long past once play has run a second: a later show request is made at once.
    ShowTime = 1.0f;
}

void AQM_PortalLevelStreamManager::OnLevelHidden()
{
    HideTime = 0.0f;
    // Back to default bounds, so that the box of the last showing is not used while the level is
    // hidden.
    LevelBounds = FBoxSphereBounds();
}

void AQM_PortalLevelStreamManager::OnLevelUnLoaded()
{
    UnloadTime = 0.0f;
    // The actors that carried the channel are gone with the level. A later load has to set it on
    // the new ones.
    ForgetLightingOf(PortalHub.Get(), LevelAssetName);
    LevelBounds = FBoxSphereBounds();
}

// Tells each queued client that the level is loaded on the server, passing this manager so that
// the client knows which one to load for.
void AQM_PortalLevelStreamManager::OnServerLevelLoaded()
{
    if (!StreamingLevel.Get())
        return;
    // Taken out first, so that an answer which queues again is not lost by the emptying.
    TArray<TWeakObjectPtr<UQM_PortalNetPlayerComponent>> Queued = std::move(PendingClients);
    // Moving from the array does not by itself promise an empty one, so it is emptied explicitly.
    PendingClients.Empty();
    for (const TWeakObjectPtr<UQM_PortalNetPlayerComponent>& Entry : Queued)
    {
        // A client that left while it was queued is skipped.
        if (UQM_PortalNetPlayerComponent* Client = Entry.Get())
            Client->ClientLoadLevel(this);
    }
}

// Puts the level's meshes and lights on UseChannel. Lights affect only primitives that share a
// channel with them, so the level's lights and those of the surrounding world stay apart when
// their channels differ.
void AQM_PortalLevelStreamManager::ApplyLevelLightingChannels()
{
    ULevelStreamingDynamic* Instance = StreamingLevel.Get();
    if (!Instance)
        return;
    // The hub's record makes this once per load, however many managers share the level.
    if (AQM_PortalHub* Hub = PortalHub.Get())
    {
        if (Hub->AppliedLightingLevels.ContainsByPredicate(
                [this](const FString& Applied)
                { return Applied.Equals(LevelAssetName, ESearchCase::IgnoreCase); }))
            return;
        // Recorded even when the level turns out not to be loaded below. OnLevelLoaded drops the
        // record before it calls this method, so its pass still reaches the actors. Without a hub
        // there is no record and each call does the full pass.
        Hub->AppliedLightingLevels.Add(LevelAssetName);
    }
    ULevel* Level = Instance->LoadedLevel;
    if (!Level)
        return;
    const FLightingChannels Flags = GetLightingChannelFlags(UseChannel);
    // A copy, so that a change to the level's actor list during the loop cannot disturb the
    // iteration.
    const TArray<AActor*> Actors = Level->Actors;
    for (AActor* Actor : Actors)
    {
        if (!Actor)
            continue;
        TArray<UActorComponent*> Components;
        Actor->GetComponents(Components);
        for (UActorComponent* Component : Components)
        {
            if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component))
                Primitive->SetLightingChannels(Flags.bChannel0, Flags.bChannel1, Flags.bChannel2);
        }
        // Light components are not primitive components, so the loop above passes them by.
        for (UActorComponent* Component : Components)
        {
            ULightComponent* Light = Cast<ULightComponent>(Component);
            if (!Light)
                continue;
            // Forward shading uses one directional light and prefers the higher priority. A value
            // below the default of 0 lets the main world's sun win over the one in the streamed
            // level.
            if (UDirectionalLightComponent* Directional = Cast<UDirectionalLightComponent>(Light))
                Directional->ForwardShadingPriority = -1;
            Light->SetLightingChannels(Flags.bChannel0, Flags.bChannel1, Flags.bChannel2);
        }
    }
}

// Takes the bounds from the level's bounds actor. If the level, the actor or its box is absent,
// LevelBounds keeps its present value and nothing is passed on.
void AQM_PortalLevelStreamManager::ComputeLevelBounds()
{
    const ULevelStreamingDynamic* Instance = StreamingLevel.Get();
    const ULevel* Level = Instance ? Instance->LoadedLevel : nullptr;
    const ALevelBounds* BoundsActor = Level ? Cast<ALevelBounds>(Level->LevelBoundsActor.Get()) : nullptr;
    if (!IsValid(BoundsActor) || !BoundsActor->BoxComponent)
        return;
    // Half the box's scale serves as the extent from its centre: a scale of 400, 200, 100 gives an
    // extent of 200, 100, 50.
    const UBoxComponent* Box = BoundsActor->BoxComponent.Get();
    // The radius only marks the bounds as known; the box alone is tested.
    LevelBounds = FBoxSphereBounds(Box->GetComponentLocation(), Box->GetRelativeScale3D() * 0.5, 100.0);
    // The local net component gets the same bounds, filed under this manager. Without one they
    // stay with the manager alone.
    if (UQM_PortalNetPlayerComponent* Net = GetLocalNetPlayerComponent(this))
        Net->SetLevelBounds(this, LevelBounds);
}
