// RPC routing: where a network function runs, carrying its call by value to other machines, and object
// references as net ids or prefix-swapped paths.
#include "Components/ActorComponent.h"
#include "Gameplay.h"
#include "Misc/PackageName.h"
#include "NetGameState.h"
#include "World.h"

namespace
{
/** The package part of an object path ("/Game/Maps/M1_Hall.Hall:PersistentLevel.X" -> "/Game/Maps/M1_Hall").
 */
FString PackageOfPath(const FString& Path)
{
    const int32 Dot = Path.Find(".", ESearchCase::CaseSensitive);
    return Dot == INDEX_NONE ? Path : Path.Left(Dot);
}

/** Path with its package's FromPrefix replaced by ToPrefix; unchanged when the package has no FromPrefix. */
FString SwapMachinePrefix(const FString& Path, const FString& FromPrefix, const FString& ToPrefix)
{
    // Machine prefixes lead the package's short name.
    const FString Package = PackageOfPath(Path);
    const FString ShortName = FPackageName::GetShortName(Package);
    if (!ShortName.StartsWith(FromPrefix, ESearchCase::CaseSensitive))
        return Path;
    const int32 Start = Package.Len() - ShortName.Len();
    return Path.Left(Start) + ToPrefix + Path.Mid(Start + FromPrefix.Len());
}

bool IsNetKind(const UFunction* Function, EFunctionFlags Kind)
{
    return Function->HasAnyFunctionFlags(Kind);
}
} // namespace

bool FNetGameState::IsStablyNamed(int32 Machine, const AActor* Actor) const
{
    const FNetMachine& Owner = *Machines[Machine];
    if (Actor->GetLevel() != Owner.World->PersistentLevel)
        return true;
    return Owner.PlacedActors.count({Actor->GetUniqueID(), Actor->GetSerialNumber()}) > 0;
}

bool FNetGameState::IsClassMade(const UObject* Object, const AActor* Actor)
{
    for (const UObject* It = Object; It != Actor; It = It->GetOuter())
    {
        if (!It || !It->HasAnyFlags(RF_DefaultSubObject))
            return false;
    }
    return true;
}

FNetObjectRef FNetGameState::MakeRef(int32 FromMachine, UObject* Object) const
{
    FNetObjectRef Ref;
    if (!IsValid(Object))
        return Ref;
    Ref.bNull = false;
    Ref.Class = Object->GetClass();
    AActor* Actor = Cast<AActor>(Object);
    if (!Actor)
        Actor = Object->GetTypedOuter<AActor>();
    if (Actor && !IsClassMade(Object, Actor))
        return Ref; // added at run time on this machine: it names nothing elsewhere (no path, no net id)
    Ref.NetId = GetNetId(FromMachine, Actor);
    if (Ref.NetId != INDEX_NONE)
        Ref.SubPath = Object == Actor ? FString() : Object->GetPathName().Mid(Actor->GetPathName().Len());
    else if (!Actor || IsStablyNamed(FromMachine, Actor))
        Ref.Path = Object->GetPathName();
    // else: an actor spawned on this machine alone; its path means nothing elsewhere (Path stays empty).
    return Ref;
}

UObject* FNetGameState::ResolveRef(int32 FromMachine, int32 ToMachine, const FNetObjectRef& Ref) const
{
    if (Ref.bNull || (Ref.NetId == INDEX_NONE && Ref.Path.IsEmpty()))
        return nullptr;
    // The receiver's object of that path is the same object only when it is of the sender's class and,
    // inside an actor, was made by the actor's class there too.
    const auto IsCounterpart = [&Ref](const UObject* Found, const AActor* FoundActor)
    { return Found->GetClass() == Ref.Class.Get() && (!FoundActor || IsClassMade(Found, FoundActor)); };
    if (Ref.NetId != INDEX_NONE)
    {
        // The actor of a net id is the receiver's copy by definition (a client's own controller stands
        // for its server-side one).
        AActor* Actor = FindNetActor(ToMachine, Ref.NetId);
        if (!Actor || Ref.SubPath.IsEmpty())
            return Actor;
        UObject* Found = StaticFindObject(nullptr, Actor->GetPathName() + Ref.SubPath);
        return Found && IsCounterpart(Found, Actor) ? Found : nullptr;
    }
    const FNetMachine& To = *Machines[ToMachine];
    UObject* Found =
        StaticFindObject(nullptr, SwapMachinePrefix(Ref.Path, Machines[FromMachine]->Prefix, To.Prefix));
    if (!Found)
        return nullptr;
    AActor* FoundActor = Cast<AActor>(Found);
    if (!FoundActor)
        FoundActor = Found->GetTypedOuter<AActor>();
    if (!IsCounterpart(Found, FoundActor) || (FoundActor && !IsStablyNamed(ToMachine, FoundActor)))
        return nullptr;
    // Only what the receiving machine has: its own world's objects, or shared ones (assets, classes).
    if (const UWorld* World = Found->GetWorld())
        return World == To.World ? Found : nullptr;
    if (Found->GetPackage() == GetTransientPackage())
        return nullptr;
    const FString Package = FPackageName::GetShortName(PackageOfPath(Found->GetPathName()));
    for (const auto& Machine : Machines)
    {
        if (Machine.get() != &To && Package.StartsWith(Machine->Prefix, ESearchCase::CaseSensitive))
            return nullptr;
    }
    return Found;
}

int32 FNetDriver::GetFunctionCallspace(UObject* Object, AActor* Actor, UFunction* Function)
{
    const UWorld* World = Actor ? Actor->GetWorld() : nullptr;
    const ENetMode Mode = World ? World->GetNetMode() : NM_Standalone;
    if (Mode == NM_Standalone)
        return FunctionCallspace::Local;
    // Only replicated actors (and their replicated components) have a channel to other machines.
    const UActorComponent* Component = Cast<UActorComponent>(Object);
    const bool bHasChannel = Game.GetNetId(Machine, Actor) != INDEX_NONE &&
                             (!Component || Component->GetIsReplicated()) && !Game.bTearingDown;
    const int32 Remote = bHasChannel ? int32(FunctionCallspace::Remote) : 0;
    if (Mode == NM_Client)
    {
        if (!IsNetKind(Function, FUNC_NetServer))
            return FunctionCallspace::Local;
        // A client may only ask the server about actors it owns: its controller and autonomous proxy.
        for (const AActor* It = Actor; It; It = It->GetOwner())
        {
            if (It->GetLocalRole() == ROLE_AutonomousProxy)
                return Remote;
        }
        return FunctionCallspace::Absorbed;
    }
    if (IsNetKind(Function, FUNC_NetClient))
    {
        // To the owning client; the host's own actors, and actors no client owns, run it here.
        const bool bClientOwned = Game.GetOwningMachine(Actor) != FNetGameState::ServerMachine;
        return bClientOwned && Remote ? Remote : int32(FunctionCallspace::Local);
    }
    if (IsNetKind(Function, FUNC_NetMulticast))
        return FunctionCallspace::Local | Remote;
    return FunctionCallspace::Local;
}

bool FNetDriver::CallRemoteFunction(UObject* Object, AActor* Actor, UFunction* Function, void* Params)
{
    if (Game.bTearingDown || !Function->CopyParams)
        return false;
    if (Game.DroppedCalls.Contains(Function->GetFName()))
        return true; // sent, and lost on the way
    // The call travels by value: a copy of the block, object pointers replaced by references now, so
    // the receiver never sees the sender's pointers (and a sender object dying meanwhile is harmless).
    const std::shared_ptr<void> Copy = Function->CopyParams(Params);
    std::vector<FNetObjectRef> ObjectRefs;
    if (Function->RemapObjects)
        Function->RemapObjects(Copy.get(),
                               [&](UObject* Parameter) -> UObject*
                               {
                                   ObjectRefs.push_back(Game.MakeRef(Machine, Parameter));
                                   return nullptr;
                               });
    const FNetObjectRef Target = Game.MakeRef(Machine, Object);
    FNetGameState* State = &Game;
    const auto Deliver = [State, From = Machine, Target, Function, Copy, ObjectRefs](int32 To)
    {
        return [State, From, To, Target, Function, Copy, ObjectRefs]
        {
            UObject* Receiver = State->ResolveRef(From, To, Target);
            if (!Receiver)
                return;
            AActor* ReceiverActor = Cast<AActor>(Receiver);
            if (!ReceiverActor)
                ReceiverActor = Receiver->GetTypedOuter<AActor>();
            // The server runs a Server RPC only for the connection that owns the actor.
            if (To == FNetGameState::ServerMachine && State->GetOwningMachine(ReceiverActor) != From)
                return;
            size_t Next = 0;
            if (Function->RemapObjects)
                Function->RemapObjects(Copy.get(),
                                       [&](UObject*) -> UObject*
                                       { return State->ResolveRef(From, To, ObjectRefs[Next++]); });
            Receiver->ProcessEvent(Function, Copy.get());
            if (State->ReceivedCallObserver)
                State->ReceivedCallObserver(State->Machines[To]->World, Receiver, Function, Copy.get());
        };
    };

    if (Machine != FNetGameState::ServerMachine)
    {
        Game.Post(FNetGameState::ServerMachine, Deliver(FNetGameState::ServerMachine));
        return true;
    }
    const FReplicatedActor* Entry = Game.FindReplicated(Actor);
    if (!Entry)
        return false;
    bool bSent = false;
    if (IsNetKind(Function, FUNC_NetClient))
    {
        FNetMachine* Owner = Game.GetClientMachine(Game.GetOwningMachine(Actor));
        if (Owner && Game.EnsureChannel(*Owner, *Entry))
        {
            Game.Post(Owner->Index, Deliver(Owner->Index));
            bSent = true;
        }
    }
    else if (IsNetKind(Function, FUNC_NetMulticast))
    {
        for (size_t M = FNetGameState::ServerMachine + 1; M < Game.Machines.size(); ++M)
        {
            if (!Game.EnsureChannel(*Game.Machines[M], *Entry))
                continue;
            Game.Post(int32(M), Deliver(int32(M)));
            bSent = true;
        }
    }
    return bSent;
}
