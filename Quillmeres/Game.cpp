/*
 * Runs the demo hall alone or on networked machines, walks one player through the cave portal and
 * back by script, and judges from events whether each step of that road happened. Content classes
 * made here forward their delegates through one global pointer to the game object, which also
 * polls the worlds after each frame and marks steps done or wrong. The machines must be named
 * before the steps are required, and the pointer must be set while worlds run and cleared before
 * they are torn down. The exit code tells whether the road was completed in time.
 */
#include "Game.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/BoxComponent.h"
#include "Components/LightComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/SkeletalMeshComponent.h"
#include "DemoMap.h"
#include "Engine/LevelStreamingDynamic.h"
#include "Engine/TextureRenderTarget2D.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Level.h"
#include "NetGame.h"
#include "QM_PortalActor.h"
#include "QM_PortalActorComponent.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalHub.h"
#include "QM_PortalLevelStreamManager.h"
#include "QM_PortalNetPlayerComponent.h"
#include "QM_PortalPlayerComponent.h"
#include "RegistrationReport.h"
#include "World.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The game runs on a fixed step: this one value drives each tick, the number of frames to run and
// the reach allowed after a crossing.
constexpr float FrameSeconds = 1.0f / 60.0f;
// A client steps 2 units past the plane along its turned velocity when it crosses, so that the server
// finds it clear of the portal; places of arrival are compared with this much slack.
constexpr double ArrivalSlack = 5.0;
// What the pair transform carries is compared to this precision.
constexpr double CarriedTolerance = 1e-2;

// The steps of the road, by the machine where each belongs.
namespace Step
{
// These strings serve both as the keys of the steps and as the text of the final report. Keys are
// compared by address, so callers must pass these constants and not a literal of the same wording.
const char* const ClientLoadLevel = "ClientLoadLevel received after the server's ServerLoadLevel";
const char* const Created = "level instance created";
const char* const Loaded = "level loaded";
const char* const Shown = "level shown";
const char* const Lit = "every primitive and light of the level on the manager's UseChannel";
const char* const Paired = "pair made by the hub, the entrance on ResetChannel and the exit on UseChannel";
const char* const Captured = "capture of the faced entrance into its render target";
const char* const Entered =
    "entered: character and twin on the pair's channels, tracking, pre-teleport delegate";
const char* const Crossed =
    "crossed: moved through the pair, velocity and control rotation turned, activation "
    "delegate";
const char* const CameraThrough = "camera through the pair";
const char* const Left = "left: tracking ended, post-teleport delegate";
const char* const Hidden = "level hidden after LevelHiddenDelaySeconds";
const char* const Unloaded = "level unloaded after LevelUnloadDelaySeconds more";

const char* const ServerLoadLevel = "ServerLoadLevel received";
const char* const ServerCopyLoaded = "its own copy of the level loaded";
const char* const MovementRelaxed = "SetServerClientMovement(true) received, movement checks relaxed";
const char* const InPortal = "SetServerInPortal(true) received, component in the portal state";
const char* const ActivatePortal = "ActivatePortal received";
const char* const AtArrival = "character standing at the client's place of arrival, not sent back";
const char* const MovementRestored = "SetServerClientMovement(false) received, movement checks restored";
const char* const PortalCleared = "SetServerInPortal(false) received, portal state cleared";
const char* const MadeRelevant = "SetServerNetRelevance(true) received, walking character always relevant";
const char* const RelevanceRestored = "SetServerNetRelevance(false) received, relevance restored";
const char* const ServerUnloaded = "level unloaded at the client's request";

const char* const MActivatePortal = "M_ActivatePortal received for every crossing it saw";
const char* const SeesWalker = "walking character seen while it is near a portal";
} // namespace Step

/** The steps that must happen, in road order, each with the machine where it belongs. */
class FRoadSteps
{
public:
    // A new step starts neither done nor wrong. Steps are kept in the order they are required,
    // which is also the order of the report.
    void Require(const FString& Machine, const char* Name) { Steps.push_back({Machine, Name, false, false}); }
    /** Records that Name happened on Machine (or, with false, that it has not yet); nothing when it is not
     *  required there or went wrong once. */
    void Mark(const FString& Machine, const char* Name, bool bDone = true)
    {
        for (FStep& Step : Steps)
        {
            // The test of bWrong makes a wrong step final: a later good event cannot turn it back
            // to done, while a step that is only late can still be marked either way.
            if (Step.Name == Name && Step.Machine.Equals(Machine) && !Step.bWrong)
                Step.bDone = bDone;
        }
    }
    /** Records that Name happened wrongly on Machine: it counts as missing, whatever happens later. */
    void MarkWrong(const FString& Machine, const char* Name)
    {
        for (FStep& Step : Steps)
        {
            // The comma joins both assignments into the one statement that the if governs.
            // Clearing bDone as well makes the step count as missing even when it had been done
            // before.
            if (Step.Name == Name && Step.Machine.Equals(Machine))
                Step.bWrong = true, Step.bDone = false;
        }
    }
    bool IsDone(const FString& Machine, const char* Name) const
    {
        for (const FStep& Step : Steps)
        {
            if (Step.Name == Name && Step.Machine.Equals(Machine))
                return Step.bDone;
        }
        // A step that is not required on this machine reads as not done, so an order check that
        // asks for it fails.
        return false;
    }
    bool IsComplete() const
    {
        // An empty list would count as complete and end the run before its first frame, so the
        // steps have to be required before the game loop starts.
        for (const FStep& Step : Steps)
        {
            if (!Step.bDone)
                return false;
        }
        return true;
    }
    void PrintMissing() const
    {
        std::fprintf(stderr, "quillmeres: the road did not complete\n");
        for (const FStep& Step : Steps)
        {
            if (!Step.bDone)
                std::fprintf(stderr, "quillmeres: missing on %s: %s%s\n", *Step.Machine, Step.Name,
                             Step.bWrong ? " (it went wrong: see the trace)" : "");
        }
    }

private:
    // One required step. After MarkWrong, bWrong stays true and bDone stays false.
    struct FStep
    {
        FString Machine;
        // The pointer itself is the key, so it has to be one of the Step constants, which last as
        // long as the program.
        const char* Name;
        bool bDone;
        bool bWrong;
    };
    std::vector<FStep> Steps;
};

/** The lighting channel of Flags, or -1 when it is not on exactly one. */
int32 ChannelOf(const FLightingChannels& Flags)
{
    // Counts the channels that are on. Channel 2 alone gives 2; channels 0 and 1 together give a
    // count of 2 and so -1, as does no channel at all.
    const int32 Count = int32(Flags.bChannel0) + int32(Flags.bChannel1) + int32(Flags.bChannel2);
    if (Count != 1)
        return -1;
    return Flags.bChannel0 ? 0 : (Flags.bChannel1 ? 1 : 2);
}

FString ChannelText(int32 Channel)
{
    return Channel < 0 ? FString("no single channel") : FString::Printf("lighting channel %d", Channel);
}

FString VectorText(const FVector& V)
{
    // Rounded first, so that a component a hair below zero prints as 0 rather than -0.
    return FString::Printf("(%.0f, %.0f, %.0f)", std::round(V.X) + 0.0, std::round(V.Y) + 0.0,
                           std::round(V.Z) + 0.0);
}

template <typename Signature, int32 Index>
auto ParamOf(const void* Params)
{
    // The cast is unchecked: Signature must be the one the block was made with, or the value is
    // read from the wrong layout. Returning by auto gives the caller a copy.
    return std::get<Index>(*static_cast<const TParamBlock<Signature>*>(Params));
}

/** The walking character's state at its last ordinary move, which a crossing carries through the pair. */
struct FMoveRecord
{
    // False until the first move is recorded; a crossing before that has nothing to be compared
    // with and is judged wrong.
    bool bSet = false;
    FVector Location = FVector::ZeroVector;
    FVector Velocity = FVector::ZeroVector;
    FRotator ControlRotation = FRotator::ZeroRotator;
};

/** The running game as its events report it: each machine's world, and the steps of the road as the
 *  content's delegates, the streaming events, the received remote calls and the worlds' state show. */
class FRoadGame
{
public:
    void Log(const UWorld* World, const FString& Text) const
    {
        // A world without a name prints as "?" and a null world as time 0, so reporting works at
        // any moment.
        const auto Found = Machines.find(World);
        std::printf("[%-9s] t=%7.3f %s\n", Found == Machines.end() ? "?" : *Found->second,
                    World ? World->GetTimeSeconds() : 0.0, *Text);
        // Flushed line by line, so that the trace keeps its place relative to what goes to stderr.
        std::fflush(stdout);
    }
    FString MachineOf(const UWorld* World) const
    {
        const auto Found = Machines.find(World);
        return Found == Machines.end() ? FString("?") : Found->second;
    }

    // Has to run before RequireSteps, which stores each step under the machine's name as it is at
    // that time.
    void AddMachine(UWorld* World, const FString& Name) { Machines[World] = Name; }

    /** Every step of the road on every machine where it belongs; call once the machines exist. */
    void RequireSteps()
    {
        // The walker's machine gets the twelve steps of the road itself. With a network, the
        // server gets its half of the conversation and each client what it should see of the
        // walker.
        const FString W = MachineOf(Walker);
        // Alone there is no server to answer, so waiting for ClientLoadLevel would keep the road
        // from completing.
        if (Net)
            Steps.Require(W, Step::ClientLoadLevel);
        for (const char* Name :
             {Step::Created, Step::Loaded, Step::Shown, Step::Lit, Step::Paired, Step::Captured,
              Step::Entered, Step::Crossed, Step::CameraThrough, Step::Left, Step::Hidden, Step::Unloaded})
            Steps.Require(W, Name);
        if (!Net)
            return;
        const FString S = MachineOf(Server);
        for (const char* Name :
             {Step::ServerLoadLevel, Step::ServerCopyLoaded, Step::MovementRelaxed, Step::InPortal,
              Step::ActivatePortal, Step::AtArrival, Step::MovementRestored, Step::PortalCleared,
              Step::MadeRelevant, Step::RelevanceRestored})
            Steps.Require(S, Name);
        // Whether the server unloads its copy is a setting of the hub, so the step is required
        // only when the server's own hub has it on.
        const AQM_PortalHub* ServerHub = AQM_PortalHub::GetPortalHub(Server);
        if (ServerHub && ServerHub->bExperimentalUnloadLevelOnServer)
            Steps.Require(S, Step::ServerUnloaded);
        for (int32 Index = 0; Index < Net->GetNumClients(); ++Index)
        {
            const FString C = MachineOf(Net->GetClientWorld(Index));
            Steps.Require(C, Step::MActivatePortal);
            // The walker cannot be asked to see itself as another player. With a single client,
            // this step is therefore not required anywhere.
            if (Net->GetClientWorld(Index) != Walker)
                Steps.Require(C, Step::SeesWalker);
        }
    }

    bool IsComplete() const { return Steps.IsComplete(); }
    int32 Finish() const
    {
        // Gives the process result: 0 when every required step is done, otherwise 1 after listing
        // the missing ones. It reads only the steps, because the worlds are gone by then.
        if (!Steps.IsComplete())
        {
            Steps.PrintMissing();
            return 1;
        }
        std::printf("road complete\n");
        return 0;
    }

    // --- The traveller's delegates on the player component ---------------------------------------

    void OnPlayerEnters(UQM_PortalPlayerComponent* Player)
    {
        const AQM_PortalActor* Tracked = Player->TrackedPortal.Get();
        const AQM_PortalActor* Target = Tracked ? Tracked->TargetPortal.Get() : nullptr;
        // Asks for one channel shared by the whole character, so that a single part left behind
        // shows up as no single channel.
        const int32 Character = CharacterChannel(Player);
        const int32 Twin = Player->PortalTwin ? ChannelOf(Player->PortalTwin->LightingChannels) : -1;
        Log(Player->GetWorld(), "player of " + UObject::GetNameSafe(Player->GetOwner()) + " enters " +
                                    UObject::GetNameSafe(Tracked) + ", tracking it: character on " +
                                    ChannelText(Character) + ", twin on " + ChannelText(Twin));
        if (!IsWalker(Player))
            return;
        // The character belongs to the side it stands on and the twin to the far side. At
        // CaveEntrance that means channel 0 for the character and channel 1 for the twin. This
        // runs at each entry, so a bad second entry spoils a good first one.
        if (Tracked && Target && Character == int32(Tracked->PortalChannel) &&
            Twin == int32(Target->PortalChannel))
            Steps.Mark(MachineOf(Walker), Step::Entered);
        else
            Steps.MarkWrong(MachineOf(Walker), Step::Entered);
    }

    void OnPlayerCrosses(UQM_PortalPlayerComponent* Player, bool bAtTarget, const FVector& NewLocation)
    {
        AQM_PortalActor* Tracked = Player->TrackedPortal.Get();
        AQM_PortalActor* Target = Tracked ? Tracked->TargetPortal.Get() : nullptr;
        // The portal on the side the character left, and the one it came out of.
        AQM_PortalActor* From = bAtTarget ? Tracked : Target;
        AQM_PortalActor* To = bAtTarget ? Target : Tracked;
        const ACharacter* Character = Player->OwnerCharacter;
        const FVector Velocity =
            Player->MovementComponent ? Player->MovementComponent->Velocity : FVector::ZeroVector;
        Log(Player->GetWorld(), "player of " + UObject::GetNameSafe(Character) + " crosses from " +
                                    UObject::GetNameSafe(From) + " to " + UObject::GetNameSafe(To) + ": at " +
                                    VectorText(NewLocation) + ", velocity " + VectorText(Velocity));
        if (!IsWalker(Player) || !From || !To || !Character)
            return;
        const AController* Controller = Character->GetController();
        FString Fault;
        // Recomputes the crossing from the last ordinary move and keeps the first mismatch only.
        // Someone walking along +X into CaveEntrance should come out along +Y, so a control yaw of
        // 0 should become 90. The place gets the wider ArrivalSlack because of the client's extra
        // step; velocity and rotation get the tight tolerance. A null controller is a fault too,
        // so the code after this chain can use it.
        if (!Before.bSet)
            Fault = "no move before the crossing";
        else if (FVector::Dist(Character->GetActorLocation(), NewLocation) > CarriedTolerance)
            Fault = "the character is not at the reported place";
        else if (FVector::Dist(NewLocation, Player->TransformLocationThroughPortal(From, Before.Location)) >
                 ArrivalSlack)
            Fault = "the place of arrival is not the image of " + VectorText(Before.Location) +
                    " through the pair";
        else if (!Velocity.Equals(Player->TransformVectorThroughPortal(From, Before.Velocity),
                                  CarriedTolerance))
            Fault = "the velocity " + VectorText(Before.Velocity) + " was not turned through the pair";
        else if (!Controller ||
                 !Controller->GetControlRotation().Equals(
                     Player->TransformRotationThroughPortal(From, Before.ControlRotation), CarriedTolerance))
            Fault = "the control rotation was not turned through the pair";
        if (!Fault.IsEmpty())
        {
            Log(Walker, "the crossing is wrong: " + Fault);
            Steps.MarkWrong(MachineOf(Walker), Step::Crossed);
            return;
        }
        // Yaws are normalized for printing, so 270 appears as -90.
        Log(Walker,
            FString::Printf("velocity turned from %s, control rotation yaw %.0f -> %.0f",
                            *VectorText(Before.Velocity), FRotator::NormalizeAxis(Before.ControlRotation.Yaw),
                            FRotator::NormalizeAxis(Controller->GetControlRotation().Yaw)));
        Steps.Mark(MachineOf(Walker), Step::Crossed);
        if (!Net)
            return;
        // Who sees the character now must hear of the crossing; the server must keep it where it arrived.
        for (int32 Index = 0; Index < Net->GetNumClients(); ++Index)
        {
            // A client without a copy of the character at this moment is not counted, so it is not
            // expected to receive this crossing.
            if (Net->GetClientActor(Index, ServerWalker()))
                ++ExpectedActivations[Index];
        }
        PendingArrival = NewLocation;
        // With 100 frames finished, a crossing falls in frame 101 and this stores 101. FrameEnd
        // then counts 101 and WatchArrival still waits; at 102 it checks. The server thus gets one
        // more frame, and a later crossing replaces one still waiting.
        PendingArrivalFrame = Frame + 1; // the frame running now; FrameEnd counts it when it ends
    }

    void OnPlayerLeaves(UQM_PortalPlayerComponent* Player)
    {
        Log(Player->GetWorld(),
            "player of " + UObject::GetNameSafe(Player->GetOwner()) + " leaves the portal");
        // Leaving counts only once the component has let go of its portal; a callback that comes
        // while one is still tracked is logged but not marked.
        if (IsWalker(Player) && Player->TrackedPortal.IsNull())
            Steps.Mark(MachineOf(Walker), Step::Left);
    }

    // --- The camera component's delegates --------------------------------------------------------

    void OnCameraPasses(UQM_PortalCameraManagerComponent* Camera, bool bAtTarget, const FVector& NewLocation)
    {
        const UQM_PortalPlayerComponent* Player = Camera->PlayerComponent.Get();
        const AQM_PortalActor* Tracked = Player ? Player->TrackedPortal.Get() : nullptr;
        const AQM_PortalActor* Side = bAtTarget && Tracked ? Tracked->TargetPortal.Get() : Tracked;
        Log(Camera->GetWorld(), "camera passes through to " + UObject::GetNameSafe(Side) + "'s side, at " +
                                    VectorText(NewLocation));
        // The camera has to be on the same side of the pair as the player. A camera still on the
        // other side is not an error, as it may follow later, so nothing is marked wrong.
        if (Camera->GetWorld() == Walker && Tracked && Player->AtTargetPortal == Camera->AtTargetPortal)
            Steps.Mark(MachineOf(Walker), Step::CameraThrough);
    }

    // Only traced: no step depends on whether the camera separates from the player.
    void OnCameraSeparated(UQM_PortalCameraManagerComponent* Camera, bool bSeparated)
    {
        Log(Camera->GetWorld(), bSeparated ? "camera separated: it stays on the side the player left"
                                           : "camera joined to the player");
    }

    // --- The level instance's streaming events ---------------------------------------------------

    enum class ELevelEvent : uint8
    {
        Loaded,
        Shown,
        Hidden,
        Unloaded,
    };

    // Called by the manager's content functions, while the world is ticking. The times it compares
    // with were noted by WatchLevel at the end of earlier frames.
    void OnLevelEvent(AQM_PortalLevelStreamManager* Manager, ELevelEvent Event)
    {
        UWorld* World = Manager->GetWorld();
        const ULevelStreamingDynamic* Instance = Manager->StreamingLevel.Get();
        const FString Level = Instance ? Instance->GetWorldAssetPackageFName().ToString() : FString("?");
        const double Now = World ? World->GetTimeSeconds() : 0.0;
        const AQM_PortalHub* Hub = AQM_PortalHub::GetPortalHub(World);
        const FString Machine = MachineOf(World);
        switch (Event)
        {
        case ELevelEvent::Loaded:
            Log(World, "level " + Level + " loaded");
            if (World == Walker)
                Steps.Mark(Machine, Step::Loaded);
            // Counts only after the client's request has reached the server, so a copy loaded
            // before that does not pass for the answer to it.
            if (World == Server && Steps.IsDone(Machine, Step::ServerLoadLevel))
                Steps.Mark(Machine, Step::ServerCopyLoaded);
            break;
        case ELevelEvent::Shown:
            Log(World, "level " + Level + " shown");
            if (World != Walker)
                break;
            Steps.Mark(Machine, Step::Shown);
            // Checked at the moment of showing, so anything off its channel when the level becomes
            // visible fails the step for good.
            CheckLevelLit(Manager);
            // A new showing starts a new wait: -1 lets WatchLevel note the next request to hide.
            HideRequestTime = -1.0;
            break;
        case ELevelEvent::Hidden:
        {
            const double Waited = Now - LastWantedTime;
            Log(World, FString::Printf("level %s hidden, %.2f s after it was last wanted", *Level, Waited));
            if (World != Walker)
                break;
            // With the hall's delay of 3 s, a level last wanted at t = 20.0 may be hidden from t =
            // 23.0 on. A negative LastWantedTime means that it was not seen wanted at all, and the
            // wait measured from it would look long enough by mistake.
            if (Hub && LastWantedTime >= 0.0 && Waited >= double(Hub->LevelHiddenDelaySeconds))
                Steps.Mark(Machine, Step::Hidden);
            else
                Steps.MarkWrong(Machine, Step::Hidden);
            break;
        }
        case ELevelEvent::Unloaded:
        {
            const double Waited = Now - HideRequestTime;
            Log(World,
                FString::Printf("level %s unloaded, %.2f s after it was asked to hide", *Level, Waited));
            // The unload delay runs from the request to hide: with 4 s, a request at t = 23.0
            // allows unloading from t = 27.0. A level that was not properly hidden first fails
            // here too.
            if (World == Walker && Hub && HideRequestTime >= 0.0 && Steps.IsDone(Machine, Step::Hidden) &&
                Waited >= double(Hub->LevelUnloadDelaySeconds))
                Steps.Mark(Machine, Step::Unloaded);
            else if (World == Walker)
                Steps.MarkWrong(Machine, Step::Unloaded);
            // On the server no delay is checked. Marking does nothing when the server's hub does
            // not unload, because the step was not required then.
            if (World == Server)
                Steps.Mark(Machine, Step::ServerUnloaded);
            break;
        }
        }
    }

    // --- Remote calls received by the network layer ----------------------------------------------

    void OnCallReceived(UWorld* World, UObject* Receiver, const UFunction* Function, const void* Params)
    {
        // Other receivers are ignored: the road is followed only through calls on the portal
        // network component of some actor.
        auto* Component = Cast<UQM_PortalNetPlayerComponent>(Receiver);
        AActor* Owner = Component ? Component->GetOwner() : nullptr;
        if (!Owner)
            return;
        const FString Name = Function->GetName();
        const FString Machine = MachineOf(World);
        const bool bOnServer = World == Server;
        ACharacter* Walking = ServerWalker();
        // The walking player's character, as this machine has it.
        const bool bWalkerCall = bOnServer ? Owner == Walking : Owner == ClientCopyOfWalker(World);
        const FString Of = UObject::GetNameSafe(Owner);
        // The signature is tested before the block is read, since calls with other parameters also
        // come through here; for those the flag is simply false.
        const bool bFlag = Function->Signature == SignatureId<void(bool)>() && ParamOf<void(bool), 0>(Params);
        const FString FlagText = bFlag ? "true" : "false";

        if (Name.Equals("ServerLoadLevel"))
        {
            Log(World, "receives ServerLoadLevel from the client of " + Of);
            if (bWalkerCall)
                Steps.Mark(Machine, Step::ServerLoadLevel);
        }
        else if (Name.Equals("ClientLoadLevel"))
        {
            Log(World, "receives ClientLoadLevel: the server has answered");
            // An answer counts only after the request has arrived at the server. bAnswered then
            // lets WatchLevel tell a level created on the answer from one created too early.
            if (World == Walker && Steps.IsDone(MachineOf(Server), Step::ServerLoadLevel))
            {
                bAnswered = true;
                Steps.Mark(Machine, Step::ClientLoadLevel);
            }
        }
        else if (Name.Equals("SetServerClientMovement"))
        {
            const auto* Movement = Walking ? Walking->GetCharacterMovement() : nullptr;
            // The two results are not opposites: relaxed needs both settings on and checked needs
            // both off. With just one of them on, the trace says "partly relaxed" and neither step
            // is marked.
            const bool bRelaxed = Movement && Movement->bIgnoreClientMovementErrorChecksAndCorrection &&
                                  Movement->bServerAcceptClientAuthoritativePosition;
            const bool bChecked = Movement && !Movement->bIgnoreClientMovementErrorChecksAndCorrection &&
                                  !Movement->bServerAcceptClientAuthoritativePosition;
            Log(World, "receives SetServerClientMovement(" + FlagText + ") for " + Of + ": movement checks " +
                           (bRelaxed ? "relaxed" : (bChecked ? "enforced" : "partly relaxed")));
            // The argument alone proves little, so the step also needs the movement component to
            // be in the matching state.
            if (bWalkerCall && bFlag && bRelaxed)
                Steps.Mark(Machine, Step::MovementRelaxed);
            // Restoring counts only after relaxing; otherwise a call with false on an untouched
            // character would pass.
            if (bWalkerCall && !bFlag && bChecked && Steps.IsDone(Machine, Step::MovementRelaxed))
                Steps.Mark(Machine, Step::MovementRestored);
        }
        else if (Name.Equals("SetServerInPortal"))
        {
            Log(World, "receives SetServerInPortal(" + FlagText + ") for " + Of + ": " +
                           (Component->bIsInPortal ? "in a portal" : "in no portal"));
            // As with the movement checks, both the argument and the component's state have to
            // agree, and clearing counts only after the state was once set.
            if (bWalkerCall && bFlag && Component->bIsInPortal)
                Steps.Mark(Machine, Step::InPortal);
            if (bWalkerCall && !bFlag && !Component->bIsInPortal && Steps.IsDone(Machine, Step::InPortal))
                Steps.Mark(Machine, Step::PortalCleared);
        }
        else if (Name.Equals("ActivatePortal"))
        {
            Log(World,
                "receives ActivatePortal for " + Of + ": moved to " + VectorText(Owner->GetActorLocation()));
            if (bWalkerCall)
                Steps.Mark(Machine, Step::ActivatePortal);
        }
        else if (Name.Equals("M_ActivatePortal"))
        {
            Log(World, "receives M_ActivatePortal for " + Of + ": moved to " +
                           VectorText(Owner->GetActorLocation()));
            if (bWalkerCall)
                ++ReceivedActivations[ClientIndexOf(World)];
        }
        else if (Name.Equals("SetServerNetRelevance"))
        {
            using FSignature = void(AQM_PortalActor*, bool);
            const bool bRelevant = ParamOf<FSignature, 1>(Params);
            Log(World, FString::Printf("receives SetServerNetRelevance(%s, %s) for %s: %s",
                                       *UObject::GetNameSafe(ParamOf<FSignature, 0>(Params)),
                                       bRelevant ? "true" : "false", *Of,
                                       Owner->bAlwaysRelevant ? "always relevant" : "relevant by distance"));
            // Without the character's own settings on record there is nothing to tell a change or
            // a restoration by, so the call is only traced.
            if (!bWalkerCall || !bSavedRelevance)
                return;
            if (bRelevant && Owner->bAlwaysRelevant && Owner->NetCullDistanceSquared == 0.0f)
                Steps.Mark(Machine, Step::MadeRelevant);
            // Restored means that no portal needs the character any more and that both settings
            // are back at their saved values. The exact comparison of floats fits, as the old
            // value has to return unchanged.
            if (!bRelevant && Component->RelevantPortals.IsEmpty() &&
                Steps.IsDone(Machine, Step::MadeRelevant) && Owner->bAlwaysRelevant == bSavedAlwaysRelevant &&
                Owner->NetCullDistanceSquared == SavedNetCullDistanceSquared)
                Steps.Mark(Machine, Step::RelevanceRestored);
        }
        else if (Name.Equals("M_SetServerInPortal"))
        {
            // The server made this state itself, so only the clients report hearing of it.
            if (!bOnServer)
                Log(World, "hears that " + Of + (bFlag ? " stands in a portal" : " left the portal"));
        }
        else
        {
            Log(World, "receives " + Name + " for " + Of);
        }
    }

    // --- Each frame, once every machine has run it ------------------------------------------------

    void FrameEnd()
    {
        // Counted before the checks, because WatchArrival compares the number of finished frames
        // with the frame of the crossing.
        ++Frame;
        WatchWalkerMoves();
        WatchLevel(Walker);
        if (Server)
            WatchLevel(Server);
        WatchPair();
        WatchCapture();
        if (!Net)
            return;
        WatchArrival();
        WatchRelevance();
        for (int32 Index = 0; Index < Net->GetNumClients(); ++Index)
        {
            const int32 Expected = ExpectedActivations[Index];
            // Set afresh each frame, so the step can go back to missing. After a second crossing 2
            // are expected; with 1 received it is undone until the other arrives. A client that
            // expects none is not done either.
            Steps.Mark(MachineOf(Net->GetClientWorld(Index)), Step::MActivatePortal,
                       Expected > 0 && ReceivedActivations[Index] >= Expected);
        }
    }

    UWorld* Walker = nullptr;
    // Null when the game runs alone.
    UWorld* Server = nullptr;
    // Borrowed from RunRoad, which destroys it before it asks for the result; null when the game
    // runs alone.
    FNetGame* Net = nullptr;
    // Read by the manager's tick in ReportingManagerClass, which then starts the load on a client
    // by itself.
    bool bClientLoadsWithoutAsking = false;

private:
    bool IsWalker(const UQM_PortalPlayerComponent* Player) const
    {
        // The walker's world also holds copies of other players' characters, so the world alone is
        // not enough: the owner must be the first local player's character.
        return Player->GetWorld() == Walker && Player->OwnerCharacter &&
               Player->OwnerCharacter.Get() == UGameplayStatics::GetPlayerCharacter(Walker, 0);
    }

    ACharacter* ServerWalker() const
    {
        // Client 0 walks, so its controller on the server leads to the walker. Null when the game
        // runs alone or while that controller has no pawn.
        const APlayerController* Controller = Net ? Net->GetServerController(0) : nullptr;
        return Controller ? Cast<ACharacter>(Controller->GetPawn()) : nullptr;
    }

    int32 ClientIndexOf(const UWorld* World) const
    {
        // Net is tested in the loop's condition, so that a game without a network finds no client
        // and returns INDEX_NONE.
        for (int32 Index = 0; Net && Index < Net->GetNumClients(); ++Index)
        {
            if (Net->GetClientWorld(Index) == World)
                return Index;
        }
        return INDEX_NONE;
    }

    AActor* ClientCopyOfWalker(const UWorld* World) const
    {
        const int32 Index = ClientIndexOf(World);
        return Index == INDEX_NONE ? nullptr : Net->GetClientActor(Index, ServerWalker());
    }

    /** The one channel of every primitive of the player's character but its twin; -1 when they differ. */
    static int32 CharacterChannel(const UQM_PortalPlayerComponent* Player)
    {
        if (!Player->OwnerCharacter)
            return -1;
        // The twin hangs on the same character but belongs to the other side's channel. It and
        // everything attached to it are collected first, so that they can be left out.
        TArray<UPrimitiveComponent*> Primitives;
        Player->OwnerCharacter->GetComponents(Primitives, true);
        TArray<USceneComponent*> TwinParts;
        if (Player->PortalTwin)
            Player->PortalTwin->GetChildrenComponents(true, TwinParts);
        // -2 means that no part was looked at yet, which keeps the first part from being compared.
        // Parts on 0 and 1 give -1, and a character without any part also ends as -1.
        int32 Channel = -2;
        for (UPrimitiveComponent* Primitive : Primitives)
        {
            if (Primitive == Player->PortalTwin || TwinParts.Contains(Primitive))
                continue;
            const int32 Found = ChannelOf(Primitive->LightingChannels);
            if (Channel != -2 && Found != Channel)
                return -1;
            Channel = Found;
        }
        return Channel < 0 ? -1 : Channel;
    }

    static AQM_PortalLevelStreamManager* ManagerOf(const UWorld* World)
    {
        // BuildHall gives the manager this name in every world, so the same lookup works on each
        // machine.
        return World ? Cast<AQM_PortalLevelStreamManager>(
                           StaticFindObjectInOuter(World->PersistentLevel, FName("CaveManager")))
                     : nullptr;
    }

    void CheckLevelLit(const AQM_PortalLevelStreamManager* Manager)
    {
        const ULevelStreamingDynamic* Instance = Manager->StreamingLevel.Get();
        const ULevel* Level = Instance ? Instance->LoadedLevel : nullptr;
        if (!Level)
            return;
        const int32 Wanted = int32(Manager->UseChannel);
        int32 Primitives = 0, Lights = 0, Off = 0;
        FString FirstOff;
        for (AActor* Actor : Level->Actors)
        {
            if (!Actor)
                continue;
            TArray<UActorComponent*> Components;
            Actor->GetComponents(Components);
            for (UActorComponent* Component : Components)
            {
                // Only primitives and lights have lighting channels to check; other components are
                // skipped without being counted.
                int32 Channel = 0;
                if (const auto* Primitive = Cast<UPrimitiveComponent>(Component))
                {
                    ++Primitives;
                    Channel = ChannelOf(Primitive->LightingChannels);
                }
                else if (const auto* Light = Cast<ULightComponent>(Component))
                {
                    ++Lights;
                    Channel = ChannelOf(Light->LightingChannels);
                }
                else
                    continue;
                // The order of the test matters: Off grows only for a part on another channel, and
                // only the first such part is named in the trace.
                if (Channel != Wanted && Off++ == 0)
                    FirstOff =
                        Actor->GetName() + "'s " + Component->GetName() + " on " + ChannelText(Channel);
            }
        }
        // At least one primitive and one light are demanded, so that an empty or half-filled level
        // does not pass for lack of anything to fault.
        if (Off == 0 && Primitives > 0 && Lights > 0)
        {
            Log(Walker, FString::Printf("level lit: its %d primitives and %d lights on lighting channel %d",
                                        Primitives, Lights, Wanted));
            Steps.Mark(MachineOf(Walker), Step::Lit);
        }
        else
        {
            Steps.MarkWrong(MachineOf(Walker), Step::Lit);
            Log(Walker, FString::Printf("level not lit: %d of its %d primitives and %d lights off lighting "
                                        "channel %d (%s)",
                                        Off, Primitives, Lights, Wanted, *FirstOff));
        }
    }

    /** Binds the walking character's moves, to know what a crossing carries through the pair. */
    void WatchWalkerMoves()
    {
        ACharacter* Character = UGameplayStatics::GetPlayerCharacter(Walker, 0);
        // Runs every frame but binds once for each character. A character that is missing or has
        // no mesh yet is tried again in the next frame, and a new pawn is bound in its turn.
        if (!Character || Character == WatchedCharacter.Get() || !Character->GetMesh())
            return;
        WatchedCharacter = Character;
        // Bound before any portal binds its crossing test to the mesh, so it sees each move first.
        TWeakObjectPtr<ACharacter> Weak = Character;
        // The lambda keeps a plain pointer to this game, which therefore has to outlive the
        // worlds; RunRoad destroys them before its Game goes out of scope.
        Character->GetMesh()->TransformUpdated.AddWeakLambda(
            [Weak] { return Weak.IsValid(); },
            [this, Weak](USceneComponent*, EUpdateTransformFlags, ETeleportType)
            {
                const ACharacter* Moved = Weak.Get();
                const auto* Player =
                    Moved ? Moved->FindComponentByClass<UQM_PortalPlayerComponent>() : nullptr;
                // The moves made by the crossing itself are skipped. Otherwise the record would
                // hold the place on the far side, and the check would send that through the pair
                // once more.
                if (!Moved || (Player && Player->bTeleporting))
                    return;
                Before.bSet = true;
                Before.Location = Moved->GetActorLocation();
                Before.Velocity = Moved->GetCharacterMovement() ? Moved->GetCharacterMovement()->Velocity
                                                                : FVector::ZeroVector;
                const AController* Controller = Moved->GetController();
                Before.ControlRotation =
                    Controller ? Controller->GetControlRotation() : FRotator::ZeroRotator;
            });
    }

    void WatchLevel(UWorld* World)
    {
        AQM_PortalLevelStreamManager* Manager = ManagerOf(World);
        ULevelStreamingDynamic* Instance = Manager ? Manager->StreamingLevel.Get() : nullptr;
        if (!Instance)
            return;
        // Binds once for each level instance and world. A new instance, as after an unload and a
        // new request, no longer matches the remembered one and is bound as well.
        if (!BoundInstances.count(World) || BoundInstances[World].Get() != Instance)
        {
            BoundInstances[World] = Instance;
            // After the manager's own handlers, so each report sees what the manager did.
            Instance->OnLevelLoaded.AddUnique(Manager, FName("ReportLevelLoaded"));
            // The handlers are named as text and must match the functions that
            // ReportingManagerClass adds. AddUnique keeps a handler from being bound twice.
            Instance->OnLevelShown.AddUnique(Manager, FName("ReportLevelShown"));
            Instance->OnLevelHidden.AddUnique(Manager, FName("ReportLevelHidden"));
            Instance->OnLevelUnloaded.AddUnique(Manager, FName("ReportLevelUnloaded"));
            // Only the walker of a networked game has to wait for the server's answer before its
            // level instance appears; anywhere else the order is fine as it is.
            const bool bInOrder = !Net || World != Walker || bAnswered;
            Log(World, "level instance " + Instance->GetWorldAssetPackageFName().ToString() + " created" +
                           (bInOrder ? "" : " before the server answered"));
            if (World == Walker && bInOrder)
                Steps.Mark(MachineOf(World), Step::Created);
            else if (World == Walker)
                Steps.MarkWrong(MachineOf(World), Step::Created);
        }
        if (World != Walker)
            return;
        // Each update that wants the level moves the manager's hide time on: the last move is the last
        // time the level was wanted.
        if (Manager->HideTime > 0.0f && Manager->HideTime != LastHideTime)
            LastWantedTime = World->GetTimeSeconds();
        LastHideTime = Manager->HideTime;
        // Notes the first frame in which a level already shown is no longer meant to be visible.
        // Later frames leave the time alone because it is no longer negative.
        if (Steps.IsDone(MachineOf(World), Step::Shown) && HideRequestTime < 0.0 &&
            !Instance->ShouldBeVisible())
            HideRequestTime = World->GetTimeSeconds();
    }

    void WatchPair()
    {
        const AQM_PortalLevelStreamManager* Manager = ManagerOf(Walker);
        const AQM_PortalActor* Entrance =
            Cast<AQM_PortalActor>(StaticFindObjectInOuter(Walker->PersistentLevel, FName("CaveEntrance")));
        if (!Entrance || !Manager)
            return;
        const AQM_PortalActor* Exit = Entrance->TargetPortal.Get();
        // Goes on only when the state changes, so each pairing is judged once and not in every
        // frame that it lasts.
        if ((Exit != nullptr) == bWasPaired)
            return;
        bWasPaired = Exit != nullptr;
        if (!Exit)
        {
            Log(Walker, "CaveEntrance is unpaired");
            return;
        }
        Log(Walker,
            FString::Printf("hub pairs CaveEntrance (channel %d) with %s (channel %d)",
                            int(Entrance->PortalChannel), *Exit->GetName(), int(Exit->PortalChannel)));
        // The link has to run both ways, and the channels have to be the ones set on the manager:
        // in the hall, 0 for the entrance and 1 for the exit.
        if (Exit->TargetPortal.Get() == Entrance && Entrance->PortalChannel == Manager->ResetChannel &&
            Exit->PortalChannel == Manager->UseChannel)
            Steps.Mark(MachineOf(Walker), Step::Paired);
        else
            Steps.MarkWrong(MachineOf(Walker), Step::Paired);
    }

    void WatchCapture()
    {
        const AQM_PortalActor* Portal =
            Cast<AQM_PortalActor>(StaticFindObjectInOuter(Walker->PersistentLevel, FName("CaveEntrance")));
        if (!Portal)
            return;
        if (Portal->StartCapture != bWasCapturing)
        {
            bWasCapturing = Portal->StartCapture;
            Log(Walker, bWasCapturing ? "CaveEntrance faced: captures start"
                                      : "CaveEntrance not faced: captures stop");
        }
        const UTextureRenderTarget2D* Picture =
            Portal->SceneCaptureComponent ? Portal->SceneCaptureComponent->TextureTarget.Get() : nullptr;
        const int32 Captures = Picture ? Picture->CaptureCount : 0;
        // Asks for a capture made since the last frame, while the portal is faced and has a target
        // to show. Once the step is done, further captures are not traced.
        if (Captures > LastCaptures && Portal->StartCapture && Portal->TargetPortal.Get() &&
            !Steps.IsDone(MachineOf(Walker), Step::Captured))
        {
            Steps.Mark(MachineOf(Walker), Step::Captured);
            Log(Walker,
                FString::Printf("CaveEntrance shows %s: a capture into its %dx%d render target",
                                *Portal->TargetPortal.Get()->GetName(), Picture->SizeX, Picture->SizeY));
        }
        // Kept up to date even when nothing is marked, so that captures made while the portal was
        // unpaired are not credited later.
        LastCaptures = Captures;
    }

    /** The frame after a crossing: the server holds the character where the client arrived, and has not
     *  sent the client back. */
    void WatchArrival()
    {
        // A negative frame means that no crossing is waiting. The frame of the crossing itself is
        // let pass.
        if (PendingArrivalFrame < 0 || Frame <= PendingArrivalFrame)
            return;
        PendingArrivalFrame = -1;
        const ACharacter* OnServer = ServerWalker();
        const ACharacter* OnClient = UGameplayStatics::GetPlayerCharacter(Walker, 0);
        if (!OnServer || !OnClient)
            return;
        const UCharacterMovementComponent* Movement = OnClient->GetCharacterMovement();
        // Allows for two frames of walking on top of the slack: at a walking speed of 600 units/s
        // that is 2 * 600 / 60 + 5 = 25 units.
        const double Reach =
            2.0 * double(Movement ? Movement->MaxWalkSpeed : 0.0f) * double(FrameSeconds) + ArrivalSlack;
        const double ServerOff = FVector::Dist(OnServer->GetActorLocation(), PendingArrival);
        const double ClientOff = FVector::Dist(OnClient->GetActorLocation(), PendingArrival);
        // Both distances count. A server far away has not accepted the arrival, and a client far
        // away has been moved back.
        if (ServerOff <= Reach && ClientOff <= Reach)
        {
            Log(Server, "holds " + OnServer->GetName() + " at the client's place of arrival, " +
                            VectorText(OnServer->GetActorLocation()));
            Steps.Mark(MachineOf(Server), Step::AtArrival);
        }
        else
        {
            Steps.MarkWrong(MachineOf(Server), Step::AtArrival);
            Log(Server,
                FString::Printf("holds %s at %s, %.0f units from the client's place of arrival; the client "
                                "stands %.0f units from it",
                                *OnServer->GetName(), *VectorText(OnServer->GetActorLocation()), ServerOff,
                                ClientOff));
        }
    }

    void WatchRelevance()
    {
        const ACharacter* OnServer = ServerWalker();
        const auto* Component =
            OnServer ? OnServer->FindComponentByClass<UQM_PortalNetPlayerComponent>() : nullptr;
        if (!Component)
            return;
        // Taken only while no portal is on the component's list, so that the saved values are the
        // character's own. Both relevance steps depend on this record.
        if (!bSavedRelevance && Component->RelevantPortals.IsEmpty())
        {
            // The character's own settings, before any portal made it relevant.
            bSavedRelevance = true;
            bSavedAlwaysRelevant = OnServer->bAlwaysRelevant;
            SavedNetCullDistanceSquared = OnServer->NetCullDistanceSquared;
        }
        if (Component->RelevantPortals.IsEmpty() || !OnServer->bAlwaysRelevant)
            return;
        for (int32 Index = 0; Index < Net->GetNumClients(); ++Index)
        {
            UWorld* Client = Net->GetClientWorld(Index);
            const FString Machine = MachineOf(Client);
            // Skips the walker's own machine, clients already marked and clients that have no copy
            // of the character yet.
            if (Client == Walker || Steps.IsDone(Machine, Step::SeesWalker) ||
                !Net->GetClientActor(Index, OnServer))
                continue;
            Steps.Mark(Machine, Step::SeesWalker);
            Log(Client, "sees " + OnServer->GetName() + ", made relevant while it is near a portal");
        }
    }

    FRoadSteps Steps;
    std::map<const UWorld*, FString> Machines;
    // The number of finished frames; while a frame runs, it still has the number of the one
    // before.
    int32 Frame = 0;

    FMoveRecord Before;
    TWeakObjectPtr<ACharacter> WatchedCharacter;
    FVector PendingArrival = FVector::ZeroVector;
    int32 PendingArrivalFrame = -1;
    std::map<int32, int32> ExpectedActivations; // by client index: crossings it saw
    std::map<int32, int32> ReceivedActivations; // by client index: M_ActivatePortal for the walker

    std::map<const UWorld*, TWeakObjectPtr<ULevelStreamingDynamic>> BoundInstances;
    bool bAnswered = false;
    // In seconds of the walker's world; negative while the level has not been seen wanted.
    double LastWantedTime = -1.0;
    float LastHideTime = 0.0f;
    double HideRequestTime = -1.0;
    bool bWasPaired = false;
    bool bWasCapturing = false;
    int32 LastCaptures = 0;

    bool bSavedRelevance = false;
    bool bSavedAlwaysRelevant = false;
    float SavedNetCullDistanceSquared = 0.0f;
};

// The content classes are static and outlast a run, so their functions reach the current game
// through this pointer and do nothing while it is null.
FRoadGame* GGame = nullptr;

void Log(const UWorld* World, const FString& Text)
{
    if (GGame)
        GGame->Log(World, Text);
}

// The hub's player component class in this game: content binding the traveller's delegates.
UClass* ReportingPlayerClass()
{
    // A static made by a lambda creates the class once, however often it is asked for.
    static UClass* Class = []
    {
        UClass* Made = UClass::CreateContentClass("/Game/Blueprints/BP_PortalPlayer.BP_PortalPlayer_C",
                                                  UQM_PortalPlayerComponent::StaticClass());
        Made->AddContentFunction<void()>("ReportEnter",
                                         [](UObject* Self)
                                         {
                                             if (GGame)
                                                 GGame->OnPlayerEnters(
                                                     static_cast<UQM_PortalPlayerComponent*>(Self));
                                         });
        // The parameters must match those of the delegate that is bound to this name below, even
        // where the function does not use them, as with the rotation.
        Made->AddContentFunction<void(bool, FVector, FRotator)>(
            "ReportCrossing",
            [](UObject* Self, bool bAtTarget, FVector Location, FRotator)
            {
                if (GGame)
                    GGame->OnPlayerCrosses(static_cast<UQM_PortalPlayerComponent*>(Self), bAtTarget,
                                           Location);
            });
        Made->AddContentFunction<void()>("ReportLeave",
                                         [](UObject* Self)
                                         {
                                             if (GGame)
                                                 GGame->OnPlayerLeaves(
                                                     static_cast<UQM_PortalPlayerComponent*>(Self));
                                         });
        Made->AddDefaultOverride(
            [](UObject* Object)
            {
                auto* Player = static_cast<UQM_PortalPlayerComponent*>(Object);
                // Bound on each component as it is made, to functions of that same component, so
                // Self in the functions above is the player concerned.
                Player->OnPreTelelportCallBack.AddUnique(Player, FName("ReportEnter"));
                Player->OnActivePortalCallBack.AddUnique(Player, FName("ReportCrossing"));
                Player->OnPostTelelportCallBack.AddUnique(Player, FName("ReportLeave"));
            });
        return Made;
    }();
    return Class;
}

// The hub's camera component class in this game: content binding the camera's delegates.
UClass* ReportingCameraClass()
{
    static UClass* Class = []
    {
        UClass* Made = UClass::CreateContentClass("/Game/Blueprints/BP_PortalCamera.BP_PortalCamera_C",
                                                  UQM_PortalCameraManagerComponent::StaticClass());
        Made->AddContentFunction<void(bool, USkeletalMeshComponent*, FVector, FRotator)>(
            "ReportCameraPasses",
            [](UObject* Self, bool bAtTarget, USkeletalMeshComponent*, FVector Location, FRotator)
            {
                if (GGame)
                    GGame->OnCameraPasses(static_cast<UQM_PortalCameraManagerComponent*>(Self), bAtTarget,
                                          Location);
            });
        Made->AddContentFunction<void(bool, FVector, FRotator)>(
            "ReportSeparated",
            [](UObject* Self, bool bSeparated, FVector, FRotator)
            {
                if (GGame)
                    GGame->OnCameraSeparated(static_cast<UQM_PortalCameraManagerComponent*>(Self),
                                             bSeparated);
            });
        Made->AddDefaultOverride(
            [](UObject* Object)
            {
                auto* Camera = static_cast<UQM_PortalCameraManagerComponent*>(Object);
                // The names tie the delegates to the content functions above; a changed name has
                // to be changed in both places.
                Camera->OnTelelportCallBack.AddUnique(Camera, FName("ReportCameraPasses"));
                Camera->OnActivatePortalCallBack.AddUnique(Camera, FName("ReportSeparated"));
            });
        return Made;
    }();
    return Class;
}

// The cave's level stream manager in this game: content reporting its level instance's events.
UClass* ReportingManagerClass()
{
    static UClass* Class = []
    {
        UClass* Made = UClass::CreateContentClass("/Game/Blueprints/BP_CaveManager.BP_CaveManager_C",
                                                  AQM_PortalLevelStreamManager::StaticClass());
        // WatchLevel binds by these names, and each leads to the one handler with its own event.
        const std::pair<const char*, FRoadGame::ELevelEvent> Events[] = {
            {"ReportLevelLoaded", FRoadGame::ELevelEvent::Loaded},
            {"ReportLevelShown", FRoadGame::ELevelEvent::Shown},
            {"ReportLevelHidden", FRoadGame::ELevelEvent::Hidden},
            {"ReportLevelUnloaded", FRoadGame::ELevelEvent::Unloaded}};
        for (const auto& [Name, Event] : Events)
            Made->AddContentFunction<void()>(
                Name,
                [Event](UObject* Self)
                {
                    if (GGame)
                        GGame->OnLevelEvent(static_cast<AQM_PortalLevelStreamManager*>(Self), Event);
                });
        Made->ImplementEvent<void(float)>(
            "ReceiveTick",
            [](UObject* Self, float)
            {
                auto* Manager = static_cast<AQM_PortalLevelStreamManager*>(Self);
                // A client that asks for the level itself does so only until an instance exists.
                // WatchLevel then finds the instance ahead of the server's answer and marks its
                // creation wrong.
                if (GGame && GGame->bClientLoadsWithoutAsking && Manager->GetNetMode() == NM_Client &&
                    !Manager->StreamingLevel.Get())
                    Manager->RequestLevelLoad();
            });
        return Made;
    }();
    return Class;
}

// A crate with a plain traveller, pushed through the hall's own portal pair: content reporting the
// traveller's events, which stops the crate once it has come out on the far side.
UClass* CrateTravellerClass()
{
    static UClass* Class = []
    {
        UClass* Made = UClass::CreateContentClass("/Game/Blueprints/BP_CrateTraveller.BP_CrateTraveller_C",
                                                  UQM_PortalActorComponent::StaticClass());
        Made->ImplementEvent<void()>(
            "PreTeleportCallBack",
            [](UObject* Self)
            {
                const auto* Traveller = static_cast<UQM_PortalActorComponent*>(Self);
                Log(Self->GetWorld(), "crate enters " + UObject::GetNameSafe(Traveller->TrackedPortal.Get()));
            });
        Made->ImplementEvent<void(bool, FVector, FRotator)>(
            "ActivePortalCallBack",
            [](UObject* Self, bool bAtTarget, FVector Location, FRotator)
            {
                const auto* Traveller = static_cast<UQM_PortalActorComponent*>(Self);
                const AQM_PortalActor* Tracked = Traveller->TrackedPortal.Get();
                // Names the side where the crate now is: the target once it is through, otherwise
                // the tracked portal.
                const AQM_PortalActor* Side = bAtTarget && Tracked ? Tracked->TargetPortal.Get() : Tracked;
                const FVector Velocity = Traveller->TransformComponent
                                             ? Traveller->TransformComponent->GetPhysicsLinearVelocity()
                                             : FVector::ZeroVector;
                Log(Self->GetWorld(), "crate crosses to " + UObject::GetNameSafe(Side) + ": at " +
                                          VectorText(Location) + ", velocity " + VectorText(Velocity));
            });
        Made->ImplementEvent<void()>("PostTeleportCallBack",
                                     [](UObject* Self)
                                     {
                                         auto* Traveller = static_cast<UQM_PortalActorComponent*>(Self);
                                         // Stops the body only after the traveller has left the
                                         // portal, so that it does not come to rest between the
                                         // two sides.
                                         if (Traveller->TransformComponent)
                                             Traveller->TransformComponent->SetPhysicsLinearVelocity(
                                                 FVector::ZeroVector);
                                         Log(Self->GetWorld(), "crate leaves the portal and comes to rest");
                                     });
        return Made;
    }();
    return Class;
}

void PushCrate(UWorld* World)
{
    FActorSpawnParameters Params;
    Params.Name = FName("Crate");
    AActor* Crate = World->SpawnActor(AActor::StaticClass(), nullptr, Params);
    auto* Body = Cast<UBoxComponent>(
        Crate->AddComponentByClass(UBoxComponent::StaticClass(), false, FTransform::Identity, false));
    // The body comes first, since it becomes the root that the location below applies to. The
    // traveller follows, and physics starts last, when everything is in place.
    Body->SetBoxExtent(FVector(20.0, 20.0, 20.0), false);
    Body->SetCollisionProfileName(FName("PhysicsActor"), false);
    Crate->SetActorLocation(FVector(200.0, 400.0, 100.0));
    Crate->AddComponentByClass(CrateTravellerClass(), false, FTransform::Identity, false);
    Body->SetSimulatePhysics(true);
    // Set after simulation is on, because a physics velocity acts on a simulating body. From X
    // 200, HallPortalA at X 600 is about 1.3 s away at this speed.
    Body->SetPhysicsLinearVelocity(FVector(300.0, 0.0, 0.0));
    Log(World, "crate pushed at 300 units/s");
}

// The scripted walk: into the hall's cave portal, on into the cave, back out through it, and away
// from every portal.
class FScriptedWalk
{
public:
    explicit FScriptedWalk(UWorld* InWorld) : World(InWorld) {}

    void Frame()
    {
        APlayerController* Controller = UGameplayStatics::GetPlayerController(World, 0);
        const ACharacter* Character = UGameplayStatics::GetPlayerCharacter(World, 0);
        // A networked client may have no controller or character in its first frames; the walk
        // just waits.
        if (!Controller || !Character)
            return;
        const FVector At = Character->GetActorLocation();
        switch (Phase)
        {
        case EPhase::IntoCave:
            // Well inside the cave, 600 units past its portal: turn round and walk back through it.
            if (FVector::Dist(At, QM::Demo::CaveOrigin) > 600.0 &&
                FVector::Dist(At, QM::Demo::CaveOrigin) < 3000.0)
            {
                Phase = EPhase::BackToHall;
                Log(World, "the player turns round in the cave");
                // Inside the cave the player heads along +Y, a yaw of 90; adding 180 turns it to
                // face the exit again.
                Controller->SetControlRotation(Controller->GetControlRotation() + FRotator(0.0, 180.0, 0.0));
            }
            break;
        case EPhase::BackToHall:
            // Back in the hall the player comes out of CaveEntrance along -X and keeps going until
            // it is past X -2200.
            if (At.X < QM::Demo::FarFromPortals.X)
            {
                Phase = EPhase::Wait;
                Log(World, "the player stops in the hall, far from every portal");
            }
            break;
        case EPhase::Wait:
            // No more input: the player stands still while the delays for hiding and unloading the
            // level run out.
            return;
        }
        // Walks wherever the controller faces, leaving out pitch. As a crossing turns the control
        // rotation, the walk goes on in the new direction without knowing about the portal.
        Controller->AddMovementInput(FRotator(0.0, Controller->GetControlRotation().Yaw, 0.0).Vector());
    }

private:
    enum class EPhase : uint8
    {
        IntoCave,
        BackToHall,
        Wait,
    };
    UWorld* World;
    EPhase Phase = EPhase::IntoCave;
};

int32 RunRoad(const FGameOptions& Options, const FRoadFaults& Faults)
{
    FRoadGame Game;
    Game.bClientLoadsWithoutAsking = Faults.bClientLoadsWithoutAsking;
    // Set before any world is made, so that the first events already find the game.
    GGame = &Game;
    const QM::Demo::FHallContent Content{ReportingPlayerClass(), ReportingCameraClass(),
                                         ReportingManagerClass()};
    // Declared after Game, so it is also destroyed first if the function is left early, while the
    // callbacks into Game still have something to reach.
    std::unique_ptr<FNetGame> Net;
    UWorld* Standalone = nullptr;
    if (Options.NetMode == EGameNetMode::Standalone)
    {
        Standalone = UWorld::CreateWorld(EWorldType::Game, FName(QM::Demo::MapName));
        Game.AddMachine(Standalone, "standalone");
        QM::Demo::BuildHall(Standalone, Content);
        UGameplayStatics::CreatePlayer(Standalone, 0, true);
        Standalone->BeginPlay();
        Game.Log(Standalone, "world Hall begins play");
        Game.Walker = Standalone;
    }
    else
    {
        Net = std::make_unique<FNetGame>([&Content](UWorld* World) { QM::Demo::BuildHall(World, Content); },
                                         FName(QM::Demo::MapName));
        // Set before the server and clients start, so that dropping applies from the first call.
        for (const FName& Name : Faults.DroppedCalls)
            Net->DropRemoteCalls(Name);
        Net->SetReceivedCallObserver(
            [](UWorld* World, UObject* Receiver, const UFunction* Function, const void* Params)
            { GGame->OnCallReceived(World, Receiver, Function, Params); });
        const bool bListen = Options.NetMode == EGameNetMode::ListenServer;
        Game.Server = bListen ? Net->StartListenServer() : Net->StartDedicatedServer();
        Game.AddMachine(Game.Server, Net->GetMachineName(Game.Server));
        for (int32 Index = 0; Index < Options.Clients; ++Index)
        {
            UWorld* Client = Net->AddClient();
            Game.AddMachine(Client, Net->GetMachineName(Client));
        }
        Game.Log(Game.Server, FString::Printf("%s server begins play with %d client(s); client 0 walks",
                                              bListen ? "listen" : "dedicated", Options.Clients));
        Game.Net = Net.get();
        // Client 0 is the walker, which matches the server controller 0 that ServerWalker asks
        // for.
        Game.Walker = Net->GetClientWorld(0);
    }
    // Needs the machine names, the walker, the server and the network, so it comes after both
    // branches.
    Game.RequireSteps();
    PushCrate(Game.Walker);

    FScriptedWalk Walk(Game.Walker);
    // Converts seconds to whole frames, dropping a part of one: 30 seconds are about 1800 frames.
    // The loop stops sooner once every step is done.
    const int32 Frames = static_cast<int32>(Options.Seconds / FrameSeconds);
    for (int32 Frame = 0; Frame < Frames && !Game.IsComplete(); ++Frame)
    {
        // The input is given first so that this frame's tick uses it, and the checks come last so
        // that they see what the tick did.
        Walk.Frame();
        if (Net)
            Net->Tick(FrameSeconds);
        else
            Standalone->Tick(FrameSeconds);
        Game.FrameEnd();
    }
    // The road is judged by what happened while the game ran; tearing down reports nothing.
    GGame = nullptr;
    if (Net)
    {
        // This observer uses GGame without testing it for null, so it is removed before the
        // network goes down.
        Net->SetReceivedCallObserver({});
        Net.reset();
    }
    else
        Standalone->DestroyWorld();
    return Game.Finish();
}
} // namespace

int32 RunQuillmeres(const FGameOptions& Options, const FRoadFaults& Faults)
{
    // Printed ahead of the check of the options, so the registration is shown even when the game
    // does not run.
    for (const FString& Line : DescribeRegistration("/Script/Quillmere"))
        std::printf("%s\n", *Line);
    // A networked game needs client 0 to walk the road. Result 2 marks unusable options, apart
    // from 1 for a road not completed.
    if (Options.NetMode != EGameNetMode::Standalone && Options.Clients < 1)
    {
        std::fprintf(stderr, "quillmeres: %s; %s\n", NoClientReason(), GameUsage());
        return 2;
    }
    // The cave has to be registered before a world can ask to stream it in.
    QM::Demo::RegisterCaveLevel(Faults.bLateCaveLamp);
    return RunRoad(Options, Faults);
}
