#pragma once
// FNetGame: a networked game in one process: one server world and one world per client, each built from
// the same map, connected by the in-process network (replicated player characters, moves, RPCs).
//   FNetGame Game([](UWorld* World) { World->SpawnActor<APlayerStart>(); });
//   Game.StartListenServer(); Game.AddClient(); Game.Tick(1.0f / 60.0f);
//   ACharacter* Mine = UGameplayStatics::GetPlayerCharacter(Game.GetClientWorld(0), 0); // after one Tick
// Pitfall: the game owns its worlds; never DestroyWorld one yourself, destroy the game.
//
// Machine prefixes: the server's packages are "/Game/Maps/M0_<Map>", client i's "M<i+1>_<Map>"; object
// references crossing the network have the prefix swapped and resolve by path on the receiving machine.

#include "CoreUObject.h"

#include <functional>
#include <memory>

class AActor;
class APlayerController;
class UFunction;
class UNetConnection;
class UWorld;
class FNetGameState;

class FNetGame
{
public:
    /** Places the map's actors in a new world (before play); runs once for every machine's world. */
    using FMapBuilder = std::function<void(UWorld*)>;

    explicit FNetGame(FMapBuilder InMapBuilder, FName InMapName = FName("Hall"));
    /** Ends play in every world (clients first) and frees them; RPCs sent meanwhile go nowhere. */
    ~FNetGame();
    FNetGame(const FNetGame&) = delete;
    FNetGame& operator=(const FNetGame&) = delete;

    /** Makes the server world (NM_ListenServer) with its own local player 0 and character, and begins
     *  play. Asserts when a server exists already. */
    UWorld* StartListenServer();
    /** Makes the server world (NM_DedicatedServer, no local player) and begins play. Asserts likewise. */
    UWorld* StartDedicatedServer();
    /** Connects a new client: its world (NM_Client) with local player 0 (controller, no pawn), and on the
     *  server a controller and a character owned by its connection. The client gets its character at
     *  the next Tick. Asserts without a server. */
    UWorld* AddClient();
    /** One frame on every machine: the server first, then the clients in the order they were added. */
    void Tick(float DeltaSeconds);

    /** The server world; null before Start*Server. */
    UWorld* GetServerWorld() const;
    /** Client ClientIndex's world (0 is the first client); null out of range. */
    UWorld* GetClientWorld(int32 ClientIndex) const;
    int32 GetNumClients() const;
    /** "Server" or "Client <index>"; empty for a world of no machine of this game. */
    FString GetMachineName(const UWorld* World) const;
    /** The package prefix of a machine's world ("M0_" for the server); empty for other worlds. */
    FString GetMachinePrefix(const UWorld* World) const;

    /** The server's connection of client ClientIndex; null out of range. */
    UNetConnection* GetClientConnection(int32 ClientIndex) const;
    /** The server-side player controller of client ClientIndex (its character is that one's pawn). */
    APlayerController* GetServerController(int32 ClientIndex) const;
    /** The actor standing for ServerActor in client ClientIndex's world (its replicated copy, or that
     *  client's own controller for its server-side controller); null while it is not relevant there. */
    AActor* GetClientActor(int32 ClientIndex, const AActor* ServerActor) const;

    /** Called on a machine for every call it receives from another machine, once the call's body has run
     *  there: the receiving world, the object the call was sent to, the function and its parameter block
     *  (TParamBlock of the function's signature). An empty observer removes it. */
    using FReceivedCallObserver = std::function<void(UWorld* Receiving, UObject* Receiver,
                                                     const UFunction* Function, const void* Params)>;
    void SetReceivedCallObserver(FReceivedCallObserver Observer);
    /** From now on the network loses every call of the remote function named FunctionName, as a faulty
     *  link would; a multicast still runs on the server itself. For tests of what depends on a call. */
    void DropRemoteCalls(FName FunctionName);

private:
    std::unique_ptr<FNetGameState> State;
};
