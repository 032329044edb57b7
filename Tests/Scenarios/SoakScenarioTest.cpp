// A long, seeded walk of the demo map in every kind of game: the player wanders through the portals so
// that the cave loads, shows, hides and unloads again and again, crates with travellers are pushed
// through the hall's pair at random speeds, actors are destroyed at random moments (inside their own
// overlap, teleport and streaming events too), clients join during play and frames last anything
// from a tenth of a millisecond to half a second. Every frame checks what must always hold.
//
// The short run is part of the suite. A long one:
//   QM_SOAK_FRAMES=200000 build/quillmere_tests --gtest_filter='*Soak*'
// and a failure prints its seed, replayed with QM_SOAK_SEED=<seed> and the same filter (the games run
// in one process, one after the other).
#include "DemoMap.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/BoxComponent.h"
#include "Engine/LevelStreamingDynamic.h"
#include "Engine/LevelStreamingSubsystem.h"
#include "GameFramework/Character.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Level.h"
#include "NetGame.h"
#include "QM_PortalActor.h"
#include "QM_PortalActorComponent.h"
#include "QM_PortalHub.h"
#include "QM_PortalLevelStreamManager.h"
#include "QM_PortalNetPlayerComponent.h"
#include "QM_PortalCameraManagerComponent.h"
#include "Components/SphereComponent.h"
#include "QM_PortalPlayerComponent.h"
#include "QM_PortalCameraManagerComponent.h"
#include "UObject/Reflection.h"
#include "World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
uint64 EnvNumber(const char* Name, uint64 Default)
{
    const char* Text = std::getenv(Name);
    return Text && *Text ? std::strtoull(Text, nullptr, 10) : Default;
}

std::mt19937_64& Random()
{
    static std::mt19937_64 Engine;
    return Engine;
}

double Uniform(double Low, double High)
{
    return std::uniform_real_distribution<double>(Low, High)(Random());
}

bool Chance(double Probability)
{
    return Uniform(0.0, 1.0) < Probability;
}

// The crates alive in the walking world, so that events can destroy one at random.
std::vector<TWeakObjectPtr<AActor>>& Crates()
{
    static std::vector<TWeakObjectPtr<AActor>> List;
    return List;
}

void DestroyRandomCrate()
{
    std::vector<AActor*> Alive;
    for (const TWeakObjectPtr<AActor>& Crate : Crates())
    {
        if (AActor* Actor = Crate.Get(); IsValid(Actor))
            Alive.push_back(Actor);
    }
    if (!Alive.empty())
        Alive[std::uniform_int_distribution<size_t>(0, Alive.size() - 1)(Random())]->Destroy();
}

// Content for the crates' traveller: each of its events may destroy the crate it belongs to, or
// another one, while the plug-in is inside its overlap or teleport handling.
UClass* SoakTravellerClass()
{
    static UClass* Class = []
    {
        UClass* Made = UClass::CreateContentClass("/Game/Tests/BP_SoakTraveller.BP_SoakTraveller_C",
                                                  UQM_PortalActorComponent::StaticClass());
        const auto MaybeDestroy = [](UObject* Self)
        {
            if (Chance(0.08))
                static_cast<UActorComponent*>(Self)->GetOwner()->Destroy();
            else if (Chance(0.05))
                DestroyRandomCrate();
        };
        Made->ImplementEvent<void()>("PreTeleportCallBack", MaybeDestroy);
        Made->ImplementEvent<void()>("PostTeleportCallBack", MaybeDestroy);
        Made->ImplementEvent<void(bool, FVector, FRotator)>(
            "ActivePortalCallBack",
            [MaybeDestroy](UObject* Self, bool, FVector, FRotator) { MaybeDestroy(Self); });
        return Made;
    }();
    return Class;
}

// Bound to the cave's streaming events after the manager, so the manager keeps receiving them: destroys
// one of the cave's actors or a crate while the engine is inside the event.
class USoakStreamingListener : public UObject
{
    DECLARE_CLASS(USoakStreamingListener, UObject)
public:
    void OnCaveEvent()
    {
        if (!Chance(0.3))
            return;
        ULevel* Level = Cave.IsValid() ? Cave->GetLoadedLevel() : nullptr;
        if (Level && Chance(0.5))
        {
            const char* Names[] = {"CaveExit", "CaveLamp", "CaveBounds"};
            if (AActor* Victim = Cast<AActor>(StaticFindObjectInOuter(
                    Level, FName(Names[std::uniform_int_distribution<int>(0, 2)(Random())]))))
                Victim->Destroy();
        }
        else
            DestroyRandomCrate();
    }
    TWeakObjectPtr<ULevelStreaming> Cave;
};

IMPLEMENT_CLASS(USoakStreamingListener, "/Script/SoakTests",
                [](FClassBuilder& B)
                { B.Function("OnCaveEvent", &USoakStreamingListener::OnCaveEvent, FUNC_Public); })

float RandomFrameSeconds()
{
    const double Pick = Uniform(0.0, 1.0);
    if (Pick < 0.6)
        return 1.0f / 60.0f;
    if (Pick < 0.85)
        return static_cast<float>(Uniform(0.0001, 0.05));
    return static_cast<float>(Uniform(0.05, 0.5));
}

ULevelStreaming* FindCave(const UWorld* World)
{
    const ULevelStreamingSubsystem* Streaming = ULevelStreamingSubsystem::Find(World);
    if (!Streaming)
        return nullptr;
    for (ULevelStreaming* Level : Streaming->GetStreamingLevels())
    {
        if (Level->GetWorldAssetPackageFName().ToString().EndsWith("Cave_QML"))
            return Level;
    }
    return nullptr;
}

template <typename T>
T* FindPlaced(const UWorld* World, const char* Name)
{
    return Cast<T>(StaticFindObjectInOuter(World->PersistentLevel, FName(Name)));
}

AQM_PortalActor* FindCaveExit(const UWorld* World)
{
    const ULevelStreaming* Cave = FindCave(World);
    const ULevel* Level = Cave ? Cave->GetLoadedLevel() : nullptr;
    auto* Exit = Level ? Cast<AQM_PortalActor>(StaticFindObjectInOuter(Level, FName("CaveExit"))) : nullptr;
    return IsValid(Exit) ? Exit : nullptr;
}

// The walking player: legs through one of the portals, wandering and rests, chosen at random.
class FWalker
{
public:
    explicit FWalker(UWorld* InWorld) : World(InWorld) {}

    /** True while resting: no input, no new crates, so that the cave may hide and unload. */
    bool IsResting() const { return Leg == ELeg::Rest; }
    int DebugLeg() const { return int(Leg); }
    double DebugLegSeconds() const { return LegSeconds; }

    void Frame(float DeltaSeconds)
    {
        APlayerController* Controller = UGameplayStatics::GetPlayerController(World, 0);
        const ACharacter* Character = UGameplayStatics::GetPlayerCharacter(World, 0);
        if (!Controller || !Character)
            return;
        const FVector At = Character->GetActorLocation();
        LegSeconds -= DeltaSeconds;
        const bool bArrived = Leg == ELeg::Cross && bLinedUp && FVector::Dist2D(At, Beyond) < 80.0;
        if (Leg == ELeg::GoRest && FVector::Dist2D(At, Beyond) < 80.0)
        {
            Leg = ELeg::Rest;
            LegSeconds = Uniform(12.0, 16.0);
        }
        else if (LegSeconds <= 0.0 || bArrived || (Leg == ELeg::Cross && IsInCave(At) != bStartedInCave))
            ChooseLeg(At);
        switch (Leg)
        {
        case ELeg::Rest:
            return;
        case ELeg::Wander:
            // Away from the map, turn home.
            if (FVector::Dist2D(At, IsInCave(At) ? QM::Demo::CaveOrigin : FVector::ZeroVector) > 3000.0)
                Yaw = YawTowards(At, IsInCave(At) ? QM::Demo::CaveOrigin : FVector::ZeroVector);
            break;
        case ELeg::GoRest:
            Yaw = YawTowards(At, Beyond);
            break;
        case ELeg::Cross:
            Yaw = YawTowards(At, bLinedUp ? Beyond : LineUp);
            if (FVector::Dist2D(At, LineUp) < 60.0)
                bLinedUp = true;
            break;
        }
        Controller->SetControlRotation(FRotator(0.0, Yaw, 0.0));
        Controller->AddMovementInput(FRotator(0.0, Yaw, 0.0).Vector());
    }

private:
    enum class ELeg : uint8
    {
        Cross,
        Wander,
        GoRest,
        Rest,
    };

    static bool IsInCave(const FVector& At) { return At.X > 3000.0; }
    static FVector CaveToWorld(const FVector& Local)
    {
        return QM::Demo::CaveOrigin + QM::Demo::CaveRotation.RotateVector(Local);
    }
    static double YawTowards(const FVector& From, const FVector& To)
    {
        return FMath::RadiansToDegrees(std::atan2(To.Y - From.Y, To.X - From.X));
    }

    void ChooseLeg(const FVector& At)
    {
        const double Pick = Uniform(0.0, 1.0);
        bStartedInCave = IsInCave(At);
        bLinedUp = false;
        if (Pick < 0.55)
        {
            // Through the cave's portal from the side the player is on, or through the hall's pair.
            Leg = ELeg::Cross;
            LegSeconds = 20.0;
            if (bStartedInCave && !FindCaveExit(World))
            {
                // The cave's portal is gone: walk home past the hall's portal instead.
                LineUp = FVector(2500.0, -800.0, 0.0);
                Beyond = FVector(0.0, -800.0, 0.0);
            }
            else if (bStartedInCave)
            {
                // In front of the cave's portal, by the cave's own axes.
                LineUp = CaveToWorld(FVector(500.0, Uniform(-60.0, 60.0), 0.0));
                Beyond = CaveToWorld(FVector(-400.0, 0.0, 0.0));
            }
            else if (Chance(0.75))
            {
                LineUp = FVector(600.0, Uniform(-60.0, 60.0), 0.0);
                Beyond = FVector(1400.0, 0.0, 0.0);
            }
            else
            {
                LineUp = FVector(300.0, 400.0 + Uniform(-40.0, 40.0), 0.0);
                Beyond = FVector(900.0, 400.0, 0.0);
                LegSeconds = 5.0;
            }
        }
        else if (Pick < 0.75)
        {
            Leg = ELeg::Wander;
            LegSeconds = Uniform(0.3, 4.0);
            Yaw = Uniform(-180.0, 180.0);
        }
        else if (Chance(0.4))
        {
            Leg = ELeg::Rest;
            LegSeconds = Uniform(0.2, 3.0);
        }
        else if (!bStartedInCave)
        {
            // Away from the cave's portal, long enough for the cave to hide and unload.
            Leg = ELeg::GoRest;
            LegSeconds = 20.0;
            Beyond = FVector(-1000.0 + Uniform(-200.0, 200.0), -800.0 + Uniform(-200.0, 200.0), 0.0);
        }
        else
            ChooseLeg(At);
    }

    UWorld* World;
    ELeg Leg = ELeg::Rest;
    double LegSeconds = 0.0;
    double Yaw = 0.0;
    bool bStartedInCave = false;
    bool bLinedUp = false;
    FVector LineUp;
    FVector Beyond;
};

// What must hold in a world that runs the portal logic, checked after every frame.
class FWorldChecks
{
public:
    FWorldChecks(UWorld* InWorld, std::string InMachine) : World(InWorld), Machine(std::move(InMachine)) {}

    void Frame(float DeltaSeconds)
    {
        RecentFrameSeconds = std::max(RecentFrameSeconds * 0.9, double(DeltaSeconds));
        CheckTravellers();
        CheckLevel();
    }

private:
    // A tracked traveller stands on exactly one of the three channels, the player's joined camera on the
    // player's side, and a traveller that was to be released at the end of a frame is gone the next.
    void CheckTravellers()
    {
        const double Now = World->GetTimeSeconds();
        std::map<FTracking, double> StillClear;
        std::map<FTracking, std::string> NowReleasable;
        ForEachObjectOfClass(
            UQM_PortalActorComponent::StaticClass(),
            [&](UObject* Object)
            {
                auto* Traveller = static_cast<UQM_PortalActorComponent*>(Object);
                AActor* Owner = Traveller->OwnerActor.Get();
                if (!IsValid(Traveller) || Traveller->GetWorld() != World ||
                    Traveller->TrackedPortal.IsNull() || !IsValid(Owner))
                    return;
                CheckChannels(Owner);
                CheckCameraSide(Traveller);
                TArray<AActor*> Portals;
                Owner->GetOverlappingActors(Portals, AQM_PortalActor::StaticClass());
                if (!Portals.IsEmpty())
                    return;
                // One tracking of one portal: a traveller released and tracking again
                // (the same portal, or the next) starts afresh.
                const FTracking Key{Traveller, std::string(*Traveller->TrackedPortal.ToString())};
                const auto Before = ClearSince.find(Key);
                const double Since = Before == ClearSince.end() ? Now : Before->second;
                StillClear[Key] = Since;
                // The traveller decides at its tick from where things stood when the
                // last frame ended: releasable then, it must be gone now.
                const auto Was = Releasable.find(Key);
                EXPECT_TRUE(Was == Releasable.end())
                    << Machine << " t=" << Now << ": " << *Traveller->GetPathName() << " still tracks "
                    << *Traveller->TrackedPortal.ToString()
                    << (IsValid(Traveller->TrackedPortal.Get()) ? "" : " (gone)")
                    << " while clear of every portal since t=" << Since << Describe(Traveller)
                    << "; at the end of the frame before"
                    << (Was == Releasable.end() ? std::string() : Was->second);
                if (IsReleasable(Traveller, Now - Since))
                    NowReleasable[Key] = Describe(Traveller);
            });
        ClearSince = std::move(StillClear);
        Releasable = std::move(NowReleasable);
    }

    // A joined camera shows the side of the character it follows, while the player crosses a pair.
    void CheckCameraSide(const UQM_PortalActorComponent* Traveller) const
    {
        const auto* Player = Cast<UQM_PortalPlayerComponent>(Traveller);
        const UQM_PortalCameraManagerComponent* Camera =
            Player ? Player->PortalCameraComponent.Get() : nullptr;
        const AQM_PortalActor* Tracked = Traveller->TrackedPortal.Get();
        if (!IsValid(Camera) || !Camera->IsComponentTickEnabled() || Camera->bSeparated ||
            !IsValid(Tracked) || !IsValid(Tracked->TargetPortal.Get()))
            return;
        EXPECT_EQ(Camera->AtTargetPortal, Player->AtTargetPortal)
            << Machine << " t=" << World->GetTimeSeconds() << ": the joined camera shows the other side"
            << Describe(Traveller);
    }

    // Where the player and its camera stand, for the failure message.
    static std::string Describe(const UQM_PortalActorComponent* Traveller)
    {
        const auto* Player = Cast<UQM_PortalPlayerComponent>(Traveller);
        const UQM_PortalCameraManagerComponent* Camera =
            Player ? Player->PortalCameraComponent.Get() : nullptr;
        if (!IsValid(Camera))
            return "";
        const auto Text = [](const FVector& V)
        { return "(" + std::to_string(int(V.X)) + ", " + std::to_string(int(V.Y)) + ")"; };
        std::string Out = "; character at " + Text(Player->OwnerActor->GetActorLocation()) + " on side " +
                          std::to_string(Player->AtTargetPortal) + ", camera at " +
                          Text(Camera->GetCameraLocation()) + " on side " +
                          std::to_string(Camera->AtTargetPortal) +
                          (Camera->bSeparated ? ", separated" : ", joined") +
                          (Player->IsComponentTickEnabled() ? "" : ", the player's tick off");
        const AQM_PortalActor* Tracked = Player->TrackedPortal.Get();
        const AQM_PortalActor* Target = IsValid(Tracked) ? Tracked->TargetPortal.Get() : nullptr;
        for (const AQM_PortalActor* Portal : {Tracked, Target})
        {
            if (IsValid(Portal))
                Out += "; " + std::string(*Portal->GetName()) + " at " + Text(Portal->GetActorLocation()) +
                       " facing " + Text(Portal->GetActorForwardVector() * 100.0);
        }
        return Out;
    }

    // Whether the traveller, clear of every portal for ClearFor seconds, is to be released at its next
    // tick: a plain traveller at once, another player's character once its owner is out of the portal,
    // the local player as the player and its camera stand (after a few seconds for the camera).
    static bool IsReleasable(const UQM_PortalActorComponent* Traveller, double ClearFor)
    {
        const auto* Player = Cast<UQM_PortalPlayerComponent>(Traveller);
        if (!Player)
            return true;
        const ACharacter* Character = Player->OwnerCharacter.Get();
        if (Character && Character->GetLocalRole() == ROLE_SimulatedProxy)
        {
            const auto* Net = Character->FindComponentByClass<UQM_PortalNetPlayerComponent>();
            return Net && !Net->bIsInPortal;
        }
        if (ClearFor <= 5.0)
            return false;
        const UQM_PortalCameraManagerComponent* Camera = Player->PortalCameraComponent.Get();
        if (!IsValid(Camera))
            return true; // the local player without its camera could never leave
        const AQM_PortalActor* Tracked = Player->TrackedPortal.Get();
        const AQM_PortalActor* Target = IsValid(Tracked) ? Tracked->TargetPortal.Get() : nullptr;
        const FVector At = Traveller->OwnerActor->GetActorLocation();
        const FVector CameraAt = Camera->GetCameraLocation();
        const FVector SphereAt =
            Camera->CameraSphere ? Camera->CameraSphere->GetComponentLocation() : CameraAt;
        const auto Near = [](const AQM_PortalActor* Portal, const FVector& Location)
        {
            return IsValid(Portal) &&
                   FVector::Dist(Location, Portal->GetActorLocation()) < Portal->MaxCaptureUpdateDistance;
        };
        // The camera sphere's overlaps count as the player's own: no release while it touches a portal.
        TArray<AActor*> SeenByCamera;
        if (Camera->CameraSphere)
            Camera->CameraSphere->GetOverlappingActors(SeenByCamera, AQM_PortalActor::StaticClass());
        if (!SeenByCamera.IsEmpty())
            return false;
        // Away from the pair with its camera (or the pair gone), it is released whatever the sides.
        if (!Near(Tracked, At) && !Near(Target, At) && !Near(Tracked, CameraAt) && !Near(Target, CameraAt))
            return true;
        // Otherwise it leaves once it and its camera stand clear in front of the portal it is by.
        const AQM_PortalActor* By = Near(Tracked, At) ? Tracked : Near(Target, At) ? Target : nullptr;
        // A separated camera is placed again at its own tick, before the player's leave test, so where it
        // stands now does not tell.
        if (Player->AtTargetPortal != Camera->AtTargetPortal || Camera->bSeparated || !By)
            return false;
        const auto InFront = [](const AQM_PortalActor* Portal, const FVector& Location)
        { return ((Location - Portal->GetActorLocation()) | Portal->GetActorForwardVector()) >= 0.0; };
        // A camera behind the plane of the portal on its own side passes through it at its next update
        // (the two portals of a pair may stand within reach of each other).
        const AQM_PortalActor* CameraSide = Camera->AtTargetPortal ? Target : Tracked;
        if (Near(CameraSide, SphereAt) && !InFront(CameraSide, SphereAt))
            return false;
        return InFront(By, At) && InFront(By, SphereAt) && Near(By, SphereAt) &&
               FVector::Dist(At, CameraAt) <= Player->MaxCameraToPlayerRange;
    }

    void CheckChannels(const AActor* Owner)
    {
        TArray<UPrimitiveComponent*> Primitives;
        Owner->GetComponents(Primitives, true);
        for (const UPrimitiveComponent* Primitive : Primitives)
        {
            const FLightingChannels& C = Primitive->LightingChannels;
            EXPECT_EQ(int(C.bChannel0) + int(C.bChannel1) + int(C.bChannel2), 1)
                << Machine << " t=" << World->GetTimeSeconds() << ": " << *Primitive->GetPathName()
                << " of a tracked traveller is not on exactly one lighting channel";
        }
    }

    // The player wants the cave while near one of its portals or inside its bounds (position or camera).
    bool IsWanted(const AQM_PortalLevelStreamManager* Manager) const
    {
        const ACharacter* Character = UGameplayStatics::GetPlayerCharacter(World, 0);
        if (!Character)
            return false;
        const FVector At = Character->GetActorLocation();
        const FBoxSphereBounds& Bounds = Manager->LevelBounds;
        const auto Inside = [&](const FVector& P)
        {
            const FVector Low = Bounds.Origin - Bounds.BoxExtent;
            const FVector High = Bounds.Origin + Bounds.BoxExtent;
            return Bounds.SphereRadius > 0.0 && P.X >= Low.X && P.Y >= Low.Y && P.Z >= Low.Z &&
                   P.X <= High.X && P.Y <= High.Y && P.Z <= High.Z;
        };
        const APlayerCameraManager* Camera = UGameplayStatics::GetPlayerCameraManager(World, 0);
        if (Inside(At) || (Camera && Inside(Camera->GetCameraLocation())))
            return true;
        for (const FQM_PortalPairs& Pair : Manager->PortalPairs)
        {
            for (const AQM_PortalActor* Portal : {Pair.Entrance.Get(), Pair.Exit.Get()})
            {
                if (IsValid(Portal) &&
                    FVector::Dist(Portal->GetActorLocation(), At) < Portal->MaxCaptureUpdateDistance)
                    return true;
            }
        }
        return false;
    }

    // The cave is hidden no sooner than the hub's hidden delay after the player last wanted it, unloaded
    // no sooner than the unload delay after that, never hidden while it has long been wanted, and, when
    // it was shown while wanted and is then left alone for long, hidden and unloaded in the end.
    void CheckLevel()
    {
        const AQM_PortalHub* Hub = AQM_PortalHub::GetPortalHub(World);
        const auto* Manager = FindPlaced<AQM_PortalLevelStreamManager>(World, "CaveManager");
        if (!Hub || !Manager)
            return;
        const double Now = World->GetTimeSeconds();
        const double Slack = Hub->MaxTickDelaySeconds + 2.0 * RecentFrameSeconds + 0.05;
        const bool bWanted = IsWanted(Manager);
        if (bWanted)
        {
            if (WantedSince < 0.0)
                WantedSince = Now;
            LastWanted = Now;
        }
        else
            WantedSince = -1.0;

        const ULevelStreaming* Cave = FindCave(World);
        const ELevelStreamingState State =
            Cave ? Cave->GetLevelStreamingState() : ELevelStreamingState::Removed;
        const bool bVisible = State == ELevelStreamingState::LoadedVisible;
        const bool bGone = State == ELevelStreamingState::Unloaded || State == ELevelStreamingState::Removed;
        const std::string At = Machine + " t=" + std::to_string(Now) + ": ";
        if (bVisible && !bWasVisible)
            ShownAt = Now;
        if (bWasVisible && !bVisible)
        {
            HiddenAt = Now;
            // The hide was asked for at a manager update up to one long frame before it is seen here.
            HiddenLag = 2.0 * RecentFrameSeconds;
            EXPECT_GE(Now, LastSampledWanted + Hub->LevelHiddenDelaySeconds - Slack)
                << At << "the cave was hidden sooner than the hub's hidden delay after it was last wanted";
            EXPECT_FALSE(WantedSince >= 0.0 && Now - WantedSince > Slack)
                << At << "the cave was hidden while the player has wanted it for " << Now - WantedSince
                << " s";
        }
        if (bGone && !bWasGone && HiddenAt >= 0.0)
        {
            EXPECT_GE(Now, HiddenAt - HiddenLag + Hub->LevelUnloadDelaySeconds - Slack)
                << At << "the cave was unloaded sooner than the hub's unload delay after it was hidden";
        }
        // Wanted long enough for the manager to have seen it at one of its updates.
        if (WantedSince >= 0.0 && Now - WantedSince > Hub->MaxTickDelaySeconds + 2.0 * RecentFrameSeconds)
            LastSampledWanted = Now;
        // Shown while it was wanted, then left alone: hidden and unloaded on the hub's delays.
        const double LeftFor = Now - LastWanted;
        if (ShownAt >= 0.0 && ShownAt + Slack < LastSampledWanted && LeftFor > 0.0 && !bWanted &&
            bWasLoadedSinceWanted)
        {
            const double Limit =
                Hub->LevelHiddenDelaySeconds + Hub->LevelUnloadDelaySeconds + 4.0 * Slack + 1.0;
            EXPECT_FALSE(LeftFor > Limit && !bGone)
                << At << "the cave is still loaded " << LeftFor << " s after the player last wanted it";
        }
        bWasLoadedSinceWanted = (bWasLoadedSinceWanted || bWanted) && !bGone;
        bWasVisible = bVisible;
        bWasGone = bGone;
    }

    UWorld* World;
    std::string Machine;
    // By traveller and tracked portal.
    using FTracking = std::pair<const UQM_PortalActorComponent*, std::string>;
    std::map<FTracking, double> ClearSince;
    std::map<FTracking, std::string> Releasable; // with where things stood
    double RecentFrameSeconds = 0.0;
    double WantedSince = -1.0;
    double LastWanted = -1000.0;
    double LastSampledWanted = -1000.0;
    double ShownAt = -1.0;
    double HiddenAt = -1.0;
    double HiddenLag = 0.0;
    bool bWasVisible = false;
    bool bWasGone = true;
    bool bWasLoadedSinceWanted = false;
};

// The hall's portals and crates in the walking world: crates pushed at random speeds, portals and
// crates destroyed at random moments, portals placed again a little later.
class FHallChaos
{
public:
    explicit FHallChaos(UWorld* InWorld)
        : World(InWorld), PortalA(FindPlaced<AQM_PortalActor>(InWorld, "HallPortalA")),
          PortalB(FindPlaced<AQM_PortalActor>(InWorld, "HallPortalB"))
    {
    }

    /** No crate alive and both hall portals in place. */
    bool IsQuiet() const
    {
        for (const TWeakObjectPtr<AActor>& Crate : Crates())
        {
            if (Crate.IsValid())
                return false;
        }
        return IsValid(PortalA.Get()) && IsValid(PortalB.Get());
    }

    void Frame(float DeltaSeconds, bool bQuiet)
    {
        std::erase_if(Crates(), [](const TWeakObjectPtr<AActor>& Crate) { return !Crate.IsValid(); });
        for (const TWeakObjectPtr<AActor>& Crate : Crates())
        {
            // Crates fly on once through; take them away far from the hall.
            if (Crate->GetActorLocation().Size() > 4000.0)
                Crate->Destroy();
        }
        if (!bQuiet && Crates().size() < 6 && Chance(DeltaSeconds * 0.8))
            PushCrate();
        // Resting clears the hall of crates sooner, so that the game becomes quiet.
        if (Chance(DeltaSeconds * (bQuiet ? 2.0 : 0.15)))
            DestroyRandomCrate();
        if (!bQuiet && Chance(DeltaSeconds * 0.03))
        {
            if (AQM_PortalActor* Portal = (Chance(0.5) ? PortalA : PortalB).Get(); IsValid(Portal))
                Portal->Destroy();
        }
        ReplacePortals(DeltaSeconds);
        if (bRespawns && !bQuiet && Chance(DeltaSeconds * 0.01))
            Respawn();
    }

    /** The player's character is now and then destroyed and replaced by a new one (standalone). */
    bool bRespawns = false;

private:
    void Respawn()
    {
        APlayerController* Controller = UGameplayStatics::GetPlayerController(World, 0);
        AGameModeBase* Mode = AGameModeBase::Find(World);
        APawn* Old = Controller ? Controller->GetPawn() : nullptr;
        if (!Old || !Mode)
            return;
        Controller->UnPossess();
        Old->Destroy();
        Mode->RestartPlayer(Controller);
    }

    void PushCrate()
    {
        AActor* Crate = World->SpawnActor(AActor::StaticClass(), nullptr, FActorSpawnParameters());
        auto* Body = Cast<UBoxComponent>(
            Crate->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
        Body->SetBoxExtent(FVector(20.0, 20.0, 20.0), false);
        Body->SetCollisionProfileName(FName("PhysicsActor"), false);
        Crate->SetActorLocation(FVector(200.0, 400.0 + Uniform(-80.0, 80.0), 100.0 + Uniform(-40.0, 40.0)));
        Crate->AddComponentByClass(SoakTravellerClass(), false, FTransform::Identity, false);
        Body->SetSimulatePhysics(true);
        Body->SetPhysicsLinearVelocity(FVector(Uniform(20.0, 2500.0), Uniform(-30.0, 30.0), 0.0));
        Crates().push_back(Crate);
    }

    // A destroyed hall portal comes back as a new pair a few seconds later, its partner replaced too.
    void ReplacePortals(float DeltaSeconds)
    {
        AQM_PortalActor* A = PortalA.Get();
        AQM_PortalActor* B = PortalB.Get();
        if (IsValid(A) && IsValid(B))
        {
            MissingSeconds = 0.0;
            return;
        }
        MissingSeconds += DeltaSeconds;
        if (MissingSeconds < 2.0)
            return;
        for (AQM_PortalActor* Left : {A, B})
        {
            if (IsValid(Left))
                Left->Destroy();
        }
        A = Place("HallPortalA", FVector(600.0, 400.0, 100.0), 180.0);
        B = Place("HallPortalB", FVector(-600.0, 400.0, 100.0), 90.0);
        A->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(B);
        B->TargetPortal = TSoftObjectPtr<AQM_PortalActor>(A);
        A->FinishSpawning(A->GetActorTransform());
        B->FinishSpawning(B->GetActorTransform());
        PortalA = A;
        PortalB = B;
        MissingSeconds = 0.0;
    }

    AQM_PortalActor* Place(const char* Name, const FVector& Location, double Yaw)
    {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        Params.bDeferConstruction = true;
        const FTransform Transform(FRotator(0.0, Yaw, 0.0), Location);
        return World->SpawnActor<AQM_PortalActor>(AQM_PortalActor::StaticClass(), Transform, Params);
    }

    UWorld* World;
    TWeakObjectPtr<AQM_PortalActor> PortalA;
    TWeakObjectPtr<AQM_PortalActor> PortalB;
    double MissingSeconds = 0.0;
};

// Binds the listener to the cave's streaming events once the manager has bound its own.
void ListenToCave(UWorld* World, USoakStreamingListener* Listener)
{
    ULevelStreaming* Cave = FindCave(World);
    if (!Cave || Listener->Cave.Get() == Cave || !Cave->OnLevelShown.IsBound())
        return;
    Listener->Cave = Cave;
    for (FMulticastScriptDelegate* Event :
         {&Cave->OnLevelShown, &Cave->OnLevelHidden, &Cave->OnLevelLoaded, &Cave->OnLevelUnloaded})
        Event->AddUnique(Listener, FName("OnCaveEvent"));
}

// Live objects counted whenever the game is quiet (the cave unloaded, no crate, the hall whole):
// the count must level off rather than grow with every visit.
class FObjectCounts
{
public:
    void Quiet(double Time) { Counts.push_back({Time, GetNumLiveObjects()}); }

    void Check(const std::string& Machine) const
    {
        if (Counts.size() < 4)
            return;
        const size_t Half = Counts.size() / 2;
        int32 FirstHalfMax = 0;
        for (size_t Index = 0; Index < Half; ++Index)
            FirstHalfMax = std::max(FirstHalfMax, Counts[Index].second);
        const auto Most = std::max_element(Counts.begin() + Half, Counts.end(),
                                           [](const auto& A, const auto& B) { return A.second < B.second; });
        EXPECT_LE(Most->second, FirstHalfMax)
            << Machine << ": " << Most->second << " live objects at t=" << Most->first
            << " when the game was quiet, against at most " << FirstHalfMax
            << " in the first half of the run";
    }

    size_t Num() const { return Counts.size(); }

private:
    std::vector<std::pair<double, int32>> Counts;
};

enum class ESoakGame : uint8
{
    Standalone,
    ListenServer,
    DedicatedServer,
};

struct FSoakCase
{
    const char* Name;
    ESoakGame Game;
};

void PrintTo(const FSoakCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SoakScenarioTest : public testing::TestWithParam<FSoakCase>
{
};

TEST_P(SoakScenarioTest, TheDemoMapHoldsUpUnderRandomPlay)
{
    const uint64 Seed = EnvNumber("QM_SOAK_SEED", 20261231);
    const uint64 Frames = EnvNumber("QM_SOAK_FRAMES", 6000);
    Random().seed(Seed + static_cast<uint64>(GetParam().Game));
    SCOPED_TRACE("QM_SOAK_SEED=" + std::to_string(Seed) + " (" + GetParam().Name + ")");
    QM::Demo::RegisterCaveLevel();

    std::unique_ptr<FNetGame> Game;
    UWorld* Standalone = nullptr;
    UWorld* Walking = nullptr;
    std::vector<FWorldChecks> Checks;
    if (GetParam().Game == ESoakGame::Standalone)
    {
        Standalone = UWorld::CreateWorld(EWorldType::Game, FName(QM::Demo::MapName));
        QM::Demo::BuildHall(Standalone);
        UGameplayStatics::CreatePlayer(Standalone, 0, true);
        Standalone->BeginPlay();
        Walking = Standalone;
        Checks.emplace_back(Standalone, "standalone");
    }
    else
    {
        Game = std::make_unique<FNetGame>([](UWorld* World) { QM::Demo::BuildHall(World); },
                                          FName(QM::Demo::MapName));
        if (GetParam().Game == ESoakGame::ListenServer)
            Game->StartListenServer();
        else
            Game->StartDedicatedServer();
        Walking = Game->AddClient();
        Checks.emplace_back(Walking, "Client 0");
    }

    auto* Listener = NewObject<USoakStreamingListener>(GetTransientPackage());
    Listener->AddToRoot();
    Crates().clear();
    FWalker Walker(Walking);
    FHallChaos Hall(Walking);
    Hall.bRespawns = Standalone != nullptr;
    FObjectCounts Counts;
    const uint64 JoinBefore = Frames / 4;
    double LastQuiet = -1000.0;
    for (uint64 Frame = 0; Frame < Frames && !HasFailure(); ++Frame)
    {
        const float DeltaSeconds = RandomFrameSeconds();
        Walker.Frame(DeltaSeconds);
        Hall.Frame(DeltaSeconds, Walker.IsResting());
        if (Game && Frame < JoinBefore && Game->GetNumClients() < 3 && Chance(0.002))
        {
            UWorld* Joined = Game->AddClient();
            Checks.emplace_back(Joined, std::string(*Game->GetMachineName(Joined)));
        }
        if (Game)
            Game->Tick(DeltaSeconds);
        else
            Standalone->Tick(DeltaSeconds);
        // Collect everything nothing reaches, every frame.
        CollectGarbage();
        ListenToCave(Walking, Listener);
        for (FWorldChecks& Check : Checks)
            Check.Frame(DeltaSeconds);

        const ULevelStreaming* Cave = FindCave(Walking);
        const bool bCaveGone = !Cave || Cave->GetLevelStreamingState() == ELevelStreamingState::Unloaded;
        const double Now = Walking->GetTimeSeconds();
        if (std::getenv("QM_SOAK_DEBUG") && Frame % 50 == 0)
        {
            const ACharacter* C = UGameplayStatics::GetPlayerCharacter(Walking, 0);
            const FVector P = C ? C->GetActorLocation() : FVector(-1, -1, -1);
            std::printf("t=%.1f gone=%d quiet=%d rest=%d crates=%zu char=%p at %.0f %.0f %.0f leg %d %.1f\n",
                        Now, bCaveGone, Hall.IsQuiet(), Walker.IsResting(), Crates().size(), (void*)C, P.X,
                        P.Y, P.Z, Walker.DebugLeg(), Walker.DebugLegSeconds());
        }
        if (Frame >= JoinBefore && bCaveGone && Hall.IsQuiet() && Walker.IsResting() && Now - LastQuiet > 5.0)
        {
            LastQuiet = Now;
            Counts.Quiet(Now);
        }
    }
    Counts.Check(GetParam().Name);
    // The run must have reached quiet moments to compare, or the count check proved nothing.
    if (Frames >= 6000 && !HasFailure())
    {
        EXPECT_GE(Counts.Num(), 4u) << "the walk never left the cave alone long enough to compare counts";
    }

    Crates().clear();
    Listener->RemoveFromRoot();
    Game.reset();
    if (Standalone)
        Standalone->DestroyWorld();
}

INSTANTIATE_TEST_SUITE_P(Games, SoakScenarioTest,
                         testing::Values(FSoakCase{"standalone", ESoakGame::Standalone},
                                         FSoakCase{"listen server", ESoakGame::ListenServer},
                                         FSoakCase{"dedicated server", ESoakGame::DedicatedServer}),
                         [](const testing::TestParamInfo<FSoakCase>& Info)
                         {
                             std::string Name = Info.param.Name;
                             std::erase(Name, ' ');
                             return Name;
                         });
} // namespace
