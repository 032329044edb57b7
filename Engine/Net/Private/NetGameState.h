#pragma once
// The state of one FNetGame: its machines, the actors the server replicates, the message queues between
// machines and each machine's driver (the RPC routing that actors and components ask). Private to Net.

#include "NetDriverHook.h"
#include "NetGame.h"

#include <map>
#include <set>
#include <vector>

class APawn;
class FNetGameState;

/** An object reference as it crosses the network: a replicated actor (or an object inside one) by net id,
 *  anything else by the sender's path. Inside an actor only what its class made travels (see
 *  IsClassMade); the receiver takes its object of that path only when it is of the same class. */
struct FNetObjectRef
{
    bool bNull = true;
    int32 NetId = INDEX_NONE;
    FString SubPath; // below the actor's path; empty for the actor itself
    FString Path;    // the sender's full path, when NetId is INDEX_NONE
    TWeakObjectPtr<UClass> Class;
};

/** One machine's routing of RPCs: installed as its world's NetDriver. */
class FNetDriver : public INetDriverHook
{
public:
    FNetDriver(FNetGameState& InGame, int32 InMachine) : Game(InGame), Machine(InMachine) {}
    int32 GetFunctionCallspace(UObject* Object, AActor* Actor, UFunction* Function) override;
    bool CallRemoteFunction(UObject* Object, AActor* Actor, UFunction* Function, void* Params) override;

private:
    FNetGameState& Game;
    int32 Machine;
};

struct FNetMachine
{
    int32 Index = 0; // 0: the server; client i is machine i + 1
    FString Prefix;
    UWorld* World = nullptr;
    std::unique_ptr<FNetDriver> Driver;
    /** The map's actors in the persistent level, as the map builder placed them (object index, serial):
     *  only these, and the actors of streamed levels, have paths every machine shares. */
    std::set<std::pair<int32, int32>> PlacedActors;
    /** Messages for this machine, run in arrival order at its next network receive step. */
    std::vector<std::function<void()>> Inbox;

    // Client machines only.
    UNetConnection* Connection = nullptr; // the server's object for this client
    TWeakObjectPtr<APlayerController> ServerController;
    TWeakObjectPtr<APlayerController> LocalController; // in this client's world
    /** This client's actors standing for replicated server actors, by net id. */
    std::map<int32, TWeakObjectPtr<AActor>> Proxies;
    /** The server's record of which net ids this client has a proxy for (sent or pending). */
    std::set<int32> OpenChannels;
};

/** An actor the server replicates. */
struct FReplicatedActor
{
    int32 NetId = INDEX_NONE;
    TWeakObjectPtr<AActor> Actor;
    /** A connection's controller: exists on its client from the start, never spawned or updated. */
    bool bOwnerOnly = false;
    /** The server's time at the owner's last accepted move (at registration before the first): the
     *  walk a move may claim follows the time passed since. */
    double LastMoveTime = 0.0;
};

class FNetGameState
{
public:
    static constexpr int32 ServerMachine = 0;
    /** Slack of the server's move check, in units. */
    static constexpr double MoveTolerance = 10.0;

    FNetGame::FMapBuilder MapBuilder;
    FName MapName;
    std::vector<std::unique_ptr<FNetMachine>> Machines; // [0] the server once started
    std::vector<FReplicatedActor> Replicated;           // in net id order
    int32 NextNetId = 1;
    bool bTearingDown = false;
    FNetGame::FReceivedCallObserver ReceivedCallObserver;
    TArray<FName> DroppedCalls; // remote functions the network loses (FNetGame::DropRemoteCalls)

    FNetMachine& Server() { return *Machines[ServerMachine]; }
    bool HasServer() const { return !Machines.empty(); }
    FNetMachine* FindMachine(const UWorld* World) const;
    FNetMachine* GetClientMachine(int32 MachineIndex) const;
    UWorld* MakeMachineWorld(ENetMode Mode);

    // --- Replication (NetReplication.cpp) ---
    int32 Register(AActor* Actor, bool bOwnerOnly);
    const FReplicatedActor* FindReplicated(int32 NetId) const;
    const FReplicatedActor* FindReplicated(const AActor* Actor) const;
    /** The client machine whose connection owns Actor (its owner chain ends at that client's server-side
     *  controller); ServerMachine for actors no client owns. */
    int32 GetOwningMachine(const AActor* Actor) const;
    bool IsRelevant(const AActor* Actor, const FNetMachine& Client) const;
    /** Opens Client's channel for Entry when it is relevant there; true when the channel is open. */
    bool EnsureChannel(FNetMachine& Client, const FReplicatedActor& Entry);
    void ServerSend();
    void ClientSend(FNetMachine& Client);
    void ReceiveMove(int32 FromMachine, int32 NetId, const FVector& Location, const FRotator& Rotation,
                     const FVector& Velocity);
    /** The net id of Actor on Machine (the server's registry, or a client's proxies); INDEX_NONE if none. */
    int32 GetNetId(int32 Machine, const AActor* Actor) const;
    /** The actor of NetId on Machine; null when that machine has none. */
    AActor* FindNetActor(int32 Machine, int32 NetId) const;

    // --- Object references (NetDriver.cpp) ---
    /** True for Actor itself and for objects inside it that its class made (default subobjects, down to
     *  the actor): every copy of the actor has them under the same path. Whatever a machine adds at run
     *  time has no counterpart elsewhere, even when another machine added one under the same name. */
    static bool IsClassMade(const UObject* Object, const AActor* Actor);
    /** True for actors whose path names the same actor on every machine (placed or streamed in). */
    bool IsStablyNamed(int32 Machine, const AActor* Actor) const;
    FNetObjectRef MakeRef(int32 FromMachine, UObject* Object) const;
    UObject* ResolveRef(int32 FromMachine, int32 ToMachine, const FNetObjectRef& Ref) const;
    /** Queues Message for Machine's next receive step; dropped while the game tears down. */
    void Post(int32 Machine, std::function<void()> Message);
    void Receive(FNetMachine& Machine);
};

/** Sets a pawn's movement velocity (the character's walking velocity); nothing for other actors. */
void SetReplicatedVelocity(AActor* Actor, const FVector& Velocity);
