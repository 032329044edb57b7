/*
 * Pairs portals that share a tag and keeps what the portals of one world have in common: settings,
 * a render target, the users of each streamed level and a per-frame cache of player lookups.
 * Portals and level stream managers register here, and a registration that adds a new entry runs
 * the pairing. The pairing reads the managers' PortalPairs for entrances and an index from tag to
 * portals for their exits. That index has to be filled before pairing and emptied as portals
 * leave. StartPortalFrame must run before the FQM_PortalFrame getters, which fill their cached
 * values on demand.
 */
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
                    // Editable in the editor and open to Blueprint for reading and writing. A hub
                    // that GetPortalHub spawns itself starts with the class defaults of these
                    // settings.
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

// Compares each tag of A with each tag of B and stops at the first match. An actor without tags
// shares none, not even with itself.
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

// Compares soft paths instead of resolved objects, so an entry whose object is not loaded at the
// moment still counts as present.
template <typename T>
bool ContainsPath(const TArray<TSoftObjectPtr<T>>& Registry, const T* Object)
{
    const FSoftObjectPath Path(Object);
    return Registry.ContainsByPredicate([&Path](const TSoftObjectPtr<T>& Entry)
                                        { return Entry.ToSoftObjectPath() == Path; });
}

// Matches by path as ContainsPath does and removes every matching entry, so a duplicate cannot
// survive.
template <typename T>
void RemovePath(TArray<TSoftObjectPtr<T>>& Registry, const T* Object)
{
    const FSoftObjectPath Path(Object);
    Registry.RemoveAll([&Path](const TSoftObjectPtr<T>& Entry) { return Entry.ToSoftObjectPath() == Path; });
}
} // namespace

// The hub neither ticks nor replicates: its work runs inside calls from others, and each machine
// finds or spawns its own hub.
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

// Answers from the cache, then from a hub already in the world, and only then spawns one. Asking
// can therefore create an actor, and the result is null when the context object leads to no world.
AQM_PortalHub* AQM_PortalHub::GetPortalHub(const UObject* WorldContextObject)
{
    UWorld* World = UWorld::GetWorldFromContextObject(WorldContextObject);
    if (!World)
        return nullptr;
    if (AQM_PortalHub* Cached = CachedPortalHub.Get(); Cached && Cached->GetWorld() == World)
        return Cached;

    TArray<AActor*> Hubs;
    // A hub placed in the level wins over a spawned one, so its edited settings take effect. With
    // several hubs, the first one listed is used.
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
    // The render target is created here only for standalone game worlds, in the quality and format
    // set on this hub. In other net modes and in editor worlds SharedRenderTarget stays as it was.
    if (World && World->IsGameWorld() && GetNetMode() == NM_Standalone)
        SharedRenderTarget = CreatePortalRenderTarget(this, this, RenderTextureQuality, RenderTextureFormat,
                                                      RenderTargetScale);
}

void AQM_PortalHub::EndPlay(EEndPlayReason::Type EndPlayReason)
{
    CachedPortalHub.Reset();
    Super::EndPlay(EndPlayReason);
}

// The tags must be filed before PairPortals runs, because the pairing finds exits only through the
// tag index. One call completes at most one pair.
void AQM_PortalHub::RegisterPortal(AQM_PortalActor* Portal)
{
    // Zero means that no new entry was made, so the tags are not filed again and no pairing is
    // tried.
    const uint64 Sequence = RegisteredPortals.Add(Portal);
    if (!Sequence)
        return;
    FilePortalTags(Portal, Sequence);
    PairPortals();
}

// A new manager may list entrances whose partners registered long before, so the pairing has to
// run again here too.
void AQM_PortalHub::RegisterLevelStreamManager(AQM_PortalLevelStreamManager* Manager)
{
    if (RegisteredLevelStreamManagers.Add(Manager))
        PairPortals();
}

// Only the registration goes. Portals that were paired through this manager keep their targets.
void AQM_PortalHub::UnregisterLevelStreamManager(AQM_PortalLevelStreamManager* Manager)
{
    RegisteredLevelStreamManagers.Remove(Manager);
}

// Writes both directions: the tags filed under this sequence number, and the portal under each of
// those tags. The index stores a pointer to the entry inside RegisteredPortals, so it must be
// unfiled whenever that entry is removed.
void AQM_PortalHub::FilePortalTags(AQM_PortalActor* Portal, uint64 Sequence)
{
    const TSoftObjectPtr<AQM_PortalActor>* Entry = RegisteredPortals.Find(Sequence);
    TArray<FName>& Filed = TagsOfPortal[Sequence];
    for (const FName& Tag : Portal->Tags)
    {
        // An actor may carry the same tag twice. Tags A, A, B are filed as A and B.
        if (Filed.Contains(Tag))
            continue;
        Filed.Add(Tag);
        auto& Portals = PortalsByTag[Tag];
        // Sequence numbers grow with each registration, so the end is the right place for the new
        // entry and the insertion needs no search.
        Portals.emplace_hint(Portals.end(), Sequence, Entry);
    }
}

// Works from the tags recorded at registration, not from the actor's present Tags, so a tag
// changed since then leaves no stale entry behind. An unknown sequence number does nothing.
void AQM_PortalHub::UnfilePortalTags(uint64 Sequence)
{
    const auto Filed = TagsOfPortal.find(Sequence);
    if (Filed == TagsOfPortal.end())
        return;
    for (const FName& Tag : Filed->second)
    {
        const auto Portals = PortalsByTag.find(Tag);
        if (Portals == PortalsByTag.end())
            continue;
        Portals->second.erase(Sequence);
        // A tag without portals is dropped, so the index holds only tags in use.
        if (Portals->second.empty())
            PortalsByTag.erase(Portals);
    }
    TagsOfPortal.erase(Filed);
}

// The pairing finds what a scan of every registered portal (in registration order), every registered
// manager and every pair of its list (in order) would find first, without the scan: the pairs that
// can be completed are few, and for each, the earliest registered portal that shares one of the
// entrance's tags comes from the tag index.
void AQM_PortalHub::PairPortals()
{
    // The candidates point into the managers' PortalPairs arrays and hold for this call only, so
    // the list is rebuilt each time.
    Candidates.clear();
    for (const auto& [ManagerSequence, ManagerEntry] : RegisteredLevelStreamManagers.GetEntries())
    {
        AQM_PortalLevelStreamManager* M = ManagerEntry.Get();
        if (!M)
            continue;
        for (const FQM_PortalPairs& Pair : M->PortalPairs)
        {
            AQM_PortalActor* E = Pair.Entrance.Get();
            // A pair qualifies while its entrance is loaded, has a hub and has no rendering set
            // up, and while its Exit is left null. A pair with an Exit filled in is not matched by
            // tag.
            if (E && E->PortalHub.Get() && !E->bRenderingInitialised && Pair.Exit.IsNull())
                Candidates.push_back(FPairCandidate{M, &Pair, E});
        }
    }

    // The first registered portal that some candidate's entrance can take as its exit.
    uint64 First = ~uint64(0);
    AQM_PortalActor* P = nullptr;
    for (const FPairCandidate& Candidate : Candidates)
    {
        const AQM_PortalActor* E = Candidate.Entrance;
        for (const FName& Tag : E->Tags)
        {
            const auto Filed = PortalsByTag.find(Tag);
            if (Filed == PortalsByTag.end())
                continue;
            for (const auto& [Sequence, Entry] : Filed->second)
            {
                // The portals of a tag are visited in ascending order, so once the best number is
                // reached the rest cannot improve on it. If one tag gave portal 3 and the next
                // lists 2 and 7, portal 2 replaces 3; a list that starts at 5 ends at once.
                if (Sequence >= First)
                    break;
                AQM_PortalActor* Portal = Entry->Get();
                // The name test keeps an entrance from becoming its own exit. SharesTag looks at
                // the live tags again, because the index remembers those of registration time.
                if (Portal && Portal->PortalHub.Get() && E->GetFName() != Portal->GetFName() &&
                    SharesTag(Portal, E))
                {
                    First = Sequence;
                    P = Portal;
                    break;
                }
            }
        }
    }
    // No entrance has a partner yet. A later registration tries again.
    if (!P)
        return;

    // That portal's first pair, in manager and list order.
    for (const FPairCandidate& Candidate : Candidates)
    {
        // Candidates were collected in manager and list order, so the first that passes the same
        // two tests as above is the pair to complete.
        AQM_PortalActor* E = Candidate.Entrance;
        if (E->GetFName() == P->GetFName() || !SharesTag(P, E))
            continue;
        AQM_PortalLevelStreamManager* M = Candidate.Manager;
        // Both targets and both channels are set before either portal is initialised, so neither
        // starts with half a link. The exit gets UseChannel, the channel that the manager also
        // gives to the streamed level's meshes and lights.
        E->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(P);
        P->TargetPortal = Candidate.Pair->Entrance;
        E->PortalChannel = M->ResetChannel;
        P->PortalChannel = M->UseChannel;
        E->InitPortalRendering();
        P->InitPortalRendering();
        return;
    }
}

void AQM_PortalHub::UnregisterPortal(AQM_PortalActor* Portal)
{
    // Null and portals that are not registered are ignored, so a second call for the same portal
    // does nothing.
    if (!Portal || !RegisteredPortals.Contains(Portal))
        return;

    bool bFound = false;
    for (const auto& [ManagerSequence, ManagerEntry] : RegisteredLevelStreamManagers.GetEntries())
    {
        const AQM_PortalLevelStreamManager* M = ManagerEntry.Get();
        if (!M)
            continue;
        for (const FQM_PortalPairs& Pair : M->PortalPairs)
        {
            AQM_PortalActor* E = Pair.Entrance.Get();
            if (!E || !SharesTag(Portal, E))
                continue;
            AQM_PortalActor* X = Pair.Exit.Get();
            ResetPortal(E);
            if (X)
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
    // Remove hands back the sequence number, which is the key to the index. Nothing may read the
    // index between the two steps, as its entries point into the registry.
    UnfilePortalTags(RegisteredPortals.Remove(Portal));
}

// The result means different things by direction. Adding returns true, also for a user already
// listed; removing returns whether other users remain. With users A and B, removing A gives true
// and removing B then gives false, which tells the caller that the level can go. A null user or an
// unknown level gives false.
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

FQM_PortalFrame* AQM_PortalHub::StartPortalFrame(UWorld* World)
{
    // A hub serves only its own world, and a caller from another one gets null instead of foreign
    // player data.
    if (!World || World != GetWorld())
        return nullptr;
    // Assigning a fresh frame drops all that the last one cached. The returned pointer refers to
    // this member, so the next call overwrites what it points to.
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
    // A frame that began without a controller keeps answering null until the next
    // StartPortalFrame, without searching again.
    if (!bHasPlayerController)
        return nullptr;
    APlayerController* Controller = PlayerController.Get();
    if (Controller && !Controller->IsActorBeingDestroyed())
        return Controller;
    // The cached controller was destroyed during the frame. Search once more and record the
    // outcome, so that a failed search is not repeated.
    Controller = UGameplayStatics::GetPlayerController(World, 0);
    PlayerController = Controller;
    bHasPlayerController = Controller != nullptr;
    return Controller;
}

ACharacter* FQM_PortalFrame::GetPlayerCharacter()
{
    const APlayerController* Controller = GetPlayerController();
    APawn* Pawn = Controller ? Controller->GetPawn() : nullptr;
    if (!Pawn)
        return nullptr;
    // The cast is repeated only when the pawn changes, for example after possessing another one. A
    // pawn that is not a character is remembered as a null character.
    if (PlayerPawn.Get() != Pawn)
    {
        PlayerPawn = Pawn;
        PlayerCharacter = Cast<ACharacter>(Pawn);
    }
    return PlayerCharacter;
}

// Read from the controller on each call, not cached, so a manager replaced or destroyed during the
// frame is noticed.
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
    // The flag says that a search was made, not that it succeeded, and its result counts only for
    // the character it was made for.
    if (bNetPlayerComponentFound && NetPlayerCharacter.Get() == Character)
    {
        if (UQM_PortalNetPlayerComponent* Found = NetPlayerComponent.Get())
            return Found;
        // An explicit null records a search that found nothing, and that answer stands for the
        // frame. A component that was found and has since been destroyed is not explicitly null,
        // so it falls through to a new search.
        if (NetPlayerComponent.IsExplicitlyNull())
            return nullptr;
    }
    // The leading :: picks the free function; without it the name would find this member.
    UQM_PortalNetPlayerComponent* Found = ::GetLocalNetPlayerComponent(World);
    bNetPlayerComponentFound = true;
    NetPlayerCharacter = Character;
    NetPlayerComponent = Found;
    return Found;
}
