#include "QM_PortalHub.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/SceneComponent.h"
#include "GameFramework/Character.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "QM_PortalActor.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalLevelStreamManager.h"
#include "QM_PortalNetPlayerComponent.h"
#include "QM_PortalPlayerComponent.h"
#include "Quillmere.h"
#include "World.h"

IMPLEMENT_ENUM(EQM_LightChannels, "/Script/Quillmere", {"Channel0", 0}, {"Channel1", 1}, {"Channel2", 2})
IMPLEMENT_ENUM(EQM_RTQuality, "/Script/Quillmere", {"Low", 0}, {"Medium", 1}, {"High", 2}, {"VeryHigh", 3},
               {"Ultra", 4})

IMPLEMENT_CLASS(AQM_PortalHub, "/Script/Quillmere",
                [](FClassBuilder& B)
                {
                    const EPropertyFlags Setting = CPF_EditAnywhere_BlueprintReadWrite;
                    B.Property("DynamicallySetNetRelevance", &AQM_PortalHub::DynamicallySetNetRelevance,
                               Setting)
                        .Property("AlwaysNetRelevant", &AQM_PortalHub::AlwaysNetRelevant, Setting)
                        .Property("bExperimentalUnloadLevelOnServer",
                                  &AQM_PortalHub::bExperimentalUnloadLevelOnServer, Setting)
                        .Property("bUseOverrideRenderTextureResolution",
                                  &AQM_PortalHub::bUseOverrideRenderTextureResolution, Setting)
                        .Property("OverrideRenderTextureResolution",
                                  &AQM_PortalHub::OverrideRenderTextureResolution, Setting)
                        .Property("RenderTextureFormat", &AQM_PortalHub::RenderTextureFormat, Setting)
                        .Property("RenderTextureQuality", &AQM_PortalHub::RenderTextureQuality, Setting)
                        .Property("MaxTickDelaySeconds", &AQM_PortalHub::MaxTickDelaySeconds, Setting)
                        .Property("MaxDelayLoadToShown", &AQM_PortalHub::MaxDelayLoadToShown, Setting)
                        .Property("LevelUnloadDelaySeconds", &AQM_PortalHub::LevelUnloadDelaySeconds, Setting)
                        .Property("LevelHiddenDelaySeconds", &AQM_PortalHub::LevelHiddenDelaySeconds, Setting)
                        .Property("DefaultPortalPlayerClass", &AQM_PortalHub::DefaultPortalPlayerClass,
                                  Setting)
                        .Property("DefaultPortalCameraManagerClass",
                                  &AQM_PortalHub::DefaultPortalCameraManagerClass, Setting);
                })

namespace
{
// The process-wide lookup cache. It holds the hub weakly and is cleared by the EndPlay of any hub.
// Several worlds live in one process (a server and its clients), so it only ever answers with a hub of
// the asking world: a cached hub of another world makes the asker search its own world instead.
TWeakObjectPtr<AQM_PortalHub> CachedPortalHub;

// A portal put back to unpaired: no tick, no capture, no rendering set-up, no target.
void ResetPortal(AQM_PortalActor* Portal)
{
    Portal->SetActorTickEnabled(false);
    Portal->StartCapture = false;
    Portal->bRenderingInitialised = false;
    Portal->TargetPortal.Reset();
}

bool SharesTag(const AActor* A, const AActor* B)
{
    for (const FName& TagOfA : A->Tags)
    {
        for (const FName& TagOfB : B->Tags)
        {
            if (TagOfA == TagOfB)
                return true;
        }
    }
    return false;
}

template <typename T>
bool ContainsPath(const TArray<TSoftObjectPtr<T>>& Registry, const T* Object)
{
    const FSoftObjectPath Path(Object);
    return Registry.ContainsByPredicate([&Path](const TSoftObjectPtr<T>& Entry)
                                        { return Entry.ToSoftObjectPath() == Path; });
}

template <typename T>
void RemovePath(TArray<TSoftObjectPtr<T>>& Registry, const T* Object)
{
    const FSoftObjectPath Path(Object);
    Registry.RemoveAll([&Path](const TSoftObjectPtr<T>& Entry) { return Entry.ToSoftObjectPath() == Path; });
}
} // namespace

AQM_PortalHub::AQM_PortalHub()
{
    PrimaryActorTick.bCanEverTick = false;
    bReplicates = false;
    bOnlyRelevantToOwner = true;
    DefaultPortalPlayerClass = UQM_PortalPlayerComponent::StaticClass();
    DefaultPortalCameraManagerClass = UQM_PortalCameraManagerComponent::StaticClass();
    if (!GetRootComponent())
        SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("DefaultSceneRoot")));
}

AQM_PortalHub* AQM_PortalHub::GetPortalHub(const UObject* WorldContextObject)
{
    UWorld* World = UWorld::GetWorldFromContextObject(WorldContextObject);
    if (!World)
        return nullptr;
    if (AQM_PortalHub* Cached = CachedPortalHub.Get(); Cached && Cached->GetWorld() == World)
        return Cached;

    TArray<AActor*> Hubs;
    World->GetActorsOfClass(AQM_PortalHub::StaticClass(), Hubs);
    AQM_PortalHub* Found = Hubs.IsEmpty()
                               ? World->SpawnActor<AQM_PortalHub>(FVector::ZeroVector, FRotator::ZeroRotator)
                               : static_cast<AQM_PortalHub*>(Hubs[0]);
    CachedPortalHub = Found;
    return Found;
}

void AQM_PortalHub::BeginPlay()
{
    Super::BeginPlay();
    const UWorld* World = GetWorld();
    if (World && World->IsGameWorld() && GetNetMode() == NM_Standalone)
        SharedRenderTarget = CreatePortalRenderTarget(this, this, RenderTextureQuality, RenderTextureFormat,
                                                      RenderTargetScale);
}

void AQM_PortalHub::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    CachedPortalHub.Reset();
    Super::EndPlay(EndPlayReason);
}

void AQM_PortalHub::RegisterPortal(AQM_PortalActor* Portal)
{
    if (!Portal || ContainsPath(RegisteredPortals, Portal))
        return;
    RegisteredPortals.Add(TSoftObjectPtr<AQM_PortalActor>(Portal));
    PairPortals();
}

void AQM_PortalHub::RegisterLevelStreamManager(AQM_PortalLevelStreamManager* Manager)
{
    if (!Manager || ContainsPath(RegisteredLevelStreamManagers, Manager))
        return;
    RegisteredLevelStreamManagers.Add(TSoftObjectPtr<AQM_PortalLevelStreamManager>(Manager));
    PairPortals();
}

void AQM_PortalHub::UnregisterLevelStreamManager(AQM_PortalLevelStreamManager* Manager)
{
    if (!Manager)
        return;
    RemovePath(RegisteredLevelStreamManagers, Manager);
}

void AQM_PortalHub::PairPortals()
{
    // Iterate copies: the pairing's InitPortalRendering may register or unregister in turn.
    const TArray<TSoftObjectPtr<AQM_PortalActor>> Portals = RegisteredPortals;
    const TArray<TSoftObjectPtr<AQM_PortalLevelStreamManager>> Managers = RegisteredLevelStreamManagers;
    for (const TSoftObjectPtr<AQM_PortalActor>& PortalEntry : Portals)
    {
        AQM_PortalActor* P = PortalEntry.Get();
        if (!P || !P->PortalHub.Get())
            continue;
        for (const TSoftObjectPtr<AQM_PortalLevelStreamManager>& ManagerEntry : Managers)
        {
            AQM_PortalLevelStreamManager* M = ManagerEntry.Get();
            if (!M)
                continue;
            const TArray<FQM_PortalPairs> Pairs = M->PortalPairs;
            for (const FQM_PortalPairs& Pair : Pairs)
            {
                AQM_PortalActor* E = Pair.Entrance.Get();
                const bool bCandidate = E && E->PortalHub.Get() && !E->bRenderingInitialised &&
                                        E->GetFName() != P->GetFName() && Pair.Exit.IsNull();
                if (!bCandidate || !SharesTag(P, E))
                    continue;
                E->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(P);
                P->TargetPortal = Pair.Entrance;
                E->PortalChannel = M->ResetChannel;
                P->PortalChannel = M->UseChannel;
                E->InitPortalRendering();
                P->InitPortalRendering();
                return;
            }
        }
    }
}

void AQM_PortalHub::UnregisterPortal(AQM_PortalActor* Portal)
{
    if (!Portal || !ContainsPath(RegisteredPortals, Portal))
        return;

    bool bFound = false;
    for (const TSoftObjectPtr<AQM_PortalLevelStreamManager>& ManagerEntry :
         TArray(RegisteredLevelStreamManagers))
    {
        const AQM_PortalLevelStreamManager* M = ManagerEntry.Get();
        if (!M)
            continue;
        for (const FQM_PortalPairs& Pair : TArray(M->PortalPairs))
        {
            AQM_PortalActor* E = Pair.Entrance.Get();
            if (!E || !SharesTag(Portal, E))
                continue;
            ResetPortal(E);
            if (AQM_PortalActor* X = Pair.Exit.Get())
                ResetPortal(X);
            bFound = true;
            break;
        }
        if (bFound)
            break;
    }
    if (AQM_PortalActor* Target = Portal->TargetPortal.Get())
        ResetPortal(Target);
    ResetPortal(Portal);
    RemovePath(RegisteredPortals, Portal);
}

bool AQM_PortalHub::UpdateLevelUsers(bool bAdd, FString LevelName, AQM_PortalLevelStreamManager* User)
{
    if (!User)
        return false;
    TArray<TSoftObjectPtr<AQM_PortalLevelStreamManager>>* Users = LevelUsers.Find(LevelName);
    if (bAdd)
    {
        if (!Users)
            LevelUsers.Add(LevelName, {TSoftObjectPtr<AQM_PortalLevelStreamManager>(User)});
        else if (!ContainsPath(*Users, User))
            Users->Add(TSoftObjectPtr<AQM_PortalLevelStreamManager>(User));
        return true;
    }
    if (!Users)
        return false;
    RemovePath(*Users, User);
    return !Users->IsEmpty();
}

// --- The portals' frame ------------------------------------------------------------------------------

FQM_PortalFrame* AQM_PortalHub::GetPortalFrame(UWorld* World)
{
    if (!World)
        return nullptr;
    if (PortalFrame.World == World && PortalFrame.FrameNumber == World->FrameCounter)
        return &PortalFrame;
    if (World != GetWorld())
        return nullptr;
    PortalFrame = FQM_PortalFrame();
    PortalFrame.World = World;
    PortalFrame.FrameNumber = World->FrameCounter;
    PortalFrame.bPortalLogicNetMode = IsPortalLogicNetMode(World);
    PortalFrame.bGameWorld = World->IsGameWorld();
    APlayerController* Controller = UGameplayStatics::GetPlayerController(World, 0);
    PortalFrame.PlayerController = Controller;
    PortalFrame.bHasPlayerController = Controller != nullptr;
    return &PortalFrame;
}

APlayerController* FQM_PortalFrame::GetPlayerController()
{
    if (!bHasPlayerController)
        return nullptr;
    APlayerController* Controller = PlayerController.Get();
    if (Controller && !Controller->IsActorBeingDestroyed())
        return Controller;
    Controller = UGameplayStatics::GetPlayerController(World, 0);
    PlayerController = Controller;
    bHasPlayerController = Controller != nullptr;
    return Controller;
}

ACharacter* FQM_PortalFrame::GetPlayerCharacter()
{
    const APlayerController* Controller = GetPlayerController();
    return Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
}

APlayerCameraManager* FQM_PortalFrame::GetPlayerCameraManager()
{
    const APlayerController* Controller = GetPlayerController();
    APlayerCameraManager* Manager = Controller ? Controller->PlayerCameraManager.Get() : nullptr;
    return IsValid(Manager) ? Manager : nullptr;
}

UQM_PortalNetPlayerComponent* FQM_PortalFrame::GetLocalNetPlayerComponent()
{
    ACharacter* Character = GetPlayerCharacter();
    if (!Character)
        return nullptr;
    if (bNetPlayerComponentFound && NetPlayerCharacter.Get() == Character)
    {
        if (UQM_PortalNetPlayerComponent* Found = NetPlayerComponent.Get())
            return Found;
        if (NetPlayerComponent.IsExplicitlyNull())
            return nullptr;
    }
    UQM_PortalNetPlayerComponent* Found = ::GetLocalNetPlayerComponent(World);
    bNetPlayerComponentFound = true;
    NetPlayerCharacter = Character;
    NetPlayerComponent = Found;
    return Found;
}
