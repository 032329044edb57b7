// The network's test knobs: the observer of received calls, and a network that loses one function's calls.
#include "NetTestGame.h"

#include <vector>

TEST(NetObserveAndDropTest, TheObserverSeesEachReceivedCallAfterItsBodyRan)
{
    FNetTestGame G;
    struct FSeen
    {
        UWorld* World;
        UObject* Receiver;
        FName Function;
        int32 Value;
        size_t CallsBefore; // calls the receiver had recorded when the observer ran
    };
    // The observer holds a reference to this vector, which is destroyed before G. The test
    // therefore clears the observer at its end, while the vector still exists.
    std::vector<FSeen> Seen;
    G.Game.SetReceivedCallObserver(
        [&Seen](UWorld* World, UObject* Receiver, const UFunction* Function, const void* Params)
        {
            // Both casts are unchecked. They hold for ServerHit, the one call expected to be
            // received here; the parameter block type has to repeat its signature exactly, and
            // ClientHit, which takes a UObject pointer, would need another.
            const auto* Recorder = static_cast<UNetTestRecorder*>(Receiver);
            Seen.push_back({World, Receiver, Function->GetFName(),
                            std::get<0>(*static_cast<const TParamBlock<void(int32, AActor*)>*>(Params)),
                            size_t(Recorder->Calls.Num())});
        });
    G.OwnCharacter(0)->Recorder->ServerHit(7, nullptr);
    G.Tick();
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].World, G.Server());
    EXPECT_EQ(Seen[0].Receiver, G.ServerCharacter(0)->Recorder);
    EXPECT_EQ(Seen[0].Function, FName("ServerHit"));
    EXPECT_EQ(Seen[0].Value, 7);
    EXPECT_EQ(Seen[0].CallsBefore, 1u) << "the body ran before the observer";

    // A call that runs where it was made is not received.
    G.HostCharacter()->Recorder->ClientHit(1, nullptr);
    // The tick gives a wrongly queued call the chance to arrive, so a count still at 1 means
    // something.
    G.Tick();
    EXPECT_EQ(Seen.size(), 1u);
    G.Game.SetReceivedCallObserver({});
}

TEST(NetObserveAndDropTest, ALostFunctionNeverArrivesWhileOthersDo)
{
    FNetTestGame G;
    // Calls are dropped by function name whatever their direction: ServerHit would travel from
    // client to server, and MulticastHit from server to client.
    G.Game.DropRemoteCalls(FName("ServerHit"));
    G.Game.DropRemoteCalls(FName("MulticastHit"));
    G.OwnCharacter(0)->Recorder->ServerHit(1, nullptr);
    G.ServerCharacter(0)->Recorder->ClientHit(2, nullptr);
    G.ServerCharacter(0)->Recorder->MulticastHit(3);
    // One frame is enough for delivery; the second would reveal a call that came late.
    G.Tick(2);
    const TArray<FNetRecordedCall>& OnServer = G.ServerCharacter(0)->Recorder->Calls;
    ASSERT_EQ(OnServer.Num(), 1) << "the multicast still runs on the server itself";
    EXPECT_EQ(OnServer[0].Function, FName("MulticastHit"));
    const TArray<FNetRecordedCall>& OnClient = G.OwnCharacter(0)->Recorder->Calls;
    ASSERT_EQ(OnClient.Num(), 1);
    EXPECT_EQ(OnClient[0].Function, FName("ClientHit"));
    EXPECT_TRUE(G.CopyOn(1, G.ServerCharacter(0))->Recorder->Calls.IsEmpty());
}
