#include "TickFunction.h"

#include "Actor.h"
#include "Components/ActorComponent.h"
#include "TickTaskManager.h"
#include "World.h"

#include <algorithm>
#include <cstdio>

namespace
{
// How many entries ahead the tick step asks for an entry's memory: enough to cover a cache miss with
// the ticks in between, few enough that what it brings in is still there when its turn comes.
constexpr size_t TickPrefetchDistance = 4;
} // namespace

FTickFunction::~FTickFunction() = default;

void FTickFunction::RegisterTickFunction(UWorld* World)
{
    if (!bCanEverTick || RegisteredWorld || !World)
        return;
    if (EnabledState < 0)
        EnabledState = bStartWithTickEnabled ? 1 : 0;
    RegisteredWorld = World;
    AccumulatedDelta = 0.0f;
    bHasRun = false;
    World->GetTickTaskManager().Add(*this);
}

void FTickFunction::UnRegisterTickFunction()
{
    if (!RegisteredWorld)
        return;
    RegisteredWorld->GetTickTaskManager().Remove(*this);
    RegisteredWorld = nullptr;
}

void FTickFunction::SetTickFunctionEnable(bool bInEnabled)
{
    const int8 NewState = bInEnabled ? 1 : 0;
    if (NewState == EnabledState)
        return;
    EnabledState = NewState;
    // A newly enabled function runs in the next frame it is reached, with that frame's delta.
    AccumulatedDelta = 0.0f;
    bHasRun = false;
}

bool FTickFunction::IsTickFunctionEnabled() const
{
    return EnabledState < 0 ? bStartWithTickEnabled : EnabledState == 1;
}

void FTickFunction::AddPrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction)
{
    checkf(&TargetTickFunction != this, "A tick function cannot be its own prerequisite.");
    const FTickPrerequisite Prerequisite{FWeakObjectPtr(TargetObject), &TargetTickFunction};
    if (!TargetObject || Prerequisites.Contains(Prerequisite))
        return;
    Prerequisites.Add(Prerequisite);
    if (RegisteredWorld)
        RegisteredWorld->GetTickTaskManager().MarkOrderDirty();
}

void FTickFunction::RemovePrerequisite(UObject* TargetObject, FTickFunction& TargetTickFunction)
{
    const FTickPrerequisite Prerequisite{FWeakObjectPtr(TargetObject), &TargetTickFunction};
    if (Prerequisites.Remove(Prerequisite) > 0 && RegisteredWorld)
        RegisteredWorld->GetTickTaskManager().MarkOrderDirty();
}

void FActorTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
    if (IsValid(Target))
        Target->TickActor(DeltaTime, TickType, *this);
}

UObject* FActorTickFunction::GetTickOwner() const
{
    return Target;
}

void FActorComponentTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
    if (!IsValid(Target) || !Target->IsRegistered())
        return;
    AActor* Owner = Target->GetOwner();
    if (Owner && Owner->IsActorBeingDestroyed())
        return;
    Target->TickComponent(DeltaTime, TickType, this);
}

UObject* FActorComponentTickFunction::GetTickOwner() const
{
    return Target;
}

// --- FTickTaskManager ---

void FTickTaskManager::Add(FTickFunction& Function)
{
    Function.RegistrationSerial = NextSerial++;
    Registered.push_back(&Function);
    bOrderDirty = true;
}

void FTickTaskManager::Remove(FTickFunction& Function)
{
    // Serials ascend along the vector, so the function is found by binary search.
    const auto It = std::lower_bound(Registered.begin(), Registered.end(), &Function,
                                     [](const FTickFunction* A, const FTickFunction* B)
                                     { return A->RegistrationSerial < B->RegistrationSerial; });
    if (It != Registered.end() && *It == &Function)
        Registered.erase(It);
    bOrderDirty = true;
}

void FTickTaskManager::Clear()
{
    for (FTickFunction* Function : Registered)
        Function->RegisteredWorld = nullptr;
    Registered.clear();
    Order.clear();
    OrderView.clear();
    bOrderDirty = false;
}

const std::vector<FTickFunction*>& FTickTaskManager::GetOrder()
{
    if (bOrderDirty && !bRunning)
        RebuildOrder();
    return OrderView;
}

// Depth-first: a function's registered prerequisites are emitted before it. SortMark holds
// 2*epoch while on the stack and 2*epoch+1 once emitted; reaching a function on the stack is a cycle,
// whose closing edge is dropped (the function registered first in the walk keeps its place).
void FTickTaskManager::Visit(FTickFunction* Function, std::vector<FTickFunction*>& Out)
{
    const int32 Visiting = VisitEpoch * 2, Done = VisitEpoch * 2 + 1;
    if (Function->SortMark == Done)
        return;
    if (Function->SortMark == Visiting)
    {
        ++CycleBreaks;
        return;
    }
    Function->SortMark = Visiting;
    for (const FTickPrerequisite& Prerequisite : Function->Prerequisites)
    {
        FTickFunction* Before = Prerequisite.Get();
        if (Before && Before->RegisteredWorld == Function->RegisteredWorld)
            Visit(Before, Out);
    }
    Function->SortMark = Done;
    Out.push_back(Function);
}

void FTickTaskManager::RebuildOrder()
{
    ++OrderBuilds;
    ++VisitEpoch;
    const int32 PreviousBreaks = CycleBreaks;
    CycleBreaks = 0;
    std::vector<FTickFunction*> Sorted;
    Sorted.reserve(Registered.size());
    for (FTickFunction* Function : Registered)
        Visit(Function, Sorted);
    if (CycleBreaks > 0 && PreviousBreaks == 0)
        std::fprintf(stderr,
                     "Tick prerequisites form a cycle; %d edge(s) ignored. Remove one prerequisite.\n",
                     CycleBreaks);
    Order.clear();
    Order.reserve(Sorted.size());
    for (FTickFunction* Function : Sorted)
        Order.push_back(FEntry{Function, FCheckedWeakObjectPtr(FWeakObjectPtr(Function->GetTickOwner()))});
    OrderView = std::move(Sorted);
    bOrderDirty = false;
}

void FTickTaskManager::RunTick(float DeltaSeconds)
{
    checkf(!bRunning, "Tick functions must not run the world's tick step again.");
    if (bOrderDirty)
        RebuildOrder();
    bRunning = true;
    // Order is not touched while running: registrations only mark it dirty, and entries are checked
    // against their owner's life and registration before use.
    const size_t Count = Order.size();
    for (size_t Index = 0; Index < Count; ++Index)
    {
        // Tick functions live inside their objects, one object after another in memory only by
        // chance: asking for a later entry's owner slot and function now hides the wait for them.
        // An owner found alive is not looked up again until some object goes (a tick may destroy
        // actors, so that is asked for every entry).
        if (Index + TickPrefetchDistance < Count)
        {
            const FEntry& Ahead = Order[Index + TickPrefetchDistance];
            if (!Ahead.Owner.IsKnownAlive())
                QM::Detail::PrefetchObjectItem(Ahead.Owner.Weak.ObjectIndex);
            __builtin_prefetch(Ahead.Function);
        }
        FEntry& Entry = Order[Index];
        if (!Entry.Owner.IsValid())
            continue;
        FTickFunction* Function = Entry.Function;
        if (!Function->RegisteredWorld || Function->EnabledState != 1)
            continue;
        Function->AccumulatedDelta += DeltaSeconds;
        // A small tolerance keeps sums of frame times (6 x 1/60) from missing an interval (0.1) by rounding.
        if (Function->bHasRun && Function->TickInterval > 0.0f &&
            Function->AccumulatedDelta + 1e-5f < Function->TickInterval)
            continue;
        const float Delta = Function->AccumulatedDelta;
        Function->AccumulatedDelta = 0.0f;
        Function->bHasRun = true;
        Function->ExecuteTick(Delta, LEVELTICK_All);
    }
    bRunning = false;
}
