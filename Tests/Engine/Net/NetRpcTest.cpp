// RPC dispatch: where each kind runs, who may call it, ordering, and object parameters as references.
#include "NetTestGame.h"

#include <span>

namespace
{
FName Hit(const char* Kind)
{
    return FName(Kind);
}

/** An object sent as a call's parameter, and what the receiving machine should get for it. */
struct FRefCase
{
    const char* Name;
    UObject* Sent;
    // Null when the sent object has no counterpart on the receiving machine.
    UObject* Expected;
};

/** One call received for each case, in order, each carrying the case's expected object. */
void ExpectArrived(const TArray<FNetRecordedCall>& Calls, std::span<const FRefCase> Cases)
{
    // The size check comes first so that Cases[I] stays in range. A failed ASSERT leaves only this
    // helper, which is why the tests call it inside ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(Calls.Num(), int32(Cases.size()));
    for (int32 I = 0; I < Calls.Num(); ++I)
        EXPECT_EQ(Calls[I].Object, Cases[I].Expected) << Cases[I].Name;
}
} // namespace

TEST(NetRpcTest, ServerRpcFromTheOwnerRunsOnTheServerNextFrameInOrder)
{
    FNetTestGame G;
    UNetTestRecorder* Sender = G.OwnCharacter(0)->Recorder;
    UNetTestRecorder* OnServer = G.ServerCharacter(0)->Recorder;
    // The two calls carry the values 7 and 8, so that their places in the server's list show
    // whether the sending order was kept.
    Sender->ServerHit(7, G.Marker(G.Client(0)));
    Sender->ServerHit(8, nullptr);
    EXPECT_TRUE(Sender->Calls.IsEmpty()) << "a Server RPC does not run on the client";
    EXPECT_TRUE(OnServer->Calls.IsEmpty()) << "delivered at the server's next receive step";
    G.Tick();
    ASSERT_EQ(OnServer->Calls.Num(), 2);
    EXPECT_EQ(OnServer->Calls[0].Function, Hit("ServerHit"));
    EXPECT_EQ(OnServer->Calls[0].Value, 7);
    EXPECT_EQ(OnServer->Calls[0].Object, G.Marker(G.Server())) << "the server's copy of the placed actor";
    EXPECT_EQ(OnServer->Calls[1].Value, 8);
    EXPECT_EQ(OnServer->Calls[1].Object, nullptr);
    EXPECT_TRUE(G.CopyOn(1, G.ServerCharacter(0))->Recorder->Calls.IsEmpty());
}

TEST(NetRpcTest, ServerRpcOnAnotherPlayersCharacterIsDropped)
{
    FNetTestGame G;
    // This is client 0's simulated copy of the character that client 1 owns.
    ANetTestCharacter* Other = G.CopyOn(0, G.ServerCharacter(1));
    ASSERT_NE(Other, nullptr);
    Other->Recorder->ServerHit(1, nullptr);
    EXPECT_TRUE(Other->Recorder->Calls.IsEmpty()) << "absorbed on the client";
    // A client that claims the character anyway still cannot make the server run it.
    Other->SetRole(ROLE_AutonomousProxy);
    Other->Recorder->ServerHit(2, nullptr);
    // The host's character belongs to the server's own player, so no client may call Server RPCs
    // on it. The role is changed on client 0's copy only, which leaves ownership on the server as
    // it was.
    G.CopyOn(0, G.HostCharacter())->SetRole(ROLE_AutonomousProxy);
    G.CopyOn(0, G.HostCharacter())->Recorder->ServerHit(3, nullptr);
    G.Tick(2);
    EXPECT_TRUE(G.ServerCharacter(1)->Recorder->Calls.IsEmpty());
    EXPECT_TRUE(G.HostCharacter()->Recorder->Calls.IsEmpty());
    EXPECT_TRUE(Other->Recorder->Calls.IsEmpty());
}

TEST(NetRpcTest, ClientRpcReachesOnlyTheOwningClient)
{
    FNetTestGame G;
    G.ServerCharacter(1)->Recorder->ClientHit(3, G.Marker(G.Server()));
    EXPECT_TRUE(G.ServerCharacter(1)->Recorder->Calls.IsEmpty());
    G.Tick();
    const TArray<FNetRecordedCall>& Calls = G.OwnCharacter(1)->Recorder->Calls;
    ASSERT_EQ(Calls.Num(), 1);
    EXPECT_EQ(Calls[0].Function, Hit("ClientHit"));
    // The server's marker was sent, and client 1's own marker has to arrive in its place.
    EXPECT_EQ(Calls[0].Object, G.Marker(G.Client(1)));
    EXPECT_TRUE(G.CopyOn(0, G.ServerCharacter(1))->Recorder->Calls.IsEmpty());
    EXPECT_TRUE(G.ServerCharacter(1)->Recorder->Calls.IsEmpty());

    // The host owns its own character: a Client RPC on it runs at once, on the server.
    G.HostCharacter()->Recorder->ClientHit(4, nullptr);
    // Checked before the tick, so the call must have run inside ClientHit itself.
    EXPECT_EQ(G.HostCharacter()->Recorder->Calls.Num(), 1);
    G.Tick();
    EXPECT_TRUE(G.CopyOn(0, G.HostCharacter())->Recorder->Calls.IsEmpty());
}

TEST(NetRpcTest, MulticastRunsOnTheServerAndOnClientsWhereTheActorIsRelevant)
{
    FNetTestGame G;
    ANetTestCharacter* Mine = G.ServerCharacter(0);
    // This makes client 1 lose its copy at the next tick, so the multicast on this character can
    // reach client 0 alone. The host's character keeps its copies on both clients for comparison.
    Mine->bOnlyRelevantToOwner = true;
    G.Tick();
    ASSERT_EQ(G.CopyOn(1, Mine), nullptr);
    // The different values 5 and 6 show which character's multicast each recorder received.
    Mine->Recorder->MulticastHit(5);
    G.HostCharacter()->Recorder->MulticastHit(6);
    EXPECT_EQ(Mine->Recorder->Calls.Num(), 1) << "runs on the server at once";
    EXPECT_EQ(G.HostCharacter()->Recorder->Calls.Num(), 1);
    G.Tick();
    ASSERT_EQ(G.OwnCharacter(0)->Recorder->Calls.Num(), 1);
    EXPECT_EQ(G.OwnCharacter(0)->Recorder->Calls[0].Value, 5);
    for (int32 Viewer = 0; Viewer < 2; ++Viewer)
    {
        const TArray<FNetRecordedCall>& Calls = G.CopyOn(Viewer, G.HostCharacter())->Recorder->Calls;
        ASSERT_EQ(Calls.Num(), 1);
        EXPECT_EQ(Calls[0].Value, 6);
    }
    // On a client a multicast runs there only.
    G.OwnCharacter(1)->Recorder->MulticastHit(7);
    // The tick that follows would deliver the call to the server if it had been sent, so the empty
    // list there shows it stayed on the client.
    EXPECT_EQ(G.OwnCharacter(1)->Recorder->Calls.Num(), 1);
    G.Tick();
    EXPECT_TRUE(G.ServerCharacter(1)->Recorder->Calls.IsEmpty());
}

TEST(NetRpcTest, ObjectParametersResolveOnTheReceivingMachineOrArriveAsNull)
{
    FNetTestGame G;
    // Both spawned after the map was built, under the same name: neither names the other's actor. The
    // name is given, so that no other test's unnamed objects can make the two names differ.
    FActorSpawnParameters Params;
    Params.Name = FName("Loner");
    AActor* ServerOnly = G.Server()->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator, Params);
    AActor* ClientOnly = G.Client(0)->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator, Params);
    // The names must be equal for the test to prove anything: with different names the null
    // results would only show that a lookup by name failed.
    ASSERT_EQ(ServerOnly->GetName(), ClientOnly->GetName());
    ASSERT_EQ(ServerOnly->GetName(), FString("Loner"));
    UObject* Transient = NewObject<UObject>();
    // Being in the root set protects the object from garbage collection while the game ticks, as
    // no other object refers to it.
    Transient->AddToRoot(); // held by this test only
    const FRefCase ToServer[] = {
        {"placed actor", G.Marker(G.Client(0)), G.Marker(G.Server())},
        {"another player's character", G.CopyOn(0, G.ServerCharacter(1)), G.ServerCharacter(1)},
        {"the host's character", G.CopyOn(0, G.HostCharacter()), G.HostCharacter()},
        {"an actor only the client has", ClientOnly, nullptr},
    };
    // ServerHit takes an actor, so each object is cast first. All four are actors, so a null on
    // arrival comes from resolving the reference and not from the cast. ClientHit takes any
    // UObject, which lets the second list hold a component, a class and a world.
    for (const FRefCase& Case : ToServer)
        G.OwnCharacter(0)->Recorder->ServerHit(0, Cast<AActor>(Case.Sent));
    G.Tick();
    ASSERT_NO_FATAL_FAILURE(ExpectArrived(G.ServerCharacter(0)->Recorder->Calls, ToServer));

    // The last case crosses the machine prefix: the server's world has M0_ in its path and client
    // 0's has M1_, yet each stands for the other.
    const FRefCase ToClient[] = {
        {"an actor only the server has", ServerOnly, nullptr},
        {"client 1's character", G.ServerCharacter(1), G.CopyOn(0, G.ServerCharacter(1))},
        {"a component of the host's", G.HostCharacter()->Recorder, G.CopyOn(0, G.HostCharacter())->Recorder},
        {"a class, shared by every machine", ANetTestCharacter::StaticClass(),
         ANetTestCharacter::StaticClass()},
        {"a transient object", Transient, nullptr},
        {"the server's world", G.Server(), G.Client(0)},
    };
    for (const FRefCase& Case : ToClient)
        G.ServerCharacter(0)->Recorder->ClientHit(1, Case.Sent);
    G.Tick();
    ASSERT_NO_FATAL_FAILURE(ExpectArrived(G.OwnCharacter(0)->Recorder->Calls, ToClient));
    Transient->MarkAsGarbage();
}

TEST(NetRpcTest, WithoutANetworkEveryKindRunsLocally)
{
    UWorld* World = UWorld::CreateWorld(EWorldType::Game, FName("Hall"));
    // The pawn class is set before the player is created, so that the player's character is one
    // with a recorder.
    AGameModeBase::FindOrSpawn(World)->DefaultPawnClass = ANetTestCharacter::StaticClass();
    UGameplayStatics::CreatePlayer(World, 0, true);
    World->BeginPlay();
    UNetTestRecorder* Recorder =
        Cast<ANetTestCharacter>(UGameplayStatics::GetPlayerCharacter(World, 0))->Recorder;
    Recorder->ServerHit(1, nullptr);
    Recorder->ClientHit(2, nullptr);
    Recorder->MulticastHit(3);
    // There is no tick before this check, so all three calls must have run where they were made,
    // at once.
    EXPECT_EQ(Recorder->Calls.Num(), 3);
    World->DestroyWorld();
}

TEST(NetRpcTest, ComponentsEachMachineAddedAtRunTimeNameNothingElsewhereEvenUnderTheSameName)
{
    FNetTestGame G(1);
    // The fixed name gives the components on both machines the same path but for the machine
    // prefix, so a lookup by path alone would wrongly match them.
    const auto AddExtra = [](AActor* Actor)
    { return NewObject<UNetTestRecorder>(Actor, UNetTestRecorder::StaticClass(), FName("Extra")); };
    ANetTestCharacter* Mine = G.ServerCharacter(0);
    // Both arrays use the same order: host character, marker, client 0's character. Equal indices
    // are therefore namesakes on the two machines.
    UNetTestRecorder* ServerExtras[] = {AddExtra(G.HostCharacter()), AddExtra(G.Marker(G.Server())),
                                        AddExtra(Mine)};
    UNetTestRecorder* ClientExtras[] = {AddExtra(G.CopyOn(0, G.HostCharacter())),
                                        AddExtra(G.Marker(G.Client(0))), AddExtra(G.OwnCharacter(0))};
    // The last case is the control: the recorder made by the character's constructor still
    // resolves, so the nulls before it come from the components being added at run time.
    const FRefCase Cases[] = {
        {"the host character's added component", ServerExtras[0], nullptr},
        {"the placed actor's added component", ServerExtras[1], nullptr},
        {"the host character's own recorder", G.HostCharacter()->Recorder,
         G.CopyOn(0, G.HostCharacter())->Recorder},
    };
    for (const FRefCase& Case : Cases)
        Mine->Recorder->ClientHit(0, Case.Sent);
    // Calls on an added component go nowhere: the other machine's namesake is not its counterpart.
    ServerExtras[2]->ClientHit(1, nullptr);
    // Index 2 is on the character that client 0 owns, so ownership would permit the calls in both
    // directions, and only the component's origin can stop them.
    ClientExtras[2]->ServerHit(2, nullptr);
    G.Tick();
    ASSERT_NO_FATAL_FAILURE(ExpectArrived(G.OwnCharacter(0)->Recorder->Calls, Cases));
    for (const UNetTestRecorder* Extra : ClientExtras)
        EXPECT_TRUE(Extra->Calls.IsEmpty());
    for (const UNetTestRecorder* Extra : ServerExtras)
        EXPECT_TRUE(Extra->Calls.IsEmpty());
}
