/*
 * Supplies the small game that the network tests share: a map with a named marker, a character
 * with a call recorder, and a wrapper that starts a server and its clients. A call on a recorder
 * goes by name through the engine's function call, which decides where it runs; the body then adds
 * an entry to the Calls list of the recorder it ran on. Tests compare these lists between
 * machines, finding each machine's copy through the wrapper's lookups.
 */
#include "NetTestGame.h"

#include "Level.h"

namespace
{
constexpr EFunctionFlags ServerRPC = FUNC_Net | FUNC_NetServer | FUNC_NetReliable;
constexpr EFunctionFlags ClientRPC = FUNC_Net | FUNC_NetClient | FUNC_NetReliable;
constexpr EFunctionFlags MulticastRPC = FUNC_Net | FUNC_NetMulticast | FUNC_NetReliable;

void BuildTestMap(UWorld* World)
{
    World->SpawnActor<APlayerStart>();
    AGameModeBase::FindOrSpawn(World)->DefaultPawnClass = ANetTestCharacter::StaticClass();
    FActorSpawnParameters Params;
    // The fixed name lets Marker find this actor in any machine's world, and gives it the same
    // path everywhere but for the prefix.
    Params.Name = FName("Marker");
    World->SpawnActor<AActor>(FVector(500, 0, 0), FRotator::ZeroRotator, Params);
}
} // namespace

IMPLEMENT_CLASS(UNetTestRecorder, "/Script/NetTests",
                [](FClassBuilder& B)
                {
                    // The names are bound to the Body functions, not to the public ones. The
                    // public functions call by these names, so binding them to themselves would
                    // recurse without end. The strings must match those used in the calls below.
                    B.Function("ServerHit", &UNetTestRecorder::ServerHitBody, ServerRPC, {"Value", "Target"})
                        .Function("ClientHit", &UNetTestRecorder::ClientHitBody, ClientRPC,
                                  {"Value", "Target"})
                        .Function("MulticastHit", &UNetTestRecorder::MulticastHitBody, MulticastRPC,
                                  {"Value"});
                })
IMPLEMENT_CLASS(ANetTestCharacter, "/Script/NetTests")

UNetTestRecorder::UNetTestRecorder()
{
    // Set in the constructor, so recorders that a test adds at run time have it as well.
    SetIsReplicated(true);
}

void UNetTestRecorder::ServerHit(int32 Value, AActor* Target)
{
    CallFunctionByName<void(int32, AActor*)>(this, FName("ServerHit"), Value, Target);
}

void UNetTestRecorder::ClientHit(int32 Value, UObject* Target)
{
    // The signature given here has to match the body's parameters: a UObject pointer, where
    // ServerHit has an actor.
    CallFunctionByName<void(int32, UObject*)>(this, FName("ClientHit"), Value, Target);
}

void UNetTestRecorder::MulticastHit(int32 Value)
{
    CallFunctionByName<void(int32)>(this, FName("MulticastHit"), Value);
}

void UNetTestRecorder::ServerHitBody(int32 Value, AActor* Target)
{
    Calls.Add(FNetRecordedCall{FName("ServerHit"), Value, Target});
}

void UNetTestRecorder::ClientHitBody(int32 Value, UObject* Target)
{
    Calls.Add(FNetRecordedCall{FName("ClientHit"), Value, Target});
}

void UNetTestRecorder::MulticastHitBody(int32 Value)
{
    Calls.Add(FNetRecordedCall{FName("MulticastHit"), Value, nullptr});
}

ANetTestCharacter::ANetTestCharacter()
{
    // Made in the constructor, so each machine's character has its recorder under the same name.
    Recorder = CreateDefaultSubobject<UNetTestRecorder>(FName("Recorder"));
}

FNetTestGame::FNetTestGame(int32 NumClients, bool bDedicated) : Game(&BuildTestMap)
{
    if (bDedicated)
        Game.StartDedicatedServer();
    else
        Game.StartListenServer();
    for (int32 I = 0; I < NumClients; ++I)
        Game.AddClient();
    // The server is started before clients are added, and this first frame brings the characters
    // to the clients, so a test can use the copies at once.
    Tick();
}

void FNetTestGame::Tick(int32 Frames)
{
    for (int32 I = 0; I < Frames; ++I)
        Game.Tick(FrameTime);
}

ANetTestCharacter* FNetTestGame::HostCharacter() const
{
    return Cast<ANetTestCharacter>(UGameplayStatics::GetPlayerCharacter(Server(), 0));
}

ANetTestCharacter* FNetTestGame::ServerCharacter(int32 ClientIndex) const
{
    APlayerController* Controller = Game.GetServerController(ClientIndex);
    // Null if there is no controller for this index, or if its pawn is not a test character.
    return Controller ? Cast<ANetTestCharacter>(Controller->GetPawn()) : nullptr;
}

ANetTestCharacter* FNetTestGame::CopyOn(int32 ClientIndex, const AActor* ServerActor) const
{
    return Cast<ANetTestCharacter>(Game.GetClientActor(ClientIndex, ServerActor));
}

ANetTestCharacter* FNetTestGame::OwnCharacter(int32 ClientIndex) const
{
    return Cast<ANetTestCharacter>(UGameplayStatics::GetPlayerCharacter(Client(ClientIndex), 0));
}

AActor* FNetTestGame::Marker(UWorld* World)
{
    return Cast<AActor>(StaticFindObjectInOuter(World->PersistentLevel, FName("Marker")));
}

int32 FNetTestGame::NumCharacters(UWorld* World)
{
    TArray<AActor*> Characters;
    // Counts every ACharacter in the world, not only test characters, so an unexpected extra one
    // shows up.
    World->GetActorsOfClass(ACharacter::StaticClass(), Characters);
    return Characters.Num();
}
