// The hub: lookup and its cache, registration, pairing by tag, the reset when a portal leaves, and the
// level users.
#include "PortalWorld.h"
#include "QM_PortalPlayerComponent.h"

namespace
{
TSoftObjectPtr<AQM_PortalActor> Soft(AQM_PortalActor* Portal)
{
    return TSoftObjectPtr<AQM_PortalActor>(Portal);
}

void ExpectReset(const AQM_PortalActor* Portal)
{
    EXPECT_FALSE(Portal->IsActorTickEnabled()) << *Portal->GetName();
    EXPECT_FALSE(Portal->StartCapture);
    EXPECT_FALSE(Portal->bRenderingInitialised);
    EXPECT_TRUE(Portal->TargetPortal.IsNull());
}
} // namespace

TEST(PortalHubTest, LookupFindsOrSpawnsAndOnlyEverAnswersWithTheAskersWorldsHub)
{
    FPortalWorld Hall;
    FPortalWorld Cave(NM_Standalone, "Cave");
    AQM_PortalHub* Placed = Hall.World->SpawnActor<AQM_PortalHub>();
    Hall.World->SpawnActor<AQM_PortalHub>();
    Hall.BeginPlay();
    Cave.BeginPlay();

    EXPECT_EQ(AQM_PortalHub::GetPortalHub(Hall.World), Placed) << "the first hub of the world serves";
    AQM_PortalHub* Spawned = AQM_PortalHub::GetPortalHub(Cave.World);
    ASSERT_NE(Spawned, nullptr);
    EXPECT_EQ(Spawned->GetWorld(), Cave.World) << "another world's cached hub is never handed out";
    EXPECT_EQ(AQM_PortalHub::GetPortalHub(Cave.World), Spawned);
    EXPECT_EQ(AQM_PortalHub::GetPortalHub(Hall.World), Placed);
    EXPECT_EQ(AQM_PortalHub::GetPortalHub(nullptr), nullptr);
    EXPECT_EQ(AQM_PortalHub::GetPortalHub(GetTransientPackage()), nullptr);

    // Destroying a hub clears the cache; the next lookup searches the world again.
    Placed->Destroy();
    AQM_PortalHub* Next = AQM_PortalHub::GetPortalHub(Hall.World);
    ASSERT_NE(Next, nullptr);
    EXPECT_NE(Next, Placed);
    EXPECT_EQ(Next->GetWorld(), Hall.World);
    EXPECT_TRUE(Next->RegisteredPortals.IsEmpty());
}

TEST(PortalHubTest, DefaultsAndRegistration)
{
    FPortalWorld W;
    AQM_PortalActor* Portal = W.Portal(FVector::ZeroVector, 0);
    W.BeginPlay();
    AQM_PortalHub* Hub = W.Hub();
    ASSERT_NE(Hub, nullptr);
    EXPECT_FALSE(Hub->PrimaryActorTick.bCanEverTick);
    EXPECT_TRUE(Hub->bOnlyRelevantToOwner);
    EXPECT_EQ(Hub->RenderTextureQuality, EQM_RTQuality::High);
    EXPECT_FLOAT_EQ(Hub->LevelHiddenDelaySeconds, 15.0f);
    EXPECT_EQ(Hub->DefaultPortalPlayerClass.Get(), UQM_PortalPlayerComponent::StaticClass());
    EXPECT_NE(Hub->SharedRenderTarget.Get(), nullptr) << "a standalone hub makes the shared render target";

    ASSERT_EQ(Hub->RegisteredPortals.Num(), 1);
    Hub->RegisterPortal(Portal);
    Hub->RegisterPortal(nullptr);
    EXPECT_EQ(Hub->RegisteredPortals.Num(), 1) << "registering twice leaves one entry";
}

TEST(PortalHubTest, LateRegistrationPairsByTagWithTheManagersChannels)
{
    FPortalWorld W;
    AQM_PortalActor* Entrance = W.Portal(FVector::ZeroVector, 0, FVector(1, 1, 1), {"Cave"});
    AQM_PortalLevelStreamManager* Manager =
        W.Manager({Entrance}, EQM_LightChannels::Channel2, EQM_LightChannels::Channel1);
    W.BeginPlay();
    AQM_PortalHub* Hub = W.Hub();
    Hub->RegisterLevelStreamManager(Manager);
    EXPECT_TRUE(Entrance->TargetPortal.IsNull()) << "nothing to pair with yet";

    // The streamed portal arrives later, tagged in other letter case.
    AQM_PortalActor* Streamed = W.Portal(FVector(0, 3000, 0), 90, FVector(1, 1, 1), {"cAVE"});
    EXPECT_EQ(Entrance->TargetPortal.Get(), Streamed);
    EXPECT_EQ(Streamed->TargetPortal.Get(), Entrance);
    EXPECT_EQ(Entrance->PortalChannel, EQM_LightChannels::Channel1);
    EXPECT_EQ(Streamed->PortalChannel, EQM_LightChannels::Channel2);
    EXPECT_TRUE(Entrance->bRenderingInitialised);
    EXPECT_TRUE(Streamed->bRenderingInitialised);
    EXPECT_TRUE(Manager->PortalPairs[0].Exit.IsNull()) << "the stored pair keeps its empty exit";
    EXPECT_EQ(Entrance->PortalRenderTarget.Get(), Streamed->PortalRenderTarget.Get());

    // The streamed portal leaves: entrance, its own target and itself are reset; it leaves the registry.
    Streamed->Destroy();
    ExpectReset(Entrance);
    ExpectReset(Streamed);
    EXPECT_EQ(Hub->RegisteredPortals.Num(), 1);
    EXPECT_TRUE(Manager->PortalPairs[0].Exit.IsNull());

    // And when it comes back, the pairing happens again.
    AQM_PortalActor* Again = W.Portal(FVector(0, 3000, 0), 90, FVector(1, 1, 1), {"Cave"});
    EXPECT_EQ(Entrance->TargetPortal.Get(), Again);
}

TEST(PortalHubTest, PairsNeedAnEmptyExitASharedTagAndAnUninitialisedEntrance)
{
    FPortalWorld W;
    AQM_PortalActor* WithExit = W.Portal(FVector::ZeroVector, 0, FVector(1, 1, 1), {"A"});
    AQM_PortalActor* Lonely = W.Portal(FVector(500, 0, 0), 0, FVector(1, 1, 1), {"B"});
    AQM_PortalActor* Elsewhere = W.Portal(FVector(900, 0, 0), 0, FVector(1, 1, 1), {"C"});
    AQM_PortalLevelStreamManager* Manager = W.Manager({WithExit, Lonely});
    Manager->PortalPairs[0].Exit = Soft(Elsewhere);
    W.BeginPlay();
    W.Hub()->RegisterLevelStreamManager(Manager);

    W.Portal(FVector(0, 2000, 0), 0, FVector(1, 1, 1), {"A"}); // would match WithExit, whose exit is set
    W.Portal(FVector(0, 2500, 0), 0, FVector(1, 1, 1), {"Z"}); // shares no tag with Lonely
    EXPECT_TRUE(WithExit->TargetPortal.IsNull());
    EXPECT_TRUE(Lonely->TargetPortal.IsNull());
    EXPECT_FALSE(Lonely->bRenderingInitialised);
}

TEST(PortalHubTest, OneRegistrationPairsOnlyTheFirstMatch)
{
    FPortalWorld W;
    AQM_PortalActor* First = W.Portal(FVector::ZeroVector, 0, FVector(1, 1, 1), {"X"});
    AQM_PortalActor* Second = W.Portal(FVector(500, 0, 0), 0, FVector(1, 1, 1), {"X"});
    AQM_PortalActor* Streamed = W.Portal(FVector(0, 3000, 0), 0, FVector(1, 1, 1), {"X"});
    AQM_PortalLevelStreamManager* Manager = W.Manager({First, Second});
    W.BeginPlay();
    // Registered portals in order: First, Second, Streamed. The manager's late registration pairs once:
    // P = First, whose candidate entrance is... First itself (skipped by name), then Second.
    W.Hub()->RegisterLevelStreamManager(Manager);
    EXPECT_EQ(First->TargetPortal.IsNull() + Second->TargetPortal.IsNull() + Streamed->TargetPortal.IsNull(),
              1)
        << "exactly one pair was made";
    EXPECT_EQ(Second->TargetPortal.Get(), First);
    EXPECT_EQ(First->TargetPortal.Get(), Second);
}

// Every registration pairs the first registered portal that can complete a pair, not only the one
// that registers: a portal left over by an earlier registration, or one whose entrance was reset by a
// leaving portal, is paired by the next registration of any portal.
TEST(PortalHubTest, AnyRegistrationPairsTheFirstPortalThatCanBePaired)
{
    FPortalWorld W;
    AQM_PortalActor* EntranceA = W.Portal(FVector::ZeroVector, 0, FVector(1, 1, 1), {"A"});
    AQM_PortalActor* EntranceB = W.Portal(FVector(500, 0, 0), 0, FVector(1, 1, 1), {"Other", "B"});
    AQM_PortalActor* ExitA = W.Portal(FVector(0, 2000, 0), 0, FVector(1, 1, 1), {"A"});
    AQM_PortalActor* ExitB = W.Portal(FVector(0, 2500, 0), 0, FVector(1, 1, 1), {"B", "Other"});
    AQM_PortalActor* LaterA = W.Portal(FVector(0, 3000, 0), 0, FVector(1, 1, 1), {"A"});
    AQM_PortalLevelStreamManager* Manager = W.Manager({EntranceA, EntranceB});
    W.BeginPlay();
    AQM_PortalHub* Hub = W.Hub();

    // The manager's late registration pairs once: EntranceA, the first entrance that a registered
    // portal (ExitA) can complete. EntranceB keeps waiting although ExitB could complete it.
    Hub->RegisterLevelStreamManager(Manager);
    EXPECT_EQ(EntranceA->TargetPortal.Get(), ExitA);
    EXPECT_TRUE(EntranceB->TargetPortal.IsNull());

    // An unrelated portal's registration completes the waiting pair with ExitB.
    W.Portal(FVector(0, 4000, 0), 0, FVector(1, 1, 1), {"Unrelated"});
    EXPECT_EQ(EntranceB->TargetPortal.Get(), ExitB);
    EXPECT_EQ(ExitB->TargetPortal.Get(), EntranceB);
    EXPECT_TRUE(LaterA->TargetPortal.IsNull());

    // ExitA leaves: EntranceA is reset, and the next registration pairs it with LaterA, the earliest
    // registered portal that shares its tag.
    ExitA->Destroy();
    ExpectReset(EntranceA);
    W.Portal(FVector(0, 5000, 0), 0, FVector(1, 1, 1), {"A"});
    EXPECT_EQ(EntranceA->TargetPortal.Get(), LaterA);
    EXPECT_EQ(LaterA->TargetPortal.Get(), EntranceA);
}

TEST(PortalHubTest, AnUntaggedPortalThatLeavesResetsOnlyItselfAndItsTarget)
{
    FPortalWorld W;
    AQM_PortalActor* A = W.Portal(FVector::ZeroVector, 0);
    AQM_PortalActor* B = W.Portal(FVector(1000, 0, 0), 0);
    AQM_PortalActor* Bystander = W.Portal(FVector(0, 900, 0), 0, FVector(1, 1, 1), {"Y"});
    AQM_PortalActor* Partner = W.Portal(FVector(0, 1900, 0), 0, FVector(1, 1, 1), {"Y"});
    AQM_PortalLevelStreamManager* Manager = W.Manager({Bystander});
    FPortalWorld::Pair(A, B);
    UGameplayStatics::CreatePlayer(W.World, 0, true);
    W.BeginPlay();
    W.Hub()->RegisterLevelStreamManager(Manager);
    ASSERT_EQ(Bystander->TargetPortal.Get(), Partner);
    W.Tick(); // A and B initialise through their own targets
    EXPECT_TRUE(A->bRenderingInitialised);

    A->Destroy();
    ExpectReset(B);
    EXPECT_EQ(Bystander->TargetPortal.Get(), Partner) << "no shared tag, no reset";
}

TEST(PortalHubTest, LevelUsers)
{
    FPortalWorld W;
    AQM_PortalLevelStreamManager* M1 = W.Manager({});
    AQM_PortalLevelStreamManager* M2 = W.Manager({});
    W.BeginPlay();
    AQM_PortalHub* Hub = W.Hub();
    EXPECT_FALSE(Hub->UpdateLevelUsers(false, "Cave", M1)) << "never added";
    EXPECT_FALSE(Hub->UpdateLevelUsers(true, "Cave", nullptr));
    EXPECT_TRUE(Hub->UpdateLevelUsers(true, "Cave", M1));
    EXPECT_TRUE(Hub->UpdateLevelUsers(true, "CAVE", M1));
    EXPECT_EQ(Hub->LevelUsers.Num(), 1) << "level names ignore letter case";
    EXPECT_EQ(Hub->LevelUsers.Find("cave")->Num(), 1) << "two adds list the manager once";
    EXPECT_TRUE(Hub->UpdateLevelUsers(true, "Cave", M2));
    EXPECT_TRUE(Hub->UpdateLevelUsers(false, "Cave", M1));
    EXPECT_FALSE(Hub->UpdateLevelUsers(false, "Cave", M2)) << "the last manager is gone";
    EXPECT_TRUE(Hub->LevelUsers.Contains("Cave")) << "an emptied entry stays";
    EXPECT_TRUE(Hub->UpdateLevelUsers(true, "Cave", M2));
}

TEST(PortalHubTest, ServersGetAHubWithEmptyRegistries)
{
    FPortalWorld W(NM_ListenServer);
    AQM_PortalActor* Portal = W.Portal(FVector::ZeroVector, 0);
    W.BeginPlay();
    AQM_PortalHub* Hub = W.Hub();
    ASSERT_NE(Hub, nullptr);
    EXPECT_TRUE(Hub->RegisteredPortals.IsEmpty());
    EXPECT_EQ(Hub->SharedRenderTarget.Get(), nullptr);
    EXPECT_EQ(Hub->GetSharedRenderTarget(), nullptr);
    EXPECT_EQ(Hub->CreateOwnRenderTarget(), nullptr);
    EXPECT_FALSE(Portal->IsActorTickEnabled());
}
