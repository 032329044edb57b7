// The level stream manager: BeginPlay by net mode, the instance it makes or finds, the four streaming
// events and who receives them, lighting channels once per load, the level bounds, the wanted test and
// the timers of the streaming update, EndPlay, and the server side of loading.
#include "CaveWorld.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/PlayerController.h"
#include "QM_PortalNetPlayerComponent.h"
#include "Quillmere.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
using namespace CaveTest;

// Name of the manager's function that the search test looks for among the bindings of an
// instance's OnLevelShown event.
const FName ShownHandler("OnLevelShown");

// RPCs sent through the recording network component, as "<owner>:<rpc>[:<argument>]".
std::vector<std::string>& Sent()
{
    // The list lives until the process ends and is shared by the tests, so a test that compares it
    // has to clear it first or it would see lines from an earlier one.
    static std::vector<std::string> Lines;
    return Lines;
}

std::string OwnerName(UObject* Component)
{
    // The unchecked cast relies on the caller passing the Self of an event implemented on the
    // recording class, which is a component class. The temporary name lives until the returned
    // string has been built.
    return *static_cast<UActorComponent*>(Component)->GetOwner()->GetName();
}

// A network component whose RPCs only record that they were sent: their bodies are not these tests'.
UClass* RecordingNetClass()
{
    // The lambda runs on the first call only, so the class and its four events are set up once and
    // later calls hand out the same class.
    static UClass* Class = []
    {
        // Deriving from the real component class lets Cast and class searches for
        // UQM_PortalNetPlayerComponent find the recorder. Events are replaced by name, so the
        // names given below must match the RPCs' names exactly.
        UClass* C = UClass::CreateContentClass("/Game/Tests/BP_RecordingNet.BP_RecordingNet_C",
                                               UQM_PortalNetPlayerComponent::StaticClass());
        // The manager's name is recorded too, because the server tests have to tell which of two
        // managers sent the answer.
        C->ImplementEvent<void(AQM_PortalLevelStreamManager*)>(
            "ClientLoadLevel", [](UObject* Self, AQM_PortalLevelStreamManager* M)
            { Sent().push_back(OwnerName(Self) + ":ClientLoadLevel:" + *M->GetName()); });
        C->ImplementEvent<void(AQM_PortalLevelStreamManager*)>(
            "ServerLoadLevel", [](UObject* Self, AQM_PortalLevelStreamManager*)
            { Sent().push_back(OwnerName(Self) + ":ServerLoadLevel"); });
        C->ImplementEvent<void(AQM_PortalLevelStreamManager*, bool)>(
            "SetServerShouldBeLoaded", [](UObject* Self, AQM_PortalLevelStreamManager*, bool bYes)
            { Sent().push_back(OwnerName(Self) + ":SetServerShouldBeLoaded:" + (bYes ? "true" : "false")); });
        // The bounds are cut down to the X of their origin as a whole number, which is enough to
        // tell the places used here apart: an origin of (20000, 0, 0) is recorded as
        // "SetLevelBounds:20000".
        C->ImplementEvent<void(AQM_PortalLevelStreamManager*, FBoxSphereBounds)>(
            "SetLevelBounds",
            [](UObject* Self, AQM_PortalLevelStreamManager*, FBoxSphereBounds Bounds) {
                Sent().push_back(OwnerName(Self) + ":SetLevelBounds:" + std::to_string(int(Bounds.Origin.X)));
            });
        return C;
    }();
    return Class;
}

// The result is null if the component could not be made as the recording class. The owner's name
// becomes the first part of each recorded line, so characters need distinct names.
UQM_PortalNetPlayerComponent* AddRecordingNet(AActor* Character)
{
    return Cast<UQM_PortalNetPlayerComponent>(
        Character->AddComponentByClass(RecordingNetClass(), false, FTransform::Identity, false));
}

// The actor gets a chosen name instead of a generated one, so that expected lines such as
// "Me:ServerLoadLevel" can be written out in full.
ACharacter* SpawnCharacter(UWorld* World, const char* Name, const FVector& Location)
{
    FActorSpawnParameters Params;
    Params.Name = FName(Name);
    return World->SpawnActor<ACharacter>(ACharacter::StaticClass(), FTransform(Location), Params);
}

// One streaming update of Manager at world time Time (the manager's own tick is switched off).
void UpdateAt(FCaveWorld& W, AQM_PortalLevelStreamManager* Manager, double Time)
{
    // The clock is set before the tick because the update compares its timers with world time. The
    // tick's own delta is zero, so calling this twice with the same Time gives two updates at one
    // moment, which several tests use.
    W.World->TimeSeconds = Time;
    Manager->Tick(0.0f);
}

// All three flags are written, since a fresh FLightingChannels has channel 0 switched on and would
// otherwise carry that into the comparison.
FLightingChannels Channels(bool b0, bool b1, bool b2)
{
    FLightingChannels Out;
    Out.bChannel0 = b0;
    Out.bChannel1 = b1;
    Out.bChannel2 = b2;
    return Out;
}
} // namespace

// --- BeginPlay ---

struct FBeginPlayCase
{
    // Also used as the suffix of the generated test name, so it must be unique in the table and
    // made of letters and digits.
    const char* Name;
    ENetMode Mode;
    const char* Asset;
    // Given to the manager before play begins. The two server cases set it to true and still
    // expect no instance.
    bool bStartLoaded;
    bool bTicks;
    bool bRegistered;
    // Number of streaming instances right after BeginPlay, with no frame run in between: an
    // instance made at start is listed even though its level has not loaded yet.
    int32 Instances;
};

class LevelStreamManagerBeginPlayTest : public ::testing::TestWithParam<FBeginPlayCase>
{
};

// The manager's fields are set between CaveManager and BeginPlay, because BeginPlay is what reads
// them. The results are then checked without a tick, so they come from BeginPlay alone.
TEST_P(LevelStreamManagerBeginPlayTest, TicksRegistersAndLoadsOnlyOnTheClientSideWithALevel)
{
    const FBeginPlayCase& Case = GetParam();
    FCaveWorld W(Case.Mode);
    // Gives the tick interval a known upper limit. The checks below ask only for a value from 0 to
    // 2 and not for a particular one.
    W.PlacedHub->MaxTickDelaySeconds = 2.0f;
    AQM_PortalLevelStreamManager* M = W.CaveManager({});
    M->LevelToLoad = LevelAsset(Case.Asset);
    M->StartLoaded = Case.bStartLoaded;
    W.BeginPlay();

    // The asset name is expected in every case of the table, also on the servers, where the
    // manager neither ticks nor registers.
    EXPECT_EQ(M->LevelAssetName, FSoftObjectPath(Case.Asset).GetAssetName());
    EXPECT_EQ(M->IsActorTickEnabled(), Case.bTicks);
    EXPECT_EQ(W.PlacedHub->RegisteredLevelStreamManagers.Num(), Case.bRegistered ? 1 : 0);
    EXPECT_EQ(W.Instances().Num(), Case.Instances);
    EXPECT_GE(M->GetActorTickInterval(), 0.0f);
    EXPECT_LE(M->GetActorTickInterval(), 2.0f);
    EXPECT_FALSE(M->CanServerUnloadLevel()) << "never on the client side, never without a loaded instance";
}

// The two standalone cases differ only in StartLoaded, so the step from 0 to 1 instances can be
// put down to that flag. The client mode is not in this table; the hubless test and the network
// test cover it.
INSTANTIATE_TEST_SUITE_P(
    LevelStreamManager, LevelStreamManagerBeginPlayTest,
    ::testing::Values(
        FBeginPlayCase{"NoLevel", NM_Standalone, "", true, false, false, 0},
        FBeginPlayCase{"ListenServer", NM_ListenServer, CaveWorldAsset, true, false, false, 0},
        FBeginPlayCase{"DedicatedServer", NM_DedicatedServer, CaveWorldAsset, true, false, false, 0},
        FBeginPlayCase{"Standalone", NM_Standalone, CaveWorldAsset, false, true, true, 0},
        FBeginPlayCase{"StandaloneStartLoaded", NM_Standalone, CaveWorldAsset, true, true, true, 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// While it lives the engine spawns no hub, as in a world that cannot take one.
struct FNoHubSpawnGuard
{
    // Initialised before the constructor's body runs, so it holds the flags as they were before
    // the abstract bit was added.
    const EClassFlags Saved = AQM_PortalHub::StaticClass()->ClassFlags;
    // The engine refuses to spawn an abstract class. The bit is set on the class object shared by
    // all worlds, so it must be taken back.
    FNoHubSpawnGuard() { AQM_PortalHub::StaticClass()->ClassFlags = Saved | CLASS_Abstract; }
    // Runs as well when a failed ASSERT leaves the test early; without it later tests in the same
    // process could not spawn a hub.
    ~FNoHubSpawnGuard() { AQM_PortalHub::StaticClass()->ClassFlags = Saved; }
};

TEST(LevelStreamManagerTest, WithoutAHubStartLoadedStillRequestsTheLevel)
{
    for (ENetMode Mode : {NM_Standalone, NM_Client})
    {
        // The loop runs two modes in one test, so lines from the first pass must not reach the
        // second.
        Sent().clear();
        FCaveWorld W(Mode);
        // Removed before play begins, so the manager spawned later has no placed hub to find; the
        // guard on the next line keeps a new one from taking its place.
        W.PlacedHub->Destroy();
        FNoHubSpawnGuard NoHub;
        APlayerController* Controller = UGameplayStatics::CreatePlayer(W.World, 0, true);
        W.BeginPlay();
        // A client sends its request through the network component of its own character, so that
        // character has to be possessed, marked as the autonomous proxy and given the recorder
        // before the manager is spawned.
        if (Mode == NM_Client)
        {
            ACharacter* Character = SpawnCharacter(W.World, "Me", FVector(-5000, 0, 100));
            Controller->Possess(Character);
            Character->SetRole(ROLE_AutonomousProxy);
            AddRecordingNet(Character);
        }
        FActorSpawnParameters Params;
        // Construction is held back until FinishSpawning, which leaves room to set the level and
        // StartLoaded before BeginPlay looks at them.
        Params.bDeferConstruction = true;
        auto* M = W.World->SpawnActor<AQM_PortalLevelStreamManager>(
            AQM_PortalLevelStreamManager::StaticClass(), FTransform(FVector(20000, 0, 0)), Params);
        M->LevelToLoad = LevelAsset(CaveWorldAsset);
        M->StartLoaded = true;
        // The world is already playing, so finishing the spawn also runs the manager's BeginPlay;
        // the checks below need no tick.
        M->FinishSpawning(FTransform(FVector(20000, 0, 0)));

        ASSERT_EQ(AQM_PortalHub::GetPortalHub(W.World), nullptr);
        EXPECT_TRUE(M->PortalHub.IsNull());
        EXPECT_EQ(M->GetActorTickInterval(), 0.0f) << "no hub, no interval";
        // Standalone makes the instance itself, while a client only sends the request and leaves
        // the making to the server's answer.
        if (Mode == NM_Standalone)
            EXPECT_EQ(W.Instances().Num(), 1);
        else
            EXPECT_THAT(Sent(), ElementsAre("Me:ServerLoadLevel"));
    }
}

// --- The instance ---

TEST(LevelStreamManagerTest, MadeInstanceIsNamedAfterTheAssetAndStandsAtTheManagerWithScaleOne)
{
    // Before the flush the test checks the instance as BeginPlay set it up; after it, the loaded
    // actors and the bounds the manager took from them.
    FCaveWorld W;
    AQM_PortalLevelStreamManager* M = W.CaveManager({});
    M->SetActorLocationAndRotation(FVector(1000, 2000, 0), FRotator(0, 90, 0));
    // A scale other than one, so that the check on the instance's transform can tell a dropped
    // scale from a copied one.
    M->SetActorScale3D(FVector(3, 3, 3));
    M->StartLoaded = true;
    W.BeginPlay();

    ASSERT_EQ(W.Instances().Num(), 1);
    ULevelStreamingDynamic* Instance = W.Instances()[0];
    EXPECT_EQ(M->StreamingLevel.Get(), Instance);
    EXPECT_EQ(Instance->GetOuter(), W.World);
    EXPECT_TRUE(Instance->HasAnyFlags(RF_Transient));
    // The suffix goes on the package part only: package Cave_QML, asset still Cave. It gives the
    // instance a package name of its own, while PackageNameToLoad keeps the name of the package to
    // read, /Game/Maps/Cave.
    EXPECT_EQ(Instance->GetWorldAsset().ToString(), FString("/Game/Maps/Cave_QML.Cave"));
    EXPECT_EQ(Instance->GetWorldAssetPackageFName(), FName("/Game/Maps/Cave_QML"));
    EXPECT_EQ(Instance->PackageNameToLoad, FName("/Game/Maps/Cave"));
    EXPECT_TRUE(Instance->ShouldBeLoaded() && Instance->ShouldBeVisible());
    // The load does not block, so the level is not there yet at this point and the flush below has
    // to finish it.
    EXPECT_FALSE(Instance->bShouldBlockOnLoad);
    EXPECT_TRUE(Instance->bInitiallyLoaded && Instance->bInitiallyVisible);
    EXPECT_FLOAT_EQ(Instance->LevelColor.A, 1.0f);
    EXPECT_TRUE(NearlyEqual(Instance->LevelTransform.GetLocation(), FVector(1000, 2000, 0)));
    EXPECT_TRUE(NearlyEqual(Instance->LevelTransform.Rotator(), FRotator(0, 90, 0)));
    EXPECT_TRUE(NearlyEqual(Instance->LevelTransform.GetScale3D(), FVector(1, 1, 1)));
    EXPECT_TRUE(W.IsListedAsUser(M)) << "a manager that makes the instance counts as wanting it";

    W.Flush();
    ASSERT_EQ(Instance->GetLevelStreamingState(), ELevelStreamingState::LoadedVisible);
    // The portal stands 100 above the level's origin, and a yaw turn leaves that axis alone, so it
    // lands at (1000, 2000, 100). Had the manager's scale of 3 been passed on, Z would be 300.
    EXPECT_TRUE(NearlyEqual(FCaveWorld::FindInLevel(Instance, "CavePortal")->GetActorLocation(),
                            FVector(1000, 2000, 100)));
    // The bounds come from the bounds actor of the loaded level, placed with it.
    EXPECT_TRUE(NearlyEqual(M->LevelBounds.Origin, FVector(1000, 2000, 0)));
    // The box is 1000 by 1000 by 500 in half sizes, so a turn of 90 degrees swaps two equal sides
    // and the extent stays the same.
    EXPECT_TRUE(NearlyEqual(M->LevelBounds.BoxExtent, BoundsExtent));
    // The radius is not worked out from the box, whose half diagonal would be 1500. Elsewhere in
    // these tests only its sign matters: above zero means the bounds are known.
    EXPECT_DOUBLE_EQ(M->LevelBounds.SphereRadius, 100.0);
    // This value is the trace the shown handler leaves; the search test uses the same one to see
    // that adopting a level ran that handler.
    EXPECT_FLOAT_EQ(M->ShowTime, 1.0f);
}

// A path without a dot and object name has a package but no asset. The manager builds its names
// from the asset name, so the missing part carries through to the instance.
TEST(LevelStreamManagerTest, AReferenceNamingOnlyAPackageGivesNoAssetName)
{
    FCaveWorld W;
    AQM_PortalLevelStreamManager* M = W.CaveManager({}, FVector(20000, 0, 0), "/Game/Maps/Cave");
    M->StartLoaded = true;
    W.BeginPlay();

    EXPECT_EQ(M->LevelAssetName, FString());
    // The instance's names have no asset in them, so the Cave level does not load as Cave_QML.
    ASSERT_EQ(W.Instances().Num(), 1);
    ULevelStreamingDynamic* Instance = W.Instances()[0];
    // Folder, asset name and suffix are joined: "/Game/Maps/" plus nothing plus "_QML". The name
    // to load is the same without the suffix, which leaves the bare folder.
    EXPECT_EQ(Instance->GetWorldAssetPackageFName(), FName("/Game/Maps/_QML"));
    EXPECT_EQ(Instance->PackageNameToLoad, FName("/Game/Maps/"));
    // The load gets its chance to finish here, so the check below means that it failed and not
    // that it is still under way.
    W.Flush();
    EXPECT_FALSE(Instance->IsLevelLoaded());
}

struct FSearchCase
{
    const char* Name;
    std::vector<std::pair<bool, const char*>> Listed; // (is a level instance, world asset)
    int32 Adopted;                                    // index in Listed, or -1: a new instance is made
};

class LevelStreamManagerSearchTest : public ::testing::TestWithParam<FSearchCase>
{
};

// The levels of the case are listed by hand and the manager is then asked to load. An unchanged
// number of levels means it adopted one, and one more means it made its own.
TEST_P(LevelStreamManagerSearchTest, FirstPackageEndingInTheSearchNameDecides)
{
    const FSearchCase& Case = GetParam();
    FCaveWorld W;
    AQM_PortalLevelStreamManager* M = W.CaveManager({});
    // Play begins before the levels are listed, so the search under test is the one made by
    // RequestLevelLoad.
    W.BeginPlay();
    TArray<ULevelStreaming*> Listed;
    for (const auto& [bDynamic, Asset] : Case.Listed)
    {
        // A plain ULevelStreaming is not a ULevelStreamingDynamic, which lets a case offer a level
        // with the right name but the wrong type.
        ULevelStreaming* Level =
            bDynamic ? NewObject<ULevelStreamingDynamic>(W.World) : NewObject<ULevelStreaming>(W.World);
        Level->SetWorldAsset(LevelAsset(Asset));
        W.Streaming()->AddStreamingLevel(Level);
        // Kept in the order of listing, because Case.Adopted is an index into this array.
        Listed.Add(Level);
    }

    M->RequestLevelLoad();
    const TArray<ULevelStreaming*> All = W.Streaming()->GetStreamingLevels();
    if (Case.Adopted >= 0)
    {
        ASSERT_EQ(All.Num(), Listed.Num());
        EXPECT_EQ(M->StreamingLevel.Get(), Listed[Case.Adopted]);
        EXPECT_FALSE(W.IsListedAsUser(M)) << "an adopted instance is not counted";
        // Nobody had bound the event, so the adopter binds its own handler. When another manager
        // already holds the events, as in the sharing test below, the adopter leaves them alone.
        EXPECT_TRUE(Listed[Case.Adopted]->OnLevelShown.Contains(M, ShownHandler));
        EXPECT_FLOAT_EQ(M->ShowTime, 1.0f) << "adopting runs the shown handler";
    }
    else
    {
        ASSERT_EQ(All.Num(), Listed.Num() + 1);
        // A new instance is added at the end of the list, so the last entry is the one the manager
        // made.
        EXPECT_EQ(M->StreamingLevel.Get(), All.Last());
        EXPECT_EQ(All.Last()->GetWorldAssetPackageFName(), FName("/Game/Maps/Cave_QML"));
        EXPECT_TRUE(W.IsListedAsUser(M));
    }
}

// The search name is Cave_QML and is compared with the end of the package name: BigCave_QML
// matches, Cave_QML_Old does not. The last case shows that the search stops at its first match:
// that level is no instance, so the proper one behind it is not tried and a third level is made.
INSTANTIATE_TEST_SUITE_P(
    LevelStreamManager, LevelStreamManagerSearchTest,
    ::testing::Values(FSearchCase{"LetterCaseIgnored", {{true, "/Game/Maps/CAVE_QML.Cave"}}, 0},
                      FSearchCase{"AnyPackageEndingInIt", {{true, "/Game/Other/BigCave_QML.BigCave"}}, 0},
                      FSearchCase{"OnlyAtTheEnd", {{true, "/Game/Maps/Cave_QML_Old.Cave"}}, -1},
                      FSearchCase{"OtherLevelsSkipped",
                                  {{true, "/Game/Maps/Hall_QML.Hall"}, {true, "/Game/Maps/Cave_QML.Cave"}},
                                  1},
                      FSearchCase{"FirstMatchNotAnInstance",
                                  {{false, "/Game/Maps/Cave_QML.Cave"}, {true, "/Game/Maps/Cave_QML.Cave"}},
                                  -1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(LevelStreamManagerTest, ManagersOfOneAssetShareTheInstanceAndOnlyTheFirstReceivesItsEvents)
{
    FCaveWorld W;
    AQM_PortalLevelStreamManager* First = W.CaveManager({});
    AQM_PortalLevelStreamManager* Second = W.CaveManager({}, FVector(-3000, 0, 0));
    // Set on the first manager only, so it makes the instance and binds the events before the
    // second asks.
    First->StartLoaded = true;
    W.BeginPlay();
    ULevelStreamingDynamic* Instance = First->StreamingLevel.Get();
    ASSERT_NE(Instance, nullptr);

    // The second adopts it while it loads: its lighting pass finds no level yet and applies nothing.
    Second->RequestLevelLoad();
    ASSERT_EQ(W.Instances().Num(), 1);
    EXPECT_EQ(Second->StreamingLevel.Get(), Instance);
    // The hub already lists the level here although the lights have not been touched, so an entry
    // in this list does not prove that the channels were set.
    EXPECT_THAT(W.PlacedHub->AppliedLightingLevels, ElementsAre(FString("Cave")));
    const FMulticastScriptDelegate* const Events[] = {&Instance->OnLevelShown, &Instance->OnLevelHidden,
                                                      &Instance->OnLevelLoaded, &Instance->OnLevelUnloaded};
    for (const FMulticastScriptDelegate* Event : Events)
    {
        ASSERT_EQ(Event->GetBindings().Num(), 1);
        EXPECT_EQ(Event->GetBindings()[0].Object.Get(), First);
    }
    EXPECT_EQ(Instance->OnLevelUnloaded.GetBindings()[0].FunctionName, FName("OnLevelUnLoaded"));

    W.Flush();
    EXPECT_TRUE(NearlyEqual(First->LevelBounds.Origin, FVector(20000, 0, 0)));
    // A radius of zero or less stands for bounds not yet known, which is what a manager keeps if
    // no shown event reaches it.
    EXPECT_LE(Second->LevelBounds.SphereRadius, 0.0) << "the shown event reached the first manager only";
    // The first manager's load handler applied the channel that the adopter's early pass could not.
    const auto* Lamp = FCaveWorld::FindInLevel(Instance, "Lamp");
    // UseChannel is left as CaveManager gives it, and the lamp ends up with channel 1 alone.
    EXPECT_EQ(Lamp->FindComponentByClass<UPointLightComponent>()->LightingChannels,
              Channels(false, true, false));

    // Once the binder has gone, nobody receives the events: the survivor adopted without binding.
    W.PlacedHub->UpdateLevelUsers(true, TEXT("Cave"), Second);
    // Ending the binder removes its bindings. The second manager had to be put on the user list by
    // hand just before, as adopting does not do so; with nobody listed, this would hide and unload
    // the level.
    First->Destroy();
    EXPECT_FALSE(Instance->OnLevelShown.IsBound());
    EXPECT_FALSE(Instance->OnLevelLoaded.IsBound());
    EXPECT_TRUE(Instance->ShouldBeLoaded() && Instance->ShouldBeVisible()) << "the second still wants it";
    // Made-up bounds with a radius above zero. The hidden handler resets the bounds, so their
    // survival after the hide shows that it was not called on this manager.
    Second->LevelBounds = FBoxSphereBounds(FVector(1, 2, 3), FVector(4, 5, 6), 100.0);
    Instance->SetShouldBeVisible(false);
    W.Flush();
    ASSERT_EQ(Instance->GetLevelStreamingState(), ELevelStreamingState::LoadedNotVisible);
    EXPECT_GT(Second->LevelBounds.SphereRadius, 0.0) << "its hidden handler never ran";
}

// Two separate worlds: the first ends the managers by destroying them, the second by quitting,
// where the user list is not respected.
TEST(LevelStreamManagerTest, EndPlayLetsTheLevelGoOnlyWhenNobodyElseWantsItAndQuitRemovesIt)
{
    {
        FCaveWorld W;
        AQM_PortalLevelStreamManager* M = W.CaveManager({});
        AQM_PortalLevelStreamManager* Other = W.CaveManager({}, FVector(-3000, 0, 0));
        M->StartLoaded = true;
        W.BeginPlay();
        W.Flush();
        ULevelStreamingDynamic* Instance = M->StreamingLevel.Get();
        // Adopting gives the second manager the instance without entering it as a user, so the
        // test adds and removes it on the hub's list by hand.
        Other->RequestLevelLoad();
        ASSERT_EQ(Other->StreamingLevel.Get(), Instance);
        ASSERT_THAT(W.PlacedHub->AppliedLightingLevels, ElementsAre(FString("Cave")));

        // While another manager is listed, the instance stays as it is.
        W.PlacedHub->UpdateLevelUsers(true, TEXT("Cave"), Other);
        // The maker goes while the other is listed, so neither the requests on the instance nor
        // the hub's lighting entry may change.
        M->Destroy();
        EXPECT_TRUE(Instance->ShouldBeLoaded() && Instance->ShouldBeVisible());
        EXPECT_THAT(W.PlacedHub->AppliedLightingLevels, ElementsAre(FString("Cave")));

        // Nobody else listed, whether or not the ending manager was: hide and unload.
        W.PlacedHub->UpdateLevelUsers(false, TEXT("Cave"), Other);
        Other->Destroy();
        // The requests are withdrawn and the lighting entry dropped inside EndPlay itself; the
        // level's real state follows only with the flush further down.
        EXPECT_FALSE(Instance->ShouldBeLoaded());
        EXPECT_FALSE(Instance->ShouldBeVisible());
        EXPECT_THAT(W.PlacedHub->AppliedLightingLevels, IsEmpty());
        EXPECT_TRUE(W.PlacedHub->RegisteredLevelStreamManagers.IsEmpty());
        W.Flush();
        EXPECT_EQ(Instance->GetLevelStreamingState(), ELevelStreamingState::Unloaded);
    }
    {
        FCaveWorld W;
        AQM_PortalLevelStreamManager* M = W.CaveManager({});
        AQM_PortalLevelStreamManager* Other = W.CaveManager({}, FVector(-3000, 0, 0));
        M->StartLoaded = true;
        W.BeginPlay();
        W.Flush();
        // Taken now because the manager's own reference is null once it has ended.
        ULevelStreamingDynamic* Instance = M->StreamingLevel.Get();
        Other->RequestLevelLoad();
        W.PlacedHub->UpdateLevelUsers(true, TEXT("Cave"), Other);

        // Called directly because destroying the actor would end play with a different reason, and
        // it is Quit that removes the instance.
        M->RouteEndPlay(EEndPlayReason::Quit);
        EXPECT_TRUE(M->StreamingLevel.IsNull());
        EXPECT_TRUE(W.Instances().IsEmpty()) << "quitting removes the instance even while it is wanted";
        EXPECT_EQ(Instance->GetLevelStreamingState(), ELevelStreamingState::Removed);
    }
}

TEST(LevelStreamManagerTest, LightingChannelIsAppliedOncePerLoadOfTheLevel)
{
    // Channels 0 and 2 are tried here; channel 1 is seen in the sharing test.
    for (EQM_LightChannels Use : {EQM_LightChannels::Channel0, EQM_LightChannels::Channel2})
    {
        SCOPED_TRACE(int(Use));
        // One flag is set at most by each comparison: Channel2, for instance, gives (false, false,
        // true).
        const FLightingChannels Expected =
            Channels(Use == EQM_LightChannels::Channel0, false, Use == EQM_LightChannels::Channel2);
        FCaveWorld W;
        AQM_PortalLevelStreamManager* M = W.CaveManager({});
        M->UseChannel = Use;
        M->StartLoaded = true;
        W.BeginPlay();
        W.Flush();
        ULevelStreamingDynamic* Instance = M->StreamingLevel.Get();
        AActor* Lamp = FCaveWorld::FindInLevel(Instance, "Lamp");
        AActor* Sun = FCaveWorld::FindInLevel(Instance, "Sun");
        auto* Portal = Cast<AQM_PortalActor>(FCaveWorld::FindInLevel(Instance, "CavePortal"));
        ASSERT_TRUE(Lamp && Sun && Portal);
        auto* Point = Lamp->FindComponentByClass<UPointLightComponent>();
        auto* Directional = Sun->FindComponentByClass<UDirectionalLightComponent>();
        // The channel has to reach every kind of component in the level that is checked here: an
        // ordinary primitive, the portal's mesh, a point light and a directional light. The
        // directional light also gets a forward shading priority of -1.
        EXPECT_EQ(Lamp->FindComponentByClass<UBoxComponent>()->LightingChannels, Expected);
        EXPECT_EQ(Portal->PortalMeshComponent->LightingChannels, Expected);
        EXPECT_EQ(Point->LightingChannels, Expected);
        EXPECT_EQ(Directional->LightingChannels, Expected);
        EXPECT_EQ(Directional->ForwardShadingPriority, -1);
        EXPECT_THAT(W.PlacedHub->AppliedLightingLevels, ElementsAre(FString("Cave")));

        // Hiding and showing again does not apply it again...
        Point->SetLightingChannels(true, true, true);
        // Together with the three channels just switched on, 7 is a marker that a second pass
        // would overwrite, with -1 in this case. Both are still there after hiding and showing.
        Directional->ForwardShadingPriority = 7;
        Instance->SetShouldBeVisible(false);
        W.Flush();
        Instance->SetShouldBeVisible(true);
        W.Flush();
        EXPECT_EQ(Point->LightingChannels, Channels(true, true, true));
        EXPECT_EQ(Directional->ForwardShadingPriority, 7);

        // ...a new load does.
        Instance->SetShouldBeLoaded(false);
        W.Flush();
        // The unload clears the hub's entry for the level, which is what lets the next load apply
        // the channel again.
        EXPECT_THAT(W.PlacedHub->AppliedLightingLevels, IsEmpty());
        Instance->SetShouldBeLoaded(true);
        W.Flush();
        // Looked up anew, because the actors found earlier belonged to the level that has been
        // unloaded.
        Sun = FCaveWorld::FindInLevel(Instance, "Sun");
        ASSERT_NE(Sun, nullptr);
        EXPECT_EQ(Sun->FindComponentByClass<UDirectionalLightComponent>()->ForwardShadingPriority, -1);
        EXPECT_EQ(Sun->FindComponentByClass<UDirectionalLightComponent>()->LightingChannels, Expected);
        EXPECT_THAT(W.PlacedHub->AppliedLightingLevels, ElementsAre(FString("Cave")));
    }
}

// --- The wanted test and the timers ---

namespace
{
// A hall portal at (0, 0, 100) (capture distance 1500) listed by a manager of the cave at (20000, 0, 0),
// whose box is X 19000..21000, Y -1000..1000, Z -500..500. The manager's own tick is off: the tests
// run its updates at chosen world times.
struct FTimedCave
{
    // The portal comes first since the manager's pair refers to it, and play starts last, when
    // StartLoaded is in place. The default player stands 1000 from the hall portal, inside its
    // capture distance of 1500, so the first update wants the level.
    explicit FTimedCave(const FVector& PlayerStart = FVector(-1000, 0, 100), bool bStartLoaded = false,
                        const char* Asset = CaveWorldAsset)
    {
        Hall = W.Portal(FVector(0, 0, 100), 0, FVector(1, 1, 1), {"cave"});
        M = W.CaveManager({Hall}, FVector(20000, 0, 0), Asset);
        M->StartLoaded = bStartLoaded;
        W.StartPlay(PlayerStart);
        // Flushing and ticking the world would otherwise run extra updates and move the timers
        // between the chosen times.
        M->SetActorTickEnabled(false);
    }
    void At(double Time) { UpdateAt(W, M, Time); }
    // Null until the manager has made or adopted an instance, so tests assert it before using it.
    ULevelStreamingDynamic* Instance() const { return M->StreamingLevel.Get(); }

    // Declared first, so the world exists before the portal and manager are made in it; the raw
    // pointers below are not to be used beyond its life.
    FCaveWorld W;
    AQM_PortalActor* Hall = nullptr;
    AQM_PortalLevelStreamManager* M = nullptr;
};
} // namespace

// One full cycle: wanted at 100, hidden after 115, unloaded after 175.25, wanted again at 200.
// Each flush delivers the streaming events, and leaving one out on purpose shows which steps wait
// for them.
TEST(LevelStreamManagerTimingTest, HidesAfterTheHiddenDelayAndUnloadsAfterTheUnloadDelayOnceHidden)
{
    FTimedCave C; // default delays: hidden 15, unload 60, load to shown 5
    C.At(100.0);
    ASSERT_NE(C.Instance(), nullptr) << "wanted without instance: a standalone manager makes one";
    C.W.Flush();
    ASSERT_EQ(C.Instance()->GetLevelStreamingState(), ELevelStreamingState::LoadedVisible);
    // A second update at the same time, now that there is an instance: being wanted sets the hide
    // time to 100 + 15 = 115.
    C.At(100.0);
    EXPECT_FLOAT_EQ(C.M->HideTime, 115.0f);

    // The player is now 5000 from the hall portal and far outside the cave's box, so the next
    // update takes the manager off the user list.
    C.W.MovePlayer(FVector(-5000, 0, 100));
    C.At(115.0);
    EXPECT_TRUE(C.Instance()->ShouldBeVisible()) << "an update at exactly the hide time does not hide";
    EXPECT_FALSE(C.W.IsListedAsUser(C.M));
    // The first update past 115 hides the level and starts the unload delay from its own time,
    // 115.25 + 60 = 175.25, not from the hide time.
    C.At(115.25);
    EXPECT_FALSE(C.Instance()->ShouldBeVisible());
    EXPECT_FLOAT_EQ(C.M->UnloadTime, 175.25f);
    // 176 is past the unload time, but no flush has run since the hide request, so the level has
    // not reported itself hidden.
    C.At(176.0);
    EXPECT_TRUE(C.Instance()->ShouldBeLoaded()) << "the unload waits for the hidden event";

    C.W.Flush();
    EXPECT_FLOAT_EQ(C.M->HideTime, 0.0f);
    EXPECT_LE(C.M->LevelBounds.SphereRadius, 0.0) << "hiding forgets the bounds";
    // Same time as before; the only difference is that the hidden event has arrived, and now the
    // unload is requested.
    C.At(176.0);
    EXPECT_FALSE(C.Instance()->ShouldBeLoaded());
    C.W.Flush();
    EXPECT_EQ(C.Instance()->GetLevelStreamingState(), ELevelStreamingState::Unloaded);
    EXPECT_FLOAT_EQ(C.M->UnloadTime, 0.0f);
    EXPECT_THAT(C.W.PlacedHub->AppliedLightingLevels, IsEmpty());

    // Coming back after the unload asks for load and show in the same update.
    C.W.MovePlayer(FVector(-1000, 0, 100));
    C.At(200.0);
    EXPECT_TRUE(C.Instance()->ShouldBeLoaded());
    EXPECT_TRUE(C.Instance()->ShouldBeVisible());
}

TEST(LevelStreamManagerTimingTest, ComingBackWhileHiddenShowsAtOnceAndCancelsTheUnload)
{
    FTimedCave C;
    C.At(100.0);
    C.W.Flush();
    C.At(100.0);
    C.W.MovePlayer(FVector(-5000, 0, 100));
    // Past the hide time of 115, so this update hides the level and sets the unload for 116 + 60 =
    // 176.
    C.At(116.0);
    C.W.Flush();
    ASSERT_EQ(C.Instance()->GetLevelStreamingState(), ELevelStreamingState::LoadedNotVisible);
    ASSERT_GT(C.M->UnloadTime, 0.0f);

    C.W.MovePlayer(FVector(-1000, 0, 100));
    // The player is back at 120, before the unload falls due. The level is still loaded, so it is
    // shown in this same update; the shown event from the next flush then clears the unload time.
    C.At(120.0);
    EXPECT_TRUE(C.Instance()->ShouldBeVisible());
    C.W.Flush();
    EXPECT_FLOAT_EQ(C.M->UnloadTime, 0.0f);
    C.W.MovePlayer(FVector(-5000, 0, 100));
    // Well past the 176 of the cancelled unload, with the player away again. If that time had
    // survived, the level would be let go here.
    C.At(200.0);
    EXPECT_TRUE(C.Instance()->ShouldBeLoaded());
}

TEST(LevelStreamManagerTimingTest, LevelsStayWhenTheirTimersNeverFire)
{
    {
        // Shown after the last wanting update (here: loaded at start, never approached).
        FTimedCave C(FVector(-5000, 0, 100), true);
        C.W.Flush();
        // These updates do not want the level and none before them did, so no hide time was ever
        // set and even 900 seconds make no difference.
        C.At(100.0);
        C.At(1000.0);
        EXPECT_TRUE(C.Instance()->ShouldBeVisible() && C.Instance()->ShouldBeLoaded());
    }
    {
        // Asked to hide while still loading: no hidden event ever follows, so it stays loaded, hidden.
        FTimedCave C;
        C.At(100.0);
        // The first update made the instance; this one finds it still loading and sets the hide
        // time to 115, so the update at 115.5 withdraws the show request before the level was ever
        // visible.
        C.At(100.0);
        C.W.MovePlayer(FVector(-5000, 0, 100));
        C.At(115.5);
        ASSERT_FALSE(C.Instance()->ShouldBeVisible());
        // The load now completes into the hidden state without a hide having taken place. The
        // clock is put at 116 first, as the load handler takes its show time from it.
        C.W.World->TimeSeconds = 116.0;
        C.W.Flush();
        ASSERT_EQ(C.Instance()->GetLevelStreamingState(), ELevelStreamingState::LoadedNotVisible);
        // Far beyond 115.5 + 60 = 175.5, so the unload is held back by the missing hidden event
        // and not by the delay.
        C.At(500.0);
        EXPECT_TRUE(C.Instance()->ShouldBeLoaded());
        EXPECT_EQ(C.Instance()->GetLevelStreamingState(), ELevelStreamingState::LoadedNotVisible);

        C.W.MovePlayer(FVector(-1000, 0, 100));
        C.At(501.0);
        EXPECT_TRUE(C.Instance()->ShouldBeVisible()) << "the show time set by the load has passed";
    }
}

TEST(LevelStreamManagerTimingTest, TheHubsListNotTheManagersOwnTestDrivesTheTimers)
{
    FTimedCave C;
    // Placed 50000 away from the player's path, so the second manager's own test fails at each
    // update here.
    AQM_PortalActor* FarPortal = C.W.Portal(FVector(0, 50000, 100), 0);
    AQM_PortalLevelStreamManager* Far = C.W.CaveManager({FarPortal}, FVector(-20000, 0, 0));
    Far->SetActorTickEnabled(false);
    C.At(100.0);
    C.W.Flush();
    C.At(100.0);

    // The far manager never wants the level, but keeps it while the other one does.
    UpdateAt(C.W, Far, 100.0);
    ASSERT_EQ(Far->StreamingLevel.Get(), C.Instance());
    // The far manager is updated at 200 and again at 300, much more than the hidden delay of 15
    // apart. Going by its own test it would hide the level; it does not, because the first manager
    // is still on the hub's list.
    UpdateAt(C.W, Far, 200.0);
    C.At(200.0);
    UpdateAt(C.W, Far, 300.0);
    EXPECT_TRUE(C.Instance()->ShouldBeVisible());
    EXPECT_FALSE(C.W.IsListedAsUser(Far));
}

struct FWantedProbe
{
    const char* Name;
    // Where the player's character is put; the camera follows it and is tested as well.
    FVector Player;
    bool bWanted;
};

class LevelStreamManagerWantedTest : public ::testing::TestWithParam<FWantedProbe>
{
};

// The wanted test is not called directly: its answer is read from the hub's user list after one
// update. The level is loaded at start with the player far away, so the bounds are known before
// the probe without an earlier update having wanted it.
TEST_P(LevelStreamManagerWantedTest, BoxFacesCountPortalDistanceIsStrict)
{
    const FWantedProbe& Probe = GetParam();
    FTimedCave C(FVector(-5000, 0, 100), true);
    // A second pair: a far entrance with a named exit; a third whose exit does not resolve.
    AQM_PortalActor* FarEntrance = C.W.Portal(FVector(0, 50000, 100), 0);
    AQM_PortalActor* Exit = C.W.Portal(FVector(5000, 0, 100), 0);
    FQM_PortalPairs Named;
    Named.Entrance = FarEntrance;
    Named.Exit = Exit;
    FQM_PortalPairs Gone;
    // A path to an actor that does not exist, so the reference is set but resolves to null; the
    // update has to get past this pair, which also has no entrance.
    Gone.Exit = TSoftObjectPtr<AQM_PortalActor>(FSoftObjectPath("/Game/Maps/Gone.Gone:PersistentLevel.P"));
    C.M->PortalPairs.Add(Named);
    C.M->PortalPairs.Add(Gone);
    C.W.Flush();
    ASSERT_GT(C.M->LevelBounds.SphereRadius, 0.0);

    C.W.MovePlayer(Probe.Player);
    C.W.Tick(); // the camera manager follows
    C.At(100.0);
    EXPECT_EQ(C.W.IsListedAsUser(C.M), Probe.bWanted);
}

// The box ends at X 21000, and a point on the face is inside. For portals the distance must be
// below 1500, so 1499.99 counts and 1500 does not. At Z -520 the character is 20 under the box and
// its camera is inside. At X 21200 the player is only 1200 from the portal within the cave, yet
// that exit does not count; a named exit does, at 1000.
INSTANTIATE_TEST_SUITE_P(
    LevelStreamManager, LevelStreamManagerWantedTest,
    ::testing::Values(FWantedProbe{"OnTheFace", FVector(21000, 0, 0), true},
                      FWantedProbe{"JustBeyondTheFace", FVector(21000.01, 0, 0), false},
                      FWantedProbe{"OnTheTopCorner", FVector(19000, -1000, 500), true},
                      FWantedProbe{"CameraInsideCharacterBelow", FVector(20000, 0, -520), true},
                      FWantedProbe{"AtTheCaptureDistance", FVector(-1500, 0, 100), false},
                      FWantedProbe{"JustInsideTheCaptureDistance", FVector(-1499.99, 0, 100), true},
                      FWantedProbe{"NearTheStreamedExitOnly", FVector(21200, 0, 100), false},
                      FWantedProbe{"NearANamedExit", FVector(5000, 1000, 100), true},
                      FWantedProbe{"FarFromAll", FVector(10000, 10000, 100), false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(LevelStreamManagerTimingTest, BoundsFoundInAnUpdateAreTestedFromTheNextOneAndALevelWithoutThemByPortals)
{
    {
        // The player stands in the middle of the cave's box, far from the hall portal, so only the
        // box can make the level wanted.
        FTimedCave C(FVector(20000, 0, 0), true);
        C.W.Flush();
        // Throws away what the shown event had stored, so the next update has to look the bounds
        // up again.
        C.M->LevelBounds = FBoxSphereBounds();
        C.At(100.0);
        EXPECT_FALSE(C.W.IsListedAsUser(C.M)) << "the box is not tested in the update that finds it";
        EXPECT_GT(C.M->LevelBounds.SphereRadius, 0.0);
        C.At(100.0);
        EXPECT_TRUE(C.W.IsListedAsUser(C.M));
    }
    {
        FTimedCave C(FVector(20000, 0, 0), true, PitWorldAsset);
        C.W.Flush();
        ASSERT_NE(C.Instance(), nullptr);
        // This level is loaded but yields no bounds, so standing at its centre does not count as
        // being inside it.
        EXPECT_LE(C.M->LevelBounds.SphereRadius, 0.0);
        C.At(100.0);
        EXPECT_FALSE(C.W.IsListedAsUser(C.M));
        C.W.MovePlayer(FVector(-1000, 0, 100));
        C.At(101.0);
        EXPECT_TRUE(C.W.IsListedAsUser(C.M)) << "without bounds, the portals decide";
    }
}

TEST(LevelStreamManagerTimingTest, ARespawnedPlayerCharacterIsPickedUp)
{
    FTimedCave C(FVector(-5000, 0, 100), true);
    C.W.Flush();
    C.At(100.0);
    // The update at 100 made the manager remember the player's component; this is the reference
    // that has to be replaced after the respawn.
    ASSERT_NE(C.M->LocalPlayerComponent.Get(), nullptr);

    APlayerController* Controller = UGameplayStatics::GetPlayerController(C.W.World, 0);
    ACharacter* Old = C.W.Player();
    // The new character stands 1000 from the hall portal and the old one 5000 from it, so only the
    // new one can make the level wanted.
    ACharacter* New = SpawnCharacter(C.W.World, "Respawned", FVector(-1000, 0, 100));
    auto* NewComponent = Cast<UQM_PortalPlayerComponent>(New->AddComponentByClass(
        UQM_PortalPlayerComponent::StaticClass(), false, FTransform::Identity, false));
    Controller->Possess(New);
    Old->Destroy();
    C.W.Tick();

    C.At(101.0);
    EXPECT_EQ(C.M->LocalPlayerComponent.Get(), NewComponent);
    EXPECT_TRUE(C.W.IsListedAsUser(C.M)) << "the new character near the hall portal wants the level";
}

// --- Network: the client's requests and the server side ---

TEST(LevelStreamManagerNetTest, ClientAsksTheServerOnceAndReportsBoundsAndLoadChanges)
{
    Sent().clear();
    FCaveWorld W(NM_Client);
    AQM_PortalActor* Hall = W.Portal(FVector(0, 0, 100), 0, FVector(1, 1, 1), {"cave"});
    APlayerController* Controller = UGameplayStatics::CreatePlayer(W.World, 0, true);
    // The world's player is set up by hand in this test, so the portal component of the camera
    // manager is added here as well.
    UGameplayStatics::GetPlayerCameraManager(W.World, 0)
        ->AddComponentByClass(UQM_PortalCameraManagerComponent::StaticClass(), false, FTransform::Identity,
                              false);
    W.BeginPlay();
    ACharacter* Character = SpawnCharacter(W.World, "Me", FVector(-5000, 0, 100));
    Controller->Possess(Character);
    Character->SetRole(ROLE_AutonomousProxy);
    UQM_PortalNetPlayerComponent* Net = AddRecordingNet(Character);
    // Added only when missing, so that the character does not end up with two.
    if (!Character->FindComponentByClass<UQM_PortalPlayerComponent>())
        Character->AddComponentByClass(UQM_PortalPlayerComponent::StaticClass(), false, FTransform::Identity,
                                       false);
    ASSERT_EQ(GetLocalNetPlayerComponent(W.World), Net);
    // Drops anything recorded while the character was being set up; from here the list holds the
    // manager's calls alone.
    Sent().clear();

    // A manager loaded at start asks at BeginPlay, without entering the outstanding requests.
    FActorSpawnParameters Params;
    Params.bDeferConstruction = true;
    const FTransform At(FVector(20000, 0, 0));
    auto* M = W.World->SpawnActor<AQM_PortalLevelStreamManager>(AQM_PortalLevelStreamManager::StaticClass(),
                                                                At, Params);
    M->LevelToLoad = LevelAsset(CaveWorldAsset);
    M->StartLoaded = true;
    FQM_PortalPairs Pair;
    Pair.Entrance = Hall;
    M->PortalPairs.Add(Pair);
    M->FinishSpawning(At);
    M->SetActorTickEnabled(false);
    EXPECT_THAT(Sent(), ElementsAre("Me:ServerLoadLevel"));
    // This matters for the next step: as the start request is not noted as outstanding, the first
    // wanting update sends one more.
    EXPECT_TRUE(Net->PendingLevelRequests.IsEmpty());
    EXPECT_TRUE(W.Instances().IsEmpty()) << "a client makes its instance only when the server answers";

    // Wanted before the answer: one more request, outstanding until answered.
    W.MovePlayer(FVector(-1000, 0, 100));
    UpdateAt(W, M, 10.0);
    // The request sent at 10 is now in the outstanding list, so this update stays silent; the
    // total remains two lines, one from BeginPlay and one from the update.
    UpdateAt(W, M, 11.0);
    EXPECT_THAT(Sent(), ElementsAre("Me:ServerLoadLevel", "Me:ServerLoadLevel"));
    EXPECT_THAT(Net->PendingLevelRequests, ElementsAre(M));
    EXPECT_TRUE(W.Instances().IsEmpty());

    // The answer's body requests the load; the shown level's bounds go to the server.
    Sent().clear();
    // Called by the test because the recording component has no real ClientLoadLevel body to do
    // it.
    M->RequestLevelLoad();
    W.Flush();
    EXPECT_THAT(Sent(), ElementsAre("Me:SetLevelBounds:20000"));
    ASSERT_NE(M->StreamingLevel.Get(), nullptr);

    // A second manager of the asset finds the instance and so drops its outstanding request.
    auto* Second = W.World->SpawnActor<AQM_PortalLevelStreamManager>(
        AQM_PortalLevelStreamManager::StaticClass(), At, Params);
    Second->LevelToLoad = LevelAsset(CaveWorldAsset);
    Second->PortalPairs.Add(Pair);
    Second->FinishSpawning(At);
    Second->SetActorTickEnabled(false);
    // Entered by hand to show that the update, once it finds the existing instance, removes its
    // own manager's entry and leaves the other's in place.
    Net->PendingLevelRequests.Add(Second);
    UpdateAt(W, Second, 12.0);
    EXPECT_EQ(Second->StreamingLevel.Get(), M->StreamingLevel.Get());
    EXPECT_THAT(Net->PendingLevelRequests, ElementsAre(M));

    // The load request changes go to the server: withdrawn after the unload delay, made again on return.
    Sent().clear();
    UpdateAt(W, M, 100.0);
    UpdateAt(W, Second, 100.0);
    W.MovePlayer(FVector(-5000, 0, 100));
    // The order of these two updates counts. The second manager leaves the user list first, while
    // M is still on it, and so hides nothing. M then finds nobody listed, hides the level and sets
    // its unload time to 116 + 60 = 176.
    UpdateAt(W, Second, 116.0);
    UpdateAt(W, M, 116.0);
    W.Flush();
    // One second past M's unload time, with the hidden event delivered by the flush, so the load
    // request is withdrawn and the server told.
    UpdateAt(W, M, 177.0);
    EXPECT_THAT(Sent(), ElementsAre("Me:SetLevelBounds:20000", "Me:SetServerShouldBeLoaded:false"))
        << "the bounds forgotten by the hidden event are read and reported again";
    Sent().clear();
    // Finishes the unload, so the return below is a real new load request and is reported as such.
    W.Flush();
    W.MovePlayer(FVector(-1000, 0, 100));
    UpdateAt(W, M, 200.0);
    EXPECT_THAT(Sent(), ElementsAre("Me:SetServerShouldBeLoaded:true"));
}

namespace
{
// A listen server with a manager of the cave and three characters carrying recording components.
struct FServerCave
{
    FServerCave() : W(NM_ListenServer)
    {
        Sent().clear();
        M = W.CaveManager({});
        W.BeginPlay();
        // Clients[0] to Clients[2] belong to C1 to C3. They stand at X 5000, away from both the
        // world's origin and the cave at 20000, so none blocks an unload until a test moves it.
        for (const char* Name : {"C1", "C2", "C3"})
            Clients.Add(AddRecordingNet(SpawnCharacter(W.World, Name, FVector(5000, 0, 0))));
    }
    FCaveWorld W;
    AQM_PortalLevelStreamManager* M = nullptr;
    TArray<UQM_PortalNetPlayerComponent*> Clients;
};
} // namespace

TEST(LevelStreamManagerServerTest, QueuedClientIsAnsweredWhenLoadedLaterOnesAtOnce)
{
    FServerCave S;
    EXPECT_FALSE(S.M->IsActorTickEnabled());
    EXPECT_TRUE(S.W.PlacedHub->RegisteredLevelStreamManagers.IsEmpty());

    // With no instance yet, the server makes one and puts this client in the queue; nothing is
    // sent until the load event arrives.
    S.M->HandleServerLoadLevel(S.Clients[0]);
    ASSERT_EQ(S.W.Instances().Num(), 1);
    ULevelStreamingDynamic* Instance = S.W.Instances()[0];
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_TRUE(Instance->OnLevelLoaded.Contains(S.M, FName("OnServerLevelLoaded")));
    EXPECT_FALSE(Instance->OnLevelShown.IsBound()) << "the server binds only its load handler";
    EXPECT_FALSE(S.W.IsListedAsUser(S.M));

    // The manager already has its instance, so this client is not queued, even though the level is
    // still loading.
    S.M->HandleServerLoadLevel(S.Clients[1]);
    EXPECT_THAT(Sent(), ElementsAre("C2:ClientLoadLevel:" + std::string(*S.M->GetName())))
        << "answered at once while the instance is still loading";
    S.W.Flush();
    // Two lines in all: the flush answers the queued C1 and does not answer C2 a second time.
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent().back(), "C1:ClientLoadLevel:" + std::string(*S.M->GetName()));
    EXPECT_TRUE(S.M->PendingClients.IsEmpty());
    EXPECT_EQ(Instance->GetLevelStreamingState(), ELevelStreamingState::LoadedVisible);

    // The server's EndPlay neither hides nor unloads.
    S.M->Destroy();
    EXPECT_TRUE(Instance->ShouldBeLoaded() && Instance->ShouldBeVisible());
}

TEST(LevelStreamManagerServerTest, AClientThatLeftWhileQueuedIsSkippedAndNullIsIgnored)
{
    FServerCave S;
    // A null client must not start a load either, which is why the number of instances is checked
    // and not just the messages.
    S.M->HandleServerLoadLevel(nullptr);
    EXPECT_TRUE(S.W.Instances().IsEmpty());
    S.M->HandleServerLoadLevel(S.Clients[0]);
    ASSERT_EQ(S.M->PendingClients.Num(), 1);
    // The component goes with its character while the manager still has it queued, so the load
    // handler meets an entry it can no longer answer. It skips it and still empties the queue.
    S.Clients[0]->GetOwner()->Destroy();
    S.W.Tick(); // collects the leaver; the load completes in this frame or the next
    S.W.Flush();
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_TRUE(S.M->PendingClients.IsEmpty());
}

TEST(LevelStreamManagerServerTest, AManagerAdoptingAnotherManagersInstanceAnswersItsQueuedClient)
{
    FServerCave S;
    AQM_PortalLevelStreamManager* Other = S.W.CaveManager({}, FVector(-3000, 0, 0));
    S.M->HandleServerLoadLevel(S.Clients[0]);
    // The second manager has no instance of its own but finds the one being loaded. Adopting it
    // takes the path of an existing instance: the client is answered at once and not queued.
    Other->HandleServerLoadLevel(S.Clients[1]);
    EXPECT_EQ(Other->StreamingLevel.Get(), S.M->StreamingLevel.Get());
    EXPECT_THAT(Sent(), ElementsAre("C2:ClientLoadLevel:" + std::string(*Other->GetName())));
    EXPECT_TRUE(Other->PendingClients.IsEmpty());
    S.W.Flush();
    EXPECT_EQ(Sent().size(), 2u) << "the maker's queued client is answered by the maker's load handler";
}

// Starts from a state where unloading is allowed and then breaks one condition at a time, putting
// it back before the next, so each refusal has a single cause.
TEST(LevelStreamManagerServerTest, UnloadOnlyWhenFullyLoadedAndNoCharacterInAPortalOrInTheBounds)
{
    FServerCave S;
    EXPECT_FALSE(S.M->CanServerUnloadLevel()) << "no instance";
    S.M->HandleServerLoadLevel(S.Clients[0]);
    EXPECT_FALSE(S.M->CanServerUnloadLevel()) << "still loading";
    S.W.Flush();
    EXPECT_TRUE(S.M->CanServerUnloadLevel());

    // The check covers characters beyond the one that asked for the level: C2 and C3 never sent a
    // request here.
    AActor* C2 = S.Clients[1]->GetOwner();
    C2->SetActorLocation(FVector(0, 0, 0));
    EXPECT_FALSE(S.M->CanServerUnloadLevel()) << "without reported bounds the zero box at the origin counts";
    C2->SetActorLocation(FVector(5000, 0, 0));

    S.Clients[2]->bIsInPortal = true;
    EXPECT_FALSE(S.M->CanServerUnloadLevel());
    S.Clients[2]->bIsInPortal = false;

    // The box reaches from X 4990 to 5010 around the spot where all three characters stand.
    S.M->LevelBounds = FBoxSphereBounds(FVector(5000, 0, 0), FVector(10, 10, 10), 100.0);
    EXPECT_FALSE(S.M->CanServerUnloadLevel()) << "a character inside the reported bounds";
    // The cave's real box starts at X 19000, so the characters at 5000 are outside and the unload
    // is allowed again.
    S.M->LevelBounds = FBoxSphereBounds(FVector(20000, 0, 0), BoundsExtent, 100.0);
    EXPECT_TRUE(S.M->CanServerUnloadLevel());

    // Without authority the manager must refuse, although the level and the characters would allow
    // it. The role is put back for the last check.
    S.M->SetRole(ROLE_SimulatedProxy);
    EXPECT_FALSE(S.M->CanServerUnloadLevel());
    S.M->SetRole(ROLE_Authority);

    S.M->StreamingLevel->SetShouldBeVisible(false);
    S.W.Flush();
    ASSERT_EQ(S.M->StreamingLevel->GetLevelStreamingState(), ELevelStreamingState::LoadedNotVisible);
    EXPECT_TRUE(S.M->CanServerUnloadLevel()) << "loaded, visible or not";
}
