/*
 * Relays one character's portal crossings, in-portal flag, net relevance and level requests
 * between its owning client and the server. The plain methods only send: they call a registered
 * function by name, and the engine runs the matching _Implementation body on the side its flags
 * select. A crossing goes through ActivatePortal to the server, which repeats it to everyone
 * through M_ActivatePortal. A level request goes through ServerLoadLevel to the stream manager,
 * whose answer comes back as ClientLoadLevel and clears the pending entry. RelevantPortals is kept
 * on both sides: the client's copy filters repeated reports, the server's decides how long the
 * owner stays always relevant.
 */
#include "QM_PortalNetPlayerComponent.h"

#include "Engine/LevelStreamingDynamic.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "QM_Names.h"
#include "QM_PortalActor.h"
#include "QM_PortalActorComponent.h"
#include "QM_PortalLevelStreamManager.h"
#include "QM_PortalPlayerComponent.h"
#include "Quillmere.h"
#include "World.h"

namespace
{
using FActivatePortalSignature = void(FVector, FRotator, bool, EQM_LightChannels, EQM_LightChannels);
// Reliable, because relevance and level messages are sent once per change and not repeated: a lost
// one would leave client and server disagreeing.
constexpr EFunctionFlags ServerRPC = FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_Public;
constexpr EFunctionFlags ClientRPC = FUNC_Net | FUNC_NetClient | FUNC_NetReliable | FUNC_Public;
// A multicast called on the server runs there as well as on the clients, so its body must serve
// both.
constexpr EFunctionFlags MulticastRPC =
    FUNC_Net | FUNC_NetMulticast | FUNC_NetReliable | FUNC_Private | FUNC_Final;

// Standalone is not a server here, so a lone player takes the local-player path in BeginPlay.
bool IsServerNetMode(ENetMode Mode)
{
    return Mode == NM_DedicatedServer || Mode == NM_ListenServer;
}

/** Spawned into play and not yet out of it again (ended, being destroyed, or gone). */
bool IsInPlay(const AActor* Actor)
{
    // An actor still inside its own BeginPlay counts as in play, so a portal or manager that
    // registers from there is not pruned. HasActorBegunPlay turns false again once play has ended.
    return IsValid(Actor) && !Actor->IsActorBeingDestroyed() &&
           (Actor->HasActorBegunPlay() || Actor->IsActorBeginningPlay());
}
} // namespace

// The _Implementation bodies are registered under the senders' names. Registering a sender instead
// would make it call itself, and a name that differs from the one in QM::Names would not be found.
// The parameter names follow the order of each body's parameters.
IMPLEMENT_CLASS(
    UQM_PortalNetPlayerComponent, "/Script/Quillmere",
    [](FClassBuilder& B)
    {
        using ThisClass = UQM_PortalNetPlayerComponent;
        const std::initializer_list<const char*> ActivateParams = {"Location", "Rotation", "AtTargetPortal",
                                                                   "UseChannel", "ResetChannel"};
        B.Function("ActivatePortal", &ThisClass::ActivatePortal_Implementation, ServerRPC, ActivateParams)
            .Function("M_ActivatePortal", &ThisClass::M_ActivatePortal_Implementation, MulticastRPC,
                      ActivateParams)
            .Function("SetServerInPortal", &ThisClass::SetServerInPortal_Implementation, ServerRPC,
                      {"IsInPortal"})
            .Function("M_SetServerInPortal", &ThisClass::M_SetServerInPortal_Implementation, MulticastRPC,
                      {"IsInPortal"})
            .Function("SetServerClientMovement", &ThisClass::SetServerClientMovement_Implementation,
                      ServerRPC, {"Yes"})
            .Function("SetServerNetRelevance", &ThisClass::SetServerNetRelevance_Implementation, ServerRPC,
                      {"Portal", "Relevant"})
            .Function("SetServerShouldBeLoaded", &ThisClass::SetServerShouldBeLoaded_Implementation,
                      ServerRPC, {"PLSM", "Yes"})
            .Function("ServerLoadLevel", &ThisClass::ServerLoadLevel_Implementation, ServerRPC, {"PLSM"})
            .Function("ClientLoadLevel", &ThisClass::ClientLoadLevel_Implementation, ClientRPC, {"PLSM"})
            .Function("SetLevelBounds", &ThisClass::SetLevelBounds_Implementation, ServerRPC,
                      {"PLSM", "InLevelBounds"});
    })

UQM_PortalNetPlayerComponent::UQM_PortalNetPlayerComponent()
{
    // The tick exists for PruneLists; without it, entries for portals and managers that left play
    // would stay.
    PrimaryComponentTick.bCanEverTick = true;
    // RPCs of a component are routed only when the component itself replicates.
    SetIsReplicated(true);
    // Without this flag the engine does not call InitializeComponent.
    bWantsInitializeComponent = true;
}

// --- Life cycle -------------------------------------------------------------------------------------

void UQM_PortalNetPlayerComponent::InitializeComponent()
{
    Super::InitializeComponent();
    // Gives the authority its hub before BeginPlay, which looks it up again on every side.
    if (GetOwnerRole() == ROLE_Authority)
        PortalHub = AQM_PortalHub::GetPortalHub(this);
}

namespace
{
// Writes the same two values that SetServerNetRelevance_Implementation saves and
// RestoreRelevanceWhenNoPortalIsLeft puts back; a further value changed here must be saved and
// restored there too.
void MakeAlwaysRelevant(AActor* Owner)
{
    if (!Owner)
        return;
    Owner->bAlwaysRelevant = true;
    Owner->NetCullDistanceSquared = 0.0f;
}
} // namespace

// Servers, listen servers included, only settle relevance and stop. Clients and standalone games
// go on to give the character what it needs for portal rendering, provided there is a hub.
void UQM_PortalNetPlayerComponent::BeginPlay()
{
    Super::BeginPlay();
    PortalHub = AQM_PortalHub::GetPortalHub(this);
    AQM_PortalHub* Hub = PortalHub.Get();
    AActor* Owner = GetOwner();
    if (IsServerNetMode(GetNetMode()))
    {
        if (Hub && Hub->AlwaysNetRelevant)
        {
            // The flag belongs to the hub, so clearing it affects every character that uses the
            // hub, not just this owner.
            Hub->DynamicallySetNetRelevance = false;
            MakeAlwaysRelevant(Owner);
        }
        return;
    }
    const UWorld* World = GetWorld();
    if (!World || !World->IsGameWorld() || !Hub)
        return;
    if (Hub->AlwaysNetRelevant)
    {
        Hub->DynamicallySetNetRelevance = false;
        MakeAlwaysRelevant(Owner);
    }
    if (IsLocallyDriven(Owner))
    {
        // A target that is already valid is kept.
        if (!IsValid(PlayerRenderTarget.Get()))
            PlayerRenderTarget = CreatePlayerRenderTarget(Hub);
        // A player component already placed on the character, of this class or a derived one,
        // takes precedence over the hub's default class.
        if (!Owner->FindComponentByClass<UQM_PortalPlayerComponent>())
            Owner->AddComponentByClass(Hub->DefaultPortalPlayerClass.Get(), false, FTransform::Identity,
                                       false);
    }
    // Other players' characters, seen on this client as simulated proxies, get the component too.
    // The search is for the hub's own class, so a player component of an unrelated subclass does
    // not count as present.
    if (Owner && GetNetMode() == NM_Client && Owner->GetLocalRole() == ROLE_SimulatedProxy &&
        !Owner->FindComponentByClass(Hub->DefaultPortalPlayerClass.Get()))
        Owner->AddComponentByClass(Hub->DefaultPortalPlayerClass.Get(), false, FTransform::Identity, false);
}

void UQM_PortalNetPlayerComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                                 FActorComponentTickFunction* ThisTickFunction)
{
    Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
    PruneLists();
}

// Runs every tick on both sides. Pending level requests are pruned everywhere; for portals the
// server only drops entries, while a client also reports the ones it can still name.
void UQM_PortalNetPlayerComponent::PruneLists()
{
    // A request normally ends when ClientLoadLevel arrives. A manager that leaves play first would
    // keep its entry, so it is dropped here.
    PendingLevelRequests.RemoveAll([](const TWeakObjectPtr<AQM_PortalLevelStreamManager>& Entry)
                                   { return !IsInPlay(Entry.Get()); });
    if (RelevantPortals.IsEmpty())
        return;
    if (GetNetMode() != NM_Client)
    {
        const int32 Before = RelevantPortals.Num();
        RelevantPortals.RemoveAll([](const TWeakObjectPtr<AQM_PortalActor>& Entry)
                                  { return !IsInPlay(Entry.Get()); });
        // The call itself checks whether portals remain. Going from two portals to one leaves the
        // owner always relevant; going from one to none restores the saved values.
        if (RelevantPortals.Num() != Before)
            RestoreRelevanceWhenNoPortalIsLeft();
        return;
    }
    // Only a ticking portal reports; one that stopped is far until it reports again. A gone one cannot
    // be named to the server any more: the server drops its own copy when that leaves play.
    for (const TWeakObjectPtr<AQM_PortalActor>& Entry : TArray(RelevantPortals))
    {
        // Entry comes from a copy of the list, because both branches below remove from
        // RelevantPortals during the loop.
        AQM_PortalActor* Portal = Entry.Get();
        if (!Portal)
            RelevantPortals.Remove(Entry);
        else if (!IsInPlay(Portal) || !Portal->IsActorTickEnabled())
            SetPortalRelevant(Portal, false);
    }
}

// --- Client side ------------------------------------------------------------------------------------

void UQM_PortalNetPlayerComponent::SetPortalRelevant(AQM_PortalActor* Portal, bool bRelevant)
{
    if (!Portal)
        return;
    // Portals report every tick; the server hears only of changes.
    const TWeakObjectPtr<AQM_PortalActor> Entry(Portal);
    // Reports of true, true, false, false for one portal send two messages: one at the first true
    // and one at the first false.
    if (bRelevant)
    {
        if (RelevantPortals.Contains(Entry))
            return;
        RelevantPortals.Add(Entry);
        SetServerNetRelevance(Portal, true);
        return;
    }
    // Remove returns the number of entries taken out, so a portal that was never listed sends
    // nothing.
    if (RelevantPortals.Remove(Entry) > 0)
        SetServerNetRelevance(Portal, false);
}

// --- Sending: calling an RPC sends it; the engine runs the body where the kind says ---------------------

void UQM_PortalNetPlayerComponent::ActivatePortal(FVector Location, FRotator Rotation, bool AtTargetPortal,
                                                  EQM_LightChannels UseChannel,
                                                  EQM_LightChannels ResetChannel)
{
    // The signature is spelled out because the call goes by name; it has to agree with the
    // registered body's parameters, so change both together.
    CallFunctionByName<FActivatePortalSignature>(this, QM::Names::ActivatePortal, Location, Rotation,
                                                 AtTargetPortal, UseChannel, ResetChannel);
}

void UQM_PortalNetPlayerComponent::M_ActivatePortal(FVector Location, FRotator Rotation, bool AtTargetPortal,
                                                    EQM_LightChannels UseChannel,
                                                    EQM_LightChannels ResetChannel)
{
    CallFunctionByName<FActivatePortalSignature>(this, QM::Names::M_ActivatePortal, Location, Rotation,
                                                 AtTargetPortal, UseChannel, ResetChannel);
}

void UQM_PortalNetPlayerComponent::SetServerInPortal(bool IsInPortal)
{
    CallFunctionByName<void(bool)>(this, QM::Names::SetServerInPortal, IsInPortal);
}

void UQM_PortalNetPlayerComponent::M_SetServerInPortal(bool IsInPortal)
{
    CallFunctionByName<void(bool)>(this, QM::Names::M_SetServerInPortal, IsInPortal);
}

void UQM_PortalNetPlayerComponent::SetServerClientMovement(bool Yes)
{
    CallFunctionByName<void(bool)>(this, QM::Names::SetServerClientMovement, Yes);
}

// An object reference that the receiver cannot resolve arrives as null, which is why the body
// tests Portal.
void UQM_PortalNetPlayerComponent::SetServerNetRelevance(AQM_PortalActor* Portal, bool Relevant)
{
    CallFunctionByName<void(AQM_PortalActor*, bool)>(this, QM::Names::SetServerNetRelevance, Portal,
                                                     Relevant);
}

void UQM_PortalNetPlayerComponent::SetServerShouldBeLoaded(AQM_PortalLevelStreamManager* PLSM, bool Yes)
{
    CallFunctionByName<void(AQM_PortalLevelStreamManager*, bool)>(this, QM::Names::SetServerShouldBeLoaded,
                                                                  PLSM, Yes);
}

void UQM_PortalNetPlayerComponent::ServerLoadLevel(AQM_PortalLevelStreamManager* PLSM)
{
    CallFunctionByName<void(AQM_PortalLevelStreamManager*)>(this, QM::Names::ServerLoadLevel, PLSM);
}

void UQM_PortalNetPlayerComponent::ClientLoadLevel(AQM_PortalLevelStreamManager* PLSM)
{
    CallFunctionByName<void(AQM_PortalLevelStreamManager*)>(this, QM::Names::ClientLoadLevel, PLSM);
}

void UQM_PortalNetPlayerComponent::SetLevelBounds(AQM_PortalLevelStreamManager* PLSM,
                                                  FBoxSphereBounds InLevelBounds)
{
    CallFunctionByName<void(AQM_PortalLevelStreamManager*, FBoxSphereBounds)>(this, QM::Names::SetLevelBounds,
                                                                              PLSM, InLevelBounds);
}

// --- Bodies -------------------------------------------------------------------------------------------

void UQM_PortalNetPlayerComponent::ActivatePortal_Implementation(FVector Location, FRotator Rotation,
                                                                 bool AtTargetPortal,
                                                                 EQM_LightChannels UseChannel,
                                                                 EQM_LightChannels ResetChannel)
{
    // In a standalone game the call ends here and the owner is not moved.
    if (!IsServerNetMode(GetNetMode()))
        return;
    // Also runs on this server, which is how its own copy of the character gets moved.
    M_ActivatePortal(Location, Rotation, AtTargetPortal, UseChannel, ResetChannel);
}

void UQM_PortalNetPlayerComponent::M_ActivatePortal_Implementation(FVector Location, FRotator Rotation,
                                                                   bool AtTargetPortal,
                                                                   EQM_LightChannels UseChannel,
                                                                   EQM_LightChannels ResetChannel)
{
    AActor* Owner = GetOwner();
    if (!Owner)
        return;
    // The owning client made this crossing itself and has walked on since, perhaps through another
    // portal: its echo would pull the character back and overwrite the side it now stands on.
    if (GetNetMode() == NM_Client && IsLocallyDriven(Owner))
        return;
    // Reached on the server and on clients that do not drive this character. The move is not
    // swept, so geometry between the two portals cannot stop it.
    Owner->SetActorLocationAndRotation(Location, Rotation, false, nullptr, ETeleportType::ResetPhysics);
    // The traveller's side and its lighting channels are set from this message on clients only.
    if (GetNetMode() != NM_Client)
        return;
    if (UQM_PortalActorComponent* Traveller = Owner->FindComponentByClass<UQM_PortalActorComponent>())
    {
        Traveller->AtTargetPortal = AtTargetPortal;
        Traveller->ApplyLightingChannels(UseChannel, ResetChannel);
    }
}

void UQM_PortalNetPlayerComponent::SetServerInPortal_Implementation(bool IsInPortal)
{
    // Goes back out as a multicast so that the server's own copy is set too; CanServerUnloadLevel
    // reads it there.
    M_SetServerInPortal(IsInPortal);
}

void UQM_PortalNetPlayerComponent::M_SetServerInPortal_Implementation(bool IsInPortal)
{
    // While this is true on the server, CanServerUnloadLevel refuses to unload any level, not just
    // the one behind the portal.
    bIsInPortal = IsInPortal;
}

void UQM_PortalNetPlayerComponent::SetServerClientMovement_Implementation(bool Yes)
{
    AActor* Owner = GetOwner();
    UCharacterMovementComponent* Movement =
        Owner ? Owner->FindComponentByClass<UCharacterMovementComponent>() : nullptr;
    if (!Movement)
        return;
    Movement->bIgnoreClientMovementErrorChecksAndCorrection = Yes;
    Movement->bServerAcceptClientAuthoritativePosition = Yes;
}

void UQM_PortalNetPlayerComponent::SetServerNetRelevance_Implementation(AQM_PortalActor* Portal,
                                                                        bool Relevant)
{
    AActor* Owner = GetOwner();
    if (!Portal || !Owner)
        return;
    // Saved only once, before the first override. Saving again while a portal is listed would
    // record the forced values, true and 0, and the restore would then change nothing. If
    // BeginPlay has already made the owner always relevant, those are the values saved, and a
    // restore keeps them.
    if (!bRelevanceSaved)
    {
        bRelevanceSaved = true;
        bSavedAlwaysRelevant = Owner->bAlwaysRelevant;
        SavedNetCullDistanceSquared = Owner->NetCullDistanceSquared;
    }
    const TWeakObjectPtr<AQM_PortalActor> Entry(Portal);
    if (Relevant)
    {
        // Keeps each portal listed once, so a single removal is enough to forget it.
        if (RelevantPortals.Contains(Entry))
            return;
        RelevantPortals.Add(Entry);
        MakeAlwaysRelevant(Owner);
        return;
    }
    RelevantPortals.Remove(Entry);
    RestoreRelevanceWhenNoPortalIsLeft();
}

void UQM_PortalNetPlayerComponent::RestoreRelevanceWhenNoPortalIsLeft()
{
    AActor* Owner = GetOwner();
    // Portals that are already gone are dropped first; otherwise a dead entry would keep the list
    // non-empty and the owner always relevant.
    RelevantPortals.RemoveAll([](const TWeakObjectPtr<AQM_PortalActor>& Entry) { return !Entry.IsValid(); });
    // Without saved values there is nothing to restore, and the members must not be copied to the
    // owner.
    if (!Owner || !bRelevanceSaved || !RelevantPortals.IsEmpty())
        return;
    Owner->bAlwaysRelevant = bSavedAlwaysRelevant;
    Owner->NetCullDistanceSquared = SavedNetCullDistanceSquared;
}

void UQM_PortalNetPlayerComponent::SetServerShouldBeLoaded_Implementation(AQM_PortalLevelStreamManager* PLSM,
                                                                          bool Yes)
{
    if (!PLSM || GetNetMode() == NM_Client)
        return;
    // A server without an instance ignores the request; creating one is left to ServerLoadLevel.
    ULevelStreamingDynamic* Instance = PLSM->StreamingLevel.Get();
    if (!Instance)
        return;
    const ELevelStreamingState State = Instance->GetLevelStreamingState();
    if (Yes)
    {
        // Only a level that is unloaded and not already asked for is switched on; one in the
        // middle of loading is left to finish.
        if (State == ELevelStreamingState::Unloaded && !Instance->ShouldBeLoaded())
            Instance->SetShouldBeLoaded(true);
        return;
    }
    // A server unloads at a client's request only when the hub allows it and nobody needs the level.
    const AQM_PortalHub* Hub = PortalHub.Get();
    const bool bLoaded =
        State == ELevelStreamingState::LoadedNotVisible || State == ELevelStreamingState::LoadedVisible;
    // CanServerUnloadLevel keeps the level while any character stands inside its bounds or has its
    // in-portal flag set, so one client's request does not take it away from another.
    // ShouldBeLoaded skips an unload that is already under way.
    if (Hub && Hub->bExperimentalUnloadLevelOnServer && PLSM->CanServerUnloadLevel() && bLoaded &&
        Instance->ShouldBeLoaded())
        Instance->SetShouldBeLoaded(false);
}

void UQM_PortalNetPlayerComponent::ServerLoadLevel_Implementation(AQM_PortalLevelStreamManager* PLSM)
{
    if (GetNetMode() == NM_Client || !IsValid(PLSM))
        return;
    // Passes this component as the return address: the manager answers at once if it has an
    // instance, and otherwise queues the component once until the level is there.
    PLSM->HandleServerLoadLevel(this);
}

void UQM_PortalNetPlayerComponent::ClientLoadLevel_Implementation(AQM_PortalLevelStreamManager* PLSM)
{
    const AActor* Owner = GetOwner();
    // Only the client that owns the character acts on the answer. An early return leaves the
    // pending entry in place.
    if (GetNetMode() != NM_Client || !Owner || Owner->GetLocalRole() != ROLE_AutonomousProxy ||
        !IsValid(PLSM))
        return;
    PLSM->RequestLevelLoad();
    // From here on the manager may ask again: UpdateStreaming sends a request only while it has no
    // instance and is not in this list.
    PendingLevelRequests.Remove(TWeakObjectPtr<AQM_PortalLevelStreamManager>(PLSM));
}

void UQM_PortalNetPlayerComponent::SetLevelBounds_Implementation(AQM_PortalLevelStreamManager* PLSM,
                                                                 FBoxSphereBounds InLevelBounds)
{
    if (!PLSM || GetNetMode() == NM_Client)
        return;
    // The latest report replaces the earlier one. CanServerUnloadLevel tests character locations
    // against this box on the server.
    PLSM->LevelBounds = InLevelBounds;
}
