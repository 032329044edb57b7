// Replication of player characters: relevance, proxies on the clients, their state, and the owning
// client's moves with the server's check.
#include "Gameplay.h"
#include "NetConnection.h"
#include "NetGameState.h"
#include "World.h"

#include <algorithm>

// Keeps client copies of the server's replicated actors in step, and carries each client's own
// pawn movement back to the server. ServerSend registers possessed pawns, then opens, updates or
// closes a channel per client and actor; ClientSend posts the local pawn's state, which
// ReceiveMove applies or answers with a correction. OpenChannels is the server's view and changes
// when a message is posted, while Proxies is the client's and changes when that message runs. The
// scheme relies on each inbox running in order, so that a spawn comes before the updates and calls
// that need it.
void SetReplicatedVelocity(AActor* Actor, const FVector& Velocity)
{
    const APawn* Pawn = Cast<APawn>(Actor);
    if (UPawnMovementComponent* Movement = Pawn ? Pawn->GetMovementComponent() : nullptr)
        Movement->Velocity = Velocity;
}

namespace
{
// An actor whose destruction has begun counts as gone, even while pointers to it still resolve.
bool IsLive(const AActor* Actor)
{
    return IsValid(Actor) && !Actor->IsActorBeingDestroyed();
}

/** The client's copy of a server actor: the same class under the same name, so that the components the
 *  class makes (native or content) exist on the client too. Roles are set before it begins play. */
void SpawnProxy(FNetMachine& Client, int32 NetId, UClass* Class, FName Name, const FTransform& Transform,
                const FVector& Velocity, bool bAutonomous)
{
    // A live proxy is kept. An entry whose actor has died does not block a new spawn and is
    // overwritten below.
    if (const auto Found = Client.Proxies.find(NetId);
        Found != Client.Proxies.end() && Found->second.IsValid())
        return;
    FActorSpawnParameters Params;
    Params.Name = Name;
    // Deferral leaves room to set the roles, record the proxy and possess it before FinishSpawning
    // lets it begin play.
    Params.bDeferConstruction = true;
    AActor* Proxy = Client.World->SpawnActor(Class, &Transform, Params);
    if (!Proxy)
        return;
    Proxy->SetRole(bAutonomous ? ROLE_AutonomousProxy : ROLE_SimulatedProxy);
    Proxy->SetRemoteRole(ROLE_Authority);
    // Recorded before FinishSpawning so that GetNetId already knows the proxy; without an id, a
    // server call made from its BeginPlay would have no channel.
    Client.Proxies[NetId] = Proxy;
    // The owner's pawn arrives already possessed, so that its components find it as the local player's
    // character when they begin play.
    APawn* Pawn = Cast<APawn>(Proxy);
    APlayerController* Local = Client.LocalController.Get();
    if (bAutonomous && Pawn && IsValid(Local))
        Local->Possess(Pawn);
    Proxy->FinishSpawning(Transform);
    SetReplicatedVelocity(Proxy, Velocity);
}
} // namespace

// Safe to repeat: an actor already listed keeps its id, which ServerSend relies on when it
// registers the same pawns at each send. New ids only count up, so appending keeps Replicated in
// id order. Needs a started server, whose clock gives the first LastMoveTime.
int32 FNetGameState::Register(AActor* Actor, bool bOwnerOnly)
{
    if (const FReplicatedActor* Existing = FindReplicated(Actor))
        return Existing->NetId;
    // Fills in a missing role only, so the ROLE_AutonomousProxy that AddClient gave a client's
    // pawn is kept.
    if (!bOwnerOnly && Actor->GetRemoteRole() == ROLE_None)
        Actor->SetRemoteRole(ROLE_SimulatedProxy);
    Replicated.push_back(FReplicatedActor{NextNetId, Actor, bOwnerOnly, Server().World->GetTimeSeconds()});
    return NextNetId++;
}

// The result points into the Replicated vector; do not hold it across Register or the erase in
// ServerSend, which can move or remove entries.
const FReplicatedActor* FNetGameState::FindReplicated(int32 NetId) const
{
    for (const FReplicatedActor& Entry : Replicated)
    {
        if (Entry.NetId == NetId)
            return &Entry;
    }
    return nullptr;
}

const FReplicatedActor* FNetGameState::FindReplicated(const AActor* Actor) const
{
    // Needed because the weak pointer of a destroyed actor yields null, and a null Actor would
    // match that stale entry.
    if (!Actor)
        return nullptr;
    for (const FReplicatedActor& Entry : Replicated)
    {
        if (Entry.Actor.Get() == Actor)
            return &Entry;
    }
    return nullptr;
}

int32 FNetGameState::GetNetId(int32 Machine, const AActor* Actor) const
{
    if (!Actor)
        return INDEX_NONE;
    if (Machine == ServerMachine)
    {
        const FReplicatedActor* Entry = FindReplicated(Actor);
        return Entry ? Entry->NetId : INDEX_NONE;
    }
    if (const FNetMachine* Client = GetClientMachine(Machine))
    {
        for (const auto& [NetId, Proxy] : Client->Proxies)
        {
            if (Proxy.Get() == Actor)
                return NetId;
        }
    }
    return INDEX_NONE;
}

AActor* FNetGameState::FindNetActor(int32 Machine, int32 NetId) const
{
    AActor* Actor = nullptr;
    if (Machine == ServerMachine)
    {
        const FReplicatedActor* Entry = FindReplicated(NetId);
        Actor = Entry ? Entry->Actor.Get() : nullptr;
    }
    else if (const FNetMachine* Client = GetClientMachine(Machine))
    {
        const auto Found = Client->Proxies.find(NetId);
        Actor = Found != Client->Proxies.end() ? Found->second.Get() : nullptr;
    }
    return IsLive(Actor) ? Actor : nullptr;
}

// Walks from the actor up its owners to the first player controller whose player is a network
// connection; ClientIndex 1 gives machine 2. The host's controller has no such connection, so its
// actors end at ServerMachine.
int32 FNetGameState::GetOwningMachine(const AActor* Actor) const
{
    for (const AActor* It = Actor; It; It = It->GetOwner())
    {
        const APlayerController* Controller = Cast<APlayerController>(It);
        const UNetConnection* Connection =
            Controller ? Cast<UNetConnection>(Controller->Player.Get()) : nullptr;
        if (Connection)
            return Connection->ClientIndex + 1;
    }
    return ServerMachine;
}

bool FNetGameState::IsRelevant(const AActor* Actor, const FNetMachine& Client) const
{
    // Ownership comes first, so a client's own actors stay relevant at any distance and the
    // owner-only test below can turn away everyone else.
    if (GetOwningMachine(Actor) == Client.Index)
        return true;
    if (Actor->bOnlyRelevantToOwner)
        return false;
    if (Actor->bAlwaysRelevant)
        return true;
    // The client views from its character (from its controller while it has none).
    const APlayerController* Controller = Client.ServerController.Get();
    if (!IsLive(Controller))
        return false;
    const APawn* Pawn = Controller->GetPawn();
    const FVector ViewLocation = IsLive(Pawn) ? Pawn->GetActorLocation() : Controller->GetActorLocation();
    // Both sides are squared, and the limit itself is outside: with NetCullDistanceSquared at
    // 1000000, an actor 999 units away is relevant and one at exactly 1000 is not.
    return FVector::DistSquared(ViewLocation, Actor->GetActorLocation()) <
           double(Actor->NetCullDistanceSquared);
}

bool FNetGameState::EnsureChannel(FNetMachine& Client, const FReplicatedActor& Entry)
{
    AActor* Actor = Entry.Actor.Get();
    if (!IsLive(Actor))
        return false;
    // An open channel is enough, even if the actor has since gone out of range; closing is left to
    // ServerSend. This test must stay ahead of the bOwnerOnly one, since a controller's channel is
    // opened by AddClient and calls to it pass here.
    if (Client.OpenChannels.count(Entry.NetId))
        return true;
    if (Entry.bOwnerOnly || !IsRelevant(Actor, Client))
        return false;
    // Marked open at posting time, before the client has spawned anything, so a second request
    // does not queue a second spawn. A remote call posted right after this one runs after the
    // spawn and finds its actor.
    Client.OpenChannels.insert(Entry.NetId);
    FNetMachine* Target = &Client;
    // The actor's state is copied now, because the server's actor may have moved or died by the
    // time the message runs.
    Post(Client.Index, [Target, NetId = Entry.NetId, Class = Actor->GetClass(), Name = Actor->GetFName(),
                        Transform = Actor->GetActorTransform(), Velocity = Actor->GetVelocity(),
                        bAutonomous = GetOwningMachine(Actor) == Client.Index]
         { SpawnProxy(*Target, NetId, Class, Name, Transform, Velocity, bAutonomous); });
    return true;
}

void FNetGameState::ServerSend()
{
    // Player pawns replicate from the first send that sees them possessed (the host's own, new pawns).
    TArray<AActor*> Controllers;
    Server().World->GetActorsOfClass(APlayerController::StaticClass(), Controllers);
    for (AActor* Actor : Controllers)
    {
        APawn* Pawn = static_cast<APlayerController*>(Actor)->GetPawn();
        // Registration is finished before the loop below walks Replicated, as an append during
        // that walk could invalidate its iterators.
        if (IsLive(Pawn) && Pawn->GetIsReplicated())
            Register(Pawn, false);
    }
    for (size_t M = ServerMachine + 1; M < Machines.size(); ++M)
    {
        FNetMachine& Client = *Machines[M];
        for (const FReplicatedActor& Entry : Replicated)
        {
            AActor* Actor = Entry.Actor.Get();
            const bool bOpen = Client.OpenChannels.count(Entry.NetId) > 0;
            if (Entry.bOwnerOnly)
                continue;
            // A newly opened channel carries the current transform in its spawn message, so no
            // update is posted with it. The owning client gets no regular updates: it moves its
            // pawn itself and hears back only when ReceiveMove rejects a move.
            if (IsLive(Actor) && IsRelevant(Actor, Client))
            {
                if (!bOpen)
                    EnsureChannel(Client, Entry);
                else if (GetOwningMachine(Actor) != Client.Index)
                    Post(Client.Index,
                         [this, ClientIndex = Client.Index, NetId = Entry.NetId,
                          Location = Actor->GetActorLocation(), Rotation = Actor->GetActorRotation(),
                          Velocity = Actor->GetVelocity()]
                         {
                             // Looked up by id when the message runs, since the proxy may be gone
                             // by then. The role test keeps an update from overriding a pawn the
                             // client drives itself.
                             AActor* Proxy = FindNetActor(ClientIndex, NetId);
                             if (!Proxy || Proxy->GetLocalRole() != ROLE_SimulatedProxy)
                                 return;
                             Proxy->SetActorLocationAndRotation(Location, Rotation);
                             SetReplicatedVelocity(Proxy, Velocity);
                         });
            }
            else if (bOpen)
            {
                // Reached when the actor has died or is no longer relevant. With the id erased, an
                // actor that comes back into range is spawned afresh, and its spawn message is
                // queued behind this destroy.
                Client.OpenChannels.erase(Entry.NetId);
                FNetMachine* Target = &Client;
                Post(Client.Index,
                     [Target, NetId = Entry.NetId]
                     {
                         const auto Found = Target->Proxies.find(NetId);
                         if (Found == Target->Proxies.end())
                             return;
                         if (AActor* Proxy = Found->second.Get())
                             Proxy->Destroy();
                         Target->Proxies.erase(Found);
                     });
            }
        }
    }
    // Entries of destroyed actors go once every client was told to drop its proxy.
    std::erase_if(Replicated,
                  [this](const FReplicatedActor& Entry)
                  {
                      if (IsLive(Entry.Actor.Get()))
                          return false;
                      // The loop above has already closed the channels of ordinary entries; this
                      // also clears the ids of dead owner-only controllers, which it skipped.
                      for (size_t M = ServerMachine + 1; M < Machines.size(); ++M)
                          Machines[M]->OpenChannels.erase(Entry.NetId);
                      return true;
                  });
}

void FNetGameState::ClientSend(FNetMachine& Client)
{
    const APlayerController* Controller = Client.LocalController.Get();
    APawn* Pawn = IsLive(Controller) ? Controller->GetPawn() : nullptr;
    if (!IsLive(Pawn) || Pawn->GetLocalRole() != ROLE_AutonomousProxy)
        return;
    // A pawn that did not come from the server has no id here, and its movement is not sent.
    const int32 NetId = GetNetId(Client.Index, Pawn);
    if (NetId == INDEX_NONE)
        return;
    Post(ServerMachine, [this, From = Client.Index, NetId, Location = Pawn->GetActorLocation(),
                         Rotation = Pawn->GetActorRotation(), Velocity = Pawn->GetVelocity()]
         { ReceiveMove(From, NetId, Location, Rotation, Velocity); });
}

void FNetGameState::ReceiveMove(int32 FromMachine, int32 NetId, const FVector& Location,
                                const FRotator& Rotation, const FVector& Velocity)
{
    // Searched directly because FindReplicated returns a const entry and LastMoveTime is written
    // below. FindNetActor then adds the check that the actor is live.
    const auto Entry = std::find_if(Replicated.begin(), Replicated.end(),
                                    [NetId](const FReplicatedActor& E) { return E.NetId == NetId; });
    AActor* Actor = FindNetActor(ServerMachine, NetId);
    // Ownership is checked when the move arrives, so one sent before the pawn changed hands is
    // dropped without a correction.
    if (Entry == Replicated.end() || !Actor || GetOwningMachine(Actor) != FromMachine)
        return;
    const APawn* Pawn = Cast<APawn>(Actor);
    const UCharacterMovementComponent* Movement =
        Pawn ? Cast<UCharacterMovementComponent>(Pawn->GetMovementComponent()) : nullptr;
    const bool bTrusted = Movement && (Movement->bIgnoreClientMovementErrorChecksAndCorrection ||
                                       Movement->bServerAcceptClientAuthoritativePosition);
    // Twice the walk of the time that really passed since the last accepted move (the server's clock,
    // whatever frame the client claims), plus slack: anything further is a teleport or a cheat.
    const double Now = Server().World->GetTimeSeconds();
    // Without a character movement component the speed counts as 0, which leaves only
    // MoveTolerance per move.
    const double MaxSpeed = Movement ? double(Movement->MaxWalkSpeed) : 0.0;
    // With MaxWalkSpeed 600 and 0.1 seconds since the last accepted move, 600 * 0.1 * 2 + 10
    // allows 130 units. The distance is measured in three dimensions, so height counts too.
    const double Allowed = MaxSpeed * FMath::Max(Now - Entry->LastMoveTime, 0.0) * 2.0 + MoveTolerance;
    if (!bTrusted && FVector::Dist(Location, Actor->GetActorLocation()) > Allowed)
    {
        // Sends the owner back to where the server has the pawn. The move is made without a sweep,
        // so nothing in between can stop it short.
        Post(FromMachine,
             [this, FromMachine, NetId, Corrected = Actor->GetActorLocation(),
              CorrectedRotation = Actor->GetActorRotation(), CorrectedVelocity = Actor->GetVelocity()]
             {
                 AActor* Proxy = FindNetActor(FromMachine, NetId);
                 if (!Proxy)
                     return;
                 Proxy->SetActorLocationAndRotation(Corrected, CorrectedRotation, false, nullptr,
                                                    ETeleportType::TeleportPhysics);
                 SetReplicatedVelocity(Proxy, CorrectedVelocity);
             });
        return;
    }
    // Rejected moves leave the time alone, so the allowance keeps growing until one fits. A second
    // move handled at the same server time has 0 seconds to claim and may cover only the 10 units
    // of slack.
    Entry->LastMoveTime = Now;
    // The other clients see the accepted position through the updates of the server's next send
    // step.
    Actor->SetActorLocationAndRotation(Location, Rotation);
    SetReplicatedVelocity(Actor, Velocity);
}
