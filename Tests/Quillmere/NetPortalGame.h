#pragma once
// A networked game for the network component: every machine loads a hall with a placed hub, portal A at
// (1000, 0, 100) facing the origin (yaw 180, lighting channel 1) paired with B at (0, 5000, 100) facing
// +Y (yaw 90, channel 2), a
// player start at (-3000, 0, 100), far from both, and a game mode whose pawn is a content character
// that carries the network component "PortalNet" (the test player rig of PlayerWorld.h besides).
//   FNetPortalGame G;                          // listen server, two clients, one frame run
//   G.Place(0, {700, 0, 100}, 0);              // client 0's character, on its machine and the server
//   G.Walk(0, 10);                             // ten frames of client 0 walking along its view
// With bCave, the map also has a manager "CaveManager" of "/Game/Maps/Cave" at (20000, 0, 0) whose pair's
// entrance is portal "CaveEntrance" at (-3000, 3000, 100), tagged "Cave" (CaveWorld.h's level).

#include "CaveWorld.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerStart.h"
#include "NetGame.h"
#include "PlayerWorld.h"
#include "QM_PortalNetPlayerComponent.h"

struct FNetPortalOptions
{
    bool bDedicated = false;
    int32 NumClients = 2;
    bool bAlwaysNetRelevant = false;
    bool bUnloadLevelOnServer = false;
    /** The character class also makes a player component of the base class. */
    bool bCharacterHasPlayerComponent = false;
    bool bCave = false;
};

namespace NetPortalTest
{
inline const FVector StartLocation(-3000.0, 0.0, 100.0);
inline const FVector CaveEntranceLocation(-3000.0, 3000.0, 100.0);

/** A player component class for the hub, so that tests can tell the hub's class from the base. */
inline UClass* HubPlayerClass()
{
    static UClass* Class = UClass::CreateContentClass("/Game/Tests/BP_NetPlayer.BP_NetPlayer_C",
                                                      UQM_PortalPlayerComponent::StaticClass());
    return Class;
}

inline UClass* CharacterClass(bool bWithPlayerComponent)
{
    const auto Make = [](const char* Path, bool bPlayer)
    {
        UClass* C = UClass::CreateContentClass(Path, AQM_TestPlayerCharacter::StaticClass());
        C->AddDefaultOverride(
            [bPlayer](UObject* Object)
            {
                auto* Character = static_cast<ACharacter*>(Object);
                NewObject<UQM_PortalNetPlayerComponent>(
                    Character, UQM_PortalNetPlayerComponent::StaticClass(), FName("PortalNet"));
                if (bPlayer)
                    NewObject<UQM_PortalPlayerComponent>(Character, UQM_PortalPlayerComponent::StaticClass(),
                                                         FName("BasePlayer"));
            });
        return C;
    };
    static UClass* Plain = Make("/Game/Tests/BP_NetCharacter.BP_NetCharacter_C", false);
    static UClass* WithPlayer = Make("/Game/Tests/BP_NetPlayerCharacter.BP_NetPlayerCharacter_C", true);
    return bWithPlayerComponent ? WithPlayer : Plain;
}

template <typename T>
T* Spawn(UWorld* World, const char* Name, const FVector& Location, double Yaw,
         std::initializer_list<const char*> Tags = {})
{
    FActorSpawnParameters Params;
    Params.Name = FName(Name);
    Params.bDeferConstruction = true;
    const FTransform Transform(FRotator(0.0, Yaw, 0.0), Location);
    T* Made = World->SpawnActor<T>(T::StaticClass(), Transform, Params);
    for (const char* Tag : Tags)
        Made->Tags.Add(FName(Tag));
    Made->FinishSpawning(Transform);
    return Made;
}

inline void BuildMap(UWorld* World, const FNetPortalOptions& Options)
{
    AGameModeBase::FindOrSpawn(World)->DefaultPawnClass =
        CharacterClass(Options.bCharacterHasPlayerComponent);
    auto* Hub = Spawn<AQM_PortalHub>(World, "PortalHub", FVector::ZeroVector, 0.0);
    Hub->DefaultPortalPlayerClass = HubPlayerClass();
    Hub->AlwaysNetRelevant = Options.bAlwaysNetRelevant;
    Hub->bExperimentalUnloadLevelOnServer = Options.bUnloadLevelOnServer;
    Hub->MaxTickDelaySeconds = 0.0f;
    Spawn<APlayerStart>(World, "PlayerStart", StartLocation, 0.0);
    auto* A = Spawn<AQM_PortalActor>(World, "PortalA", FVector(1000.0, 0.0, 100.0), 180.0);
    auto* B = Spawn<AQM_PortalActor>(World, "PortalB", FVector(0.0, 5000.0, 100.0), 90.0);
    FPortalWorld::Pair(A, B);
    A->PortalChannel = EQM_LightChannels::Channel1;
    B->PortalChannel = EQM_LightChannels::Channel2;
    if (!Options.bCave)
        return;
    auto* Entrance = Spawn<AQM_PortalActor>(World, "CaveEntrance", CaveEntranceLocation, 0.0, {"Cave"});
    FActorSpawnParameters Params;
    Params.Name = FName("CaveManager");
    Params.bDeferConstruction = true;
    const FTransform At(FVector(20000.0, 0.0, 0.0));
    auto* Manager = World->SpawnActor<AQM_PortalLevelStreamManager>(
        AQM_PortalLevelStreamManager::StaticClass(), At, Params);
    Manager->LevelToLoad = CaveTest::LevelAsset(CaveTest::CaveWorldAsset);
    FQM_PortalPairs Pair;
    Pair.Entrance = TSoftObjectPtr<AQM_PortalActor>(Entrance);
    Manager->PortalPairs.Add(Pair);
    Manager->UseChannel = EQM_LightChannels::Channel1;
    Manager->ResetChannel = EQM_LightChannels::Channel0;
    Manager->FinishSpawning(At);
}
} // namespace NetPortalTest

class FNetPortalGame
{
public:
    static constexpr float FrameTime = 1.0f / 60.0f;

    explicit FNetPortalGame(FNetPortalOptions InOptions = {})
        : Options(InOptions),
          Game([Opts = InOptions](UWorld* World) { NetPortalTest::BuildMap(World, Opts); })
    {
        FLevelContentRegistry::RegisterLevelAsset("/Game/Maps/Cave", [](UWorld* InWorld, ULevel* InLevel)
                                                  { CaveTest::FillCave(InWorld, InLevel, true); });
        if (Options.bDedicated)
            Game.StartDedicatedServer();
        else
            Game.StartListenServer();
        for (int32 I = 0; I < Options.NumClients; ++I)
            Game.AddClient();
        Tick();
    }

    void Tick(int32 Frames = 1)
    {
        for (int32 I = 0; I < Frames; ++I)
            Game.Tick(FrameTime);
    }
    /** Runs frames until Done() holds, MaxFrames at the most. */
    template <typename FDone>
    void TickUntil(FDone Done, int32 MaxFrames)
    {
        for (int32 I = 0; I < MaxFrames && !Done(); ++I)
            Tick();
    }

    UWorld* Server() const { return Game.GetServerWorld(); }
    UWorld* Client(int32 ClientIndex) const { return Game.GetClientWorld(ClientIndex); }
    /** The listen server host's own character. */
    ACharacter* HostCharacter() const { return UGameplayStatics::GetPlayerCharacter(Server(), 0); }
    /** The server's character of client ClientIndex. */
    ACharacter* ServerCharacter(int32 ClientIndex) const
    {
        APlayerController* Controller = Game.GetServerController(ClientIndex);
        return Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
    }
    /** The character that client ClientIndex drives. */
    ACharacter* OwnCharacter(int32 ClientIndex) const
    {
        return UGameplayStatics::GetPlayerCharacter(Client(ClientIndex), 0);
    }
    /** Client ClientIndex's copy of ServerActor; null while it is not relevant there. */
    ACharacter* CopyOn(int32 ClientIndex, const AActor* ServerActor) const
    {
        return Cast<ACharacter>(Game.GetClientActor(ClientIndex, ServerActor));
    }

    /** Puts client ClientIndex's character at Location on its machine and on the server (so that the
     *  server takes the jump as the character's next move) and aims its view along Yaw. */
    void Place(int32 ClientIndex, const FVector& Location, double Yaw = 0.0) const
    {
        ServerCharacter(ClientIndex)->SetActorLocation(Location);
        OwnCharacter(ClientIndex)->SetActorLocation(Location);
        UGameplayStatics::GetPlayerController(Client(ClientIndex), 0)
            ->SetControlRotation(FRotator(0, Yaw, 0));
    }

    /** Frames of client ClientIndex walking along its view (10 units a frame). */
    void Walk(int32 ClientIndex, int32 Frames)
    {
        APlayerController* Controller = UGameplayStatics::GetPlayerController(Client(ClientIndex), 0);
        for (int32 I = 0; I < Frames; ++I)
        {
            Controller->AddMovementInput(FRotator(0.0, Controller->GetControlRotation().Yaw, 0.0).Vector());
            Tick();
        }
    }

    static UQM_PortalNetPlayerComponent* Net(const AActor* Actor)
    {
        return Actor ? Actor->FindComponentByClass<UQM_PortalNetPlayerComponent>() : nullptr;
    }
    static UQM_PortalPlayerComponent* Player(const AActor* Actor)
    {
        return Actor ? Actor->FindComponentByClass<UQM_PortalPlayerComponent>() : nullptr;
    }
    /** The placed actor Name of World's persistent level. */
    template <typename T>
    static T* Placed(UWorld* World, const char* Name)
    {
        return Cast<T>(StaticFindObjectInOuter(World->PersistentLevel, FName(Name)));
    }

    FNetPortalOptions Options;
    FNetGame Game;
};
