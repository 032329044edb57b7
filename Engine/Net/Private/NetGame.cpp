// FNetGame: making the machines' worlds, connecting clients, the frame and tear-down.
#include "NetGame.h"

#include "Gameplay.h"
#include "NetConnection.h"
#include "NetGameState.h"
#include "Level.h"
#include "World.h"

// Runs a server and its clients as separate worlds in one process. Each world calls back into the
// shared FNetGameState at its network steps: Receive runs the messages queued for that machine,
// and the send step queues new ones through Post. The server has to be started first so that it
// takes index 0; client i is then machine i + 1. AddClient ties a controller in the client's world
// to one in the server's under a single net id.
IMPLEMENT_CLASS(UNetConnection, "/Script/Engine")

FNetMachine* FNetGameState::FindMachine(const UWorld* World) const
{
    for (const auto& Machine : Machines)
    {
        if (World && Machine->World == World)
            return Machine.get();
    }
    return nullptr;
}

// Index 0 is refused too, so the ServerMachine that GetOwningMachine returns for an unowned actor
// becomes null here, as does a ClientIndex of -1 once 1 is added.
FNetMachine* FNetGameState::GetClientMachine(int32 MachineIndex) const
{
    if (MachineIndex <= ServerMachine || MachineIndex >= int32(Machines.size()))
        return nullptr;
    return Machines[MachineIndex].get();
}

UWorld* FNetGameState::MakeMachineWorld(ENetMode Mode)
{
    auto Machine = std::make_unique<FNetMachine>();
    // The count before this machine joins: 0 and prefix M0_ for the server, 1 and M1_ for the
    // first client. ResolveRef swaps these prefixes to turn one machine's path into another's.
    Machine->Index = int32(Machines.size());
    Machine->Prefix = FString::Format("M{0}_", {FString::FromInt(Machine->Index)});
    Machine->World = UWorld::CreateWorld(EWorldType::Game, MapName, Machine->Prefix);
    Machine->World->SetNetMode(Mode);
    Machine->Driver = std::make_unique<FNetDriver>(*this, Machine->Index);
    Machine->World->NetDriver = Machine->Driver.get();
    // The callbacks keep this pointer. It survives growth of Machines, because the vector moves
    // the unique_ptrs and not the machines they own.
    FNetMachine* Raw = Machine.get();
    Machine->World->OnNetworkReceive.AddLambda([this, Raw](UWorld*, float) { Receive(*Raw); });
    Machine->World->OnNetworkSend.AddLambda(
        [this, Raw](UWorld*, float)
        {
            if (Raw->Index == ServerMachine)
                ServerSend();
            else
                ClientSend(*Raw);
        });
    Machines.push_back(std::move(Machine));
    if (MapBuilder)
        MapBuilder(Raw->World);
    // Taken after the map builder but before players or BeginPlay add actors, so IsStablyNamed
    // does not take the path of an actor spawned later in the persistent level as shared.
    for (const AActor* Actor : Raw->World->GetActors())
        Raw->PlacedActors.emplace(Actor->GetUniqueID(), Actor->GetSerialNumber());
    return Raw->World;
}

void FNetGameState::Post(int32 Machine, std::function<void()> Message)
{
    if (bTearingDown || Machine < 0 || Machine >= int32(Machines.size()))
        return;
    Machines[Machine]->Inbox.push_back(std::move(Message));
}

void FNetGameState::Receive(FNetMachine& Machine)
{
    // Messages posted while these run (an RPC body sending on) wait for the next receive step.
    std::vector<std::function<void()>> Messages;
    // The swap also keeps Post from growing the vector that is being iterated.
    Messages.swap(Machine.Inbox);
    for (const auto& Message : Messages)
        Message();
}

FNetGame::FNetGame(FMapBuilder InMapBuilder, FName InMapName) : State(std::make_unique<FNetGameState>())
{
    State->MapBuilder = std::move(InMapBuilder);
    State->MapName = InMapName;
}

FNetGame::~FNetGame()
{
    // Set before any world goes down: from here Post drops messages and the drivers stop sending
    // calls out, so code run by the destruction cannot queue work for another machine.
    State->bTearingDown = true;
    for (auto& Machine : State->Machines)
        Machine->Inbox.clear();
    // Clients first, so that the server's actors outlive every reference the clients may still hold.
    for (int32 I = int32(State->Machines.size()) - 1; I >= 0; --I)
        State->Machines[I]->World->DestroyWorld();
}

UWorld* FNetGame::StartListenServer()
{
    checkf(!State->HasServer(), "FNetGame: the server is started already; start it once, then AddClient().");
    UWorld* World = State->MakeMachineWorld(NM_ListenServer);
    UGameplayStatics::CreatePlayer(World, 0, true);
    World->BeginPlay();
    return World;
}

UWorld* FNetGame::StartDedicatedServer()
{
    checkf(!State->HasServer(), "FNetGame: the server is started already; start it once, then AddClient().");
    UWorld* World = State->MakeMachineWorld(NM_DedicatedServer);
    World->BeginPlay();
    return World;
}

UWorld* FNetGame::AddClient()
{
    checkf(State->HasServer(), "FNetGame::AddClient: start the server first (StartListenServer()).");
    UWorld* World = State->MakeMachineWorld(NM_Client);
    FNetMachine& Client = *State->Machines.back();

    // The client's own controller acts for the server's controller of its connection.
    APlayerController* Local = UGameplayStatics::CreatePlayer(World, 0, true);
    checkf(Local, "AddClient: the client's map must let local player 0 have a controller.");
    // GetFunctionCallspace sends a client's server call out only if the actor or one of its owners
    // is an autonomous proxy, so the role must be in place before BeginPlay can make such calls.
    Local->SetRole(ROLE_AutonomousProxy);
    Local->SetRemoteRole(ROLE_Authority);
    Client.LocalController = Local;
    World->BeginPlay();

    UWorld* ServerWorld = State->Server().World;
    UNetConnection* Connection = NewObject<UNetConnection>(ServerWorld);
    Connection->AddToRoot(); // held by the game's machine record; goes with the server world
    Connection->ClientIndex = Client.Index - 1;
    Client.Connection = Connection;
    AGameModeBase* GameMode = AGameModeBase::FindOrSpawn(ServerWorld);
    APlayerController* Remote = GameMode->SpawnPlayerController();
    checkf(Remote, "AddClient: the server's game mode made no player controller.");
    // GetOwningMachine looks for this connection along the owner chain; it is what makes the
    // controller, and actors owned by it, count as the client's.
    Remote->SetPlayer(Connection);
    Remote->SetRemoteRole(ROLE_AutonomousProxy);
    Client.ServerController = Remote;
    // ServerSend skips owner-only entries, so no spawn message goes out for the controller. The
    // next two lines stand in for one: they map the id to the client's own controller and mark the
    // channel open, without which EnsureChannel would refuse calls to it.
    const int32 ControllerId = State->Register(Remote, true);
    Client.Proxies[ControllerId] = Local;
    Client.OpenChannels.insert(ControllerId);

    if (APawn* Pawn = GameMode->RestartPlayer(Remote))
    {
        // Must precede Register, which fills in ROLE_SimulatedProxy when the remote role is
        // ROLE_None. The client's copy of the pawn comes later, with the server's next send step.
        Pawn->SetRemoteRole(ROLE_AutonomousProxy);
        State->Register(Pawn, false);
    }
    return World;
}

void FNetGame::Tick(float DeltaSeconds)
{
    // The server ticks first, so what it posts in its turn is waiting when the clients tick in the
    // same pass; a client's post waits for the server's next turn.
    for (auto& Machine : State->Machines)
        Machine->World->Tick(DeltaSeconds);
}

UWorld* FNetGame::GetServerWorld() const
{
    return State->HasServer() ? State->Server().World : nullptr;
}

UWorld* FNetGame::GetClientWorld(int32 ClientIndex) const
{
    const FNetMachine* Client = State->GetClientMachine(ClientIndex + 1);
    return Client ? Client->World : nullptr;
}

int32 FNetGame::GetNumClients() const
{
    return State->HasServer() ? int32(State->Machines.size()) - 1 : 0;
}

FString FNetGame::GetMachineName(const UWorld* World) const
{
    const FNetMachine* Machine = State->FindMachine(World);
    if (!Machine)
        return FString();
    return Machine->Index == FNetGameState::ServerMachine
               ? FString("Server")
               : FString::Format("Client {0}", {FString::FromInt(Machine->Index - 1)});
}

FString FNetGame::GetMachinePrefix(const UWorld* World) const
{
    const FNetMachine* Machine = State->FindMachine(World);
    return Machine ? Machine->Prefix : FString();
}

UNetConnection* FNetGame::GetClientConnection(int32 ClientIndex) const
{
    const FNetMachine* Client = State->GetClientMachine(ClientIndex + 1);
    return Client ? Client->Connection : nullptr;
}

APlayerController* FNetGame::GetServerController(int32 ClientIndex) const
{
    const FNetMachine* Client = State->GetClientMachine(ClientIndex + 1);
    return Client ? Client->ServerController.Get() : nullptr;
}

AActor* FNetGame::GetClientActor(int32 ClientIndex, const AActor* ServerActor) const
{
    const int32 NetId =
        State->HasServer() ? State->GetNetId(FNetGameState::ServerMachine, ServerActor) : int32(INDEX_NONE);
    return NetId == INDEX_NONE ? nullptr : State->FindNetActor(ClientIndex + 1, NetId);
}

void FNetGame::SetReceivedCallObserver(FReceivedCallObserver Observer)
{
    State->ReceivedCallObserver = std::move(Observer);
}

void FNetGame::DropRemoteCalls(FName FunctionName)
{
    // Matched by name alone, so functions of the same name in different classes are dropped
    // together. CallRemoteFunction still reports them as sent.
    State->DroppedCalls.AddUnique(FunctionName);
}
