/*
 * Checks the single and multicast delegates: binding kinds, handles, weak bindings to dead
 * objects, changes made from inside a running call, and how callables are stored and copied.
 * FTrackedObject stands in for a bound object and its traits tell the delegates when it has died,
 * while FCallLog and plain vectors record what ran and in which order. The storage tests add
 * hundreds of bindings during a broadcast, so a running callable has its place moved under it.
 */
#include "Delegates/Delegate.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A stand-in for an engine object: alive while its token is, so a weak binding can outlive it safely.
struct FTrackedObject
{
    // Owned by this object alone, so the count drops to zero when the object is destroyed. Copying
    // the object would share the token and keep it alive.
    std::shared_ptr<int> AliveToken = std::make_shared<int>(0);
    std::vector<int32> Received;

    void OnValue(int32 Value) { Received.push_back(Value); }
    int32 Twice(int32 Value) const { return Value * 2; }
};
} // namespace

// Gives weak bindings a way to ask whether an FTrackedObject still exists. The check captures a
// weak_ptr to the token and not the object's address, so it can run after the object's memory has
// been freed. Object bindings made below depend on this specialisation being visible first.
template <>
struct TDelegateUserObjectTraits<FTrackedObject>
{
    static std::function<bool()> MakeLivenessCheck(const FTrackedObject* Obj)
    {
        return [Weak = std::weak_ptr<int>(Obj->AliveToken)] { return !Weak.expired(); };
    }
};

namespace
{
DECLARE_MULTICAST_DELEGATE_OneParam(FOnValue, int32);
DECLARE_MULTICAST_DELEGATE(FOnEvent);
DECLARE_DELEGATE_RetVal_OneParam(int32, FTransform32, int32);
DECLARE_DELEGATE(FSimpleDelegate);

// Records which bindings ran, in order.
struct FCallLog
{
    std::vector<std::string> Calls;
    // Wraps a name and an optional action into a callable for AddLambda. The name is logged before
    // the action runs, so in a nested broadcast the outer call appears ahead of the inner ones.
    // The callable keeps a pointer to this log, which must therefore outlive the calls.
    std::function<void()> Add(const std::string& Name, std::function<void()> Also = {})
    {
        return [this, Name, Also]
        {
            Calls.push_back(Name);
            if (Also)
                Also();
        };
    }
};

// A static binding carries no state of its own, so its calls are counted here. The count runs
// across tests, and a test that reads it sets it to zero first.
int32 GStaticCalls = 0;
void CountStatic(int32)
{
    ++GStaticCalls;
}
} // namespace

TEST(DelegateHandle, IdsAreUniqueAndResetInvalidates)
{
    FDelegateHandle A(FDelegateHandle::GenerateNewHandle);
    FDelegateHandle B(FDelegateHandle::GenerateNewHandle);
    EXPECT_FALSE(FDelegateHandle().IsValid());
    EXPECT_TRUE(A.IsValid());
    EXPECT_NE(A, B);
    FDelegateHandle Copy = A;
    EXPECT_EQ(Copy, A);
    A.Reset();
    EXPECT_FALSE(A.IsValid());
    // A reset handle equals a default one, so an invalid handle has no leftover identity.
    EXPECT_EQ(A, FDelegateHandle());
}

TEST(MulticastDelegate, BroadcastsInAddOrderAndRemovesByHandle)
{
    FOnValue OnValue;
    EXPECT_FALSE(OnValue.IsBound());
    FTrackedObject Raw;
    std::vector<int32> Lambda;
    GStaticCalls = 0;

    const FDelegateHandle RawHandle = OnValue.AddRaw(&Raw, &FTrackedObject::OnValue);
    const FDelegateHandle LambdaHandle = OnValue.AddLambda([&](int32 V) { Lambda.push_back(V * 10); });
    OnValue.AddStatic(&CountStatic);
    // The returned handle is invalid and nothing is stored, so a later broadcast has no empty
    // function to call.
    EXPECT_FALSE(OnValue.Add(std::function<void(int32)>()).IsValid()) << "an empty callable binds nothing";
    EXPECT_TRUE(OnValue.IsBound());

    // The value 1 reaches the object, the lambda and the static function. The lambda is then
    // removed, so 2 reaches the other two: the object holds {1, 2}, the lambda {10}, and the
    // static count is 2.
    OnValue.Broadcast(1);
    EXPECT_TRUE(OnValue.Remove(LambdaHandle));
    EXPECT_FALSE(OnValue.Remove(LambdaHandle)) << "a removed handle removes nothing the second time";
    EXPECT_FALSE(OnValue.Remove(FDelegateHandle()));
    OnValue.Broadcast(2);

    EXPECT_EQ(Raw.Received, (std::vector<int32>{1, 2}));
    EXPECT_EQ(Lambda, (std::vector<int32>{10}));
    EXPECT_EQ(GStaticCalls, 2);

    OnValue.Remove(RawHandle);
    // The static binding is still there after the object's handle is removed, and its handle was
    // not kept, so Clear is what empties the delegate.
    OnValue.Clear();
    EXPECT_FALSE(OnValue.IsBound());
}

TEST(MulticastDelegate, RemoveAllTakesOnlyThatObjectsBindings)
{
    FOnValue OnValue;
    FTrackedObject A;
    FTrackedObject B;
    OnValue.AddRaw(&A, &FTrackedObject::OnValue);
    OnValue.AddUObject(&B, &FTrackedObject::OnValue);
    OnValue.AddUObject(&A, &FTrackedObject::OnValue);

    EXPECT_TRUE(OnValue.IsBoundToObject(&A));
    // Counts the raw and the weak binding of A alike, hence 2. A null object matches nothing, not
    // even bindings without an object.
    EXPECT_EQ(OnValue.RemoveAll(&A), 2);
    EXPECT_EQ(OnValue.RemoveAll(nullptr), 0);
    EXPECT_FALSE(OnValue.IsBoundToObject(&A));
    OnValue.Broadcast(5);

    EXPECT_TRUE(A.Received.empty());
    EXPECT_EQ(B.Received, (std::vector<int32>{5}));
}

TEST(MulticastDelegate, StaleWeakBindingsAreSkippedAndDropped)
{
    FOnValue OnValue;
    auto Gone = std::make_unique<FTrackedObject>();
    FTrackedObject Kept;
    bool bLambdaAlive = true;
    int32 LambdaCalls = 0;
    OnValue.AddUObject(Gone.get(), &FTrackedObject::OnValue);
    OnValue.AddUObject(&Kept, &FTrackedObject::OnValue);
    // The first callable is the liveness check and the second the one to call; the test steers the
    // check through bLambdaAlive.
    OnValue.AddWeakLambda([&] { return bLambdaAlive; }, [&](int32) { ++LambdaCalls; });

    Gone.reset(); // freed memory: calling the binding now would be a use after free
    bLambdaAlive = false;
    // This broadcast finds the two stale bindings and drops them. Kept still receives both values,
    // so dropping a neighbour does not disturb it.
    OnValue.Broadcast(3);
    bLambdaAlive = true; // once dropped, a weak binding stays dropped
    OnValue.Broadcast(4);

    EXPECT_EQ(Kept.Received, (std::vector<int32>{3, 4}));
    EXPECT_EQ(LambdaCalls, 0);
    OnValue.RemoveAll(&Kept);
    EXPECT_FALSE(OnValue.IsBound()) << "a binding whose object is gone does not count as bound";
}

TEST(MulticastDelegate, IsBoundIgnoresWeakBindingWhoseObjectDiedBeforeAnyBroadcast)
{
    FOnValue OnValue;
    auto Gone = std::make_unique<FTrackedObject>();
    OnValue.AddUObject(Gone.get(), &FTrackedObject::OnValue);
    EXPECT_TRUE(OnValue.IsBound());
    Gone.reset();
    // The liveness check runs inside IsBound itself, with no broadcast needed to clear the dead
    // binding first.
    EXPECT_FALSE(OnValue.IsBound());
}

// Re-entrancy: each case runs a binding that changes the delegate from inside Broadcast.
TEST(MulticastDelegateReentrancy, BindingRemovedDuringBroadcastIsNotCalledLater)
{
    FOnEvent Event;
    FCallLog Log;
    // Declared ahead of the lambda, which captures both by reference. They get their values when
    // AddLambda returns and are read during the broadcast.
    FDelegateHandle Second;
    FDelegateHandle Self;
    Self = Event.AddLambda(Log.Add("A",
                                   [&]
                                   {
                                       Event.Remove(Self); // itself
                                       Event.Remove(Second);
                                   }));
    Second = Event.AddLambda(Log.Add("B"));
    Event.AddLambda(Log.Add("C"));

    Event.Broadcast();
    Event.Broadcast();
    // The first broadcast runs A, which removes itself and B, then C. The second finds C alone.
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"A", "C", "C"}));
}

TEST(MulticastDelegateReentrancy, BindingAddedDuringBroadcastWaitsForTheNextOne)
{
    FOnEvent Event;
    FCallLog Log;
    bool bAdded = false;
    Event.AddLambda(Log.Add("A",
                            [&]
                            {
                                // Without this guard the second broadcast would add another 64
                                // bindings.
                                if (bAdded)
                                    return;
                                bAdded = true;
                                // Enough additions to grow the storage while the running binding is being
                                // called.
                                for (int32 I = 0; I < 64; ++I)
                                    Event.AddLambda(Log.Add("N"));
                            }));

    Event.Broadcast();
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"A"}));
    Log.Calls.clear();
    Event.Broadcast();
    // A itself and the 64 bindings added during the first broadcast.
    EXPECT_EQ(Log.Calls.size(), 65u);
}

TEST(MulticastDelegateReentrancy, NestedBroadcastSeesRemovalsOfTheOuterOne)
{
    FOnEvent Event;
    FCallLog Log;
    int32 Depth = 0;
    FDelegateHandle Last;
    Event.AddLambda(Log.Add("A",
                            [&]
                            {
                                // The depth count stops A from broadcasting again in the nested
                                // call, which would otherwise recurse without end.
                                if (++Depth == 1)
                                {
                                    Event.Remove(Last);
                                    Event.Broadcast(); // runs A (depth 2) and B, not the removed C
                                }
                            }));
    Event.AddLambda(Log.Add("B"));
    Last = Event.AddLambda(Log.Add("C"));

    Event.Broadcast();
    // The outer A removes C and broadcasts, which logs the second A and the first B. The outer
    // loop then goes on to its own B and skips the removed C.
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"A", "A", "B", "B"}));
}

TEST(MulticastDelegateReentrancy, ClearDuringBroadcastStopsTheRest)
{
    FOnEvent Event;
    FCallLog Log;
    // Clears the delegate while its own binding is running, so B is dropped before its turn and
    // the second broadcast calls nothing.
    Event.AddLambda(Log.Add("A", [&] { Event.Clear(); }));
    Event.AddLambda(Log.Add("B"));

    Event.Broadcast();
    Event.Broadcast();
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"A"}));
    EXPECT_FALSE(Event.IsBound());
}

TEST(Delegate, ExecutesBoundObjectAndUnbindsWhenItDies)
{
    FTransform32 Transform;
    EXPECT_FALSE(Transform.IsBound());
    auto Object = std::make_unique<FTrackedObject>();
    Transform.BindUObject(Object.get(), &FTrackedObject::Twice);
    ASSERT_TRUE(Transform.IsBound());
    EXPECT_EQ(Transform.Execute(21), 42);
    EXPECT_TRUE(Transform.GetHandle().IsValid());

    Object.reset();
    // A single delegate asks the same liveness check, so it reads as unbound without Unbind being
    // called.
    EXPECT_FALSE(Transform.IsBound());

    FSimpleDelegate Simple;
    // The result tells whether something was called. Of the three tries in this test only the one
    // between BindLambda and Unbind runs, which leaves Calls at 1.
    EXPECT_FALSE(Simple.ExecuteIfBound());
    int32 Calls = 0;
    Simple.BindLambda([&] { ++Calls; });
    EXPECT_TRUE(Simple.ExecuteIfBound());
    Simple.Unbind();
    EXPECT_FALSE(Simple.ExecuteIfBound());
    EXPECT_EQ(Calls, 1);
}

TEST(Delegate, RebindingFromInsideTheCallIsSafe)
{
    FSimpleDelegate Simple;
    std::vector<std::string> Calls;
    const std::string Captured = "first"; // held by the running lambda while it rebinds
    Simple.BindLambda(
        [&, Captured]
        {
            // Replaces the very lambda that is running. Its captured string is read on the next
            // line, so the old callable has to stay alive until the call returns.
            Simple.BindLambda([&] { Calls.push_back("second"); });
            Calls.push_back(Captured);
        });
    Simple.ExecuteIfBound();
    Simple.ExecuteIfBound();
    EXPECT_EQ(Calls, (std::vector<std::string>{"first", "second"}));
}

// Storage: bindings are held by value, small trivially copyable callables in place and the others on the
// heap; an Add from a running binding can move every binding, the running one included.
namespace
{
// True when a callable for an int32 delegate without a result fits the in-place storage. The tests
// assert it so that a change of capture can't quietly leave one of the two storage paths untested.
template <typename FunctorType>
constexpr bool IsHeldInPlace = QM::Delegates::Detail::CInlineCallable<FunctorType, void, int32>;

// Adds bindings enough to grow the storage several times over; each logs its own long name when called.
struct FGrowDuringBroadcast
{
    FOnValue& Event;
    std::vector<std::string>& Log;
    void operator()() const
    {
        // The new lambdas refer to the log itself and not to this object, so they don't depend on
        // its lifetime. The 40-character name exceeds the usual short-string buffer, which gives
        // them heap memory of their own.
        for (int32 I = 0; I < 300; ++I)
            Event.AddLambda([&Log = Log, Name = std::string(40, 'n')](int32) { Log.push_back(Name); });
    }
};
} // namespace

TEST(MulticastDelegateReentrancy, RunningBindingsSurviveTheStorageGrowingUnderThem)
{
    FOnValue Event;
    std::vector<std::string> Log;
    // InPlace captures this by pointer, which keeps it small and trivially copyable. OnHeap owns a
    // string, which rules out in-place storage.
    const FGrowDuringBroadcast Grow{Event, Log};
    // Captures read only after the storage has grown: the binding's old place is freed by then.
    auto InPlace = [Log = &Log, Grow = &Grow](int32 V)
    {
        (*Grow)();
        Log->push_back("in place " + std::to_string(V));
    };
    auto OnHeap = [&Grow, &Log, Name = std::string("held on the heap, too long for a short string")](int32 V)
    {
        Grow();
        Log.push_back(Name + " " + std::to_string(V));
    };
    // Both kinds of storage must be present for the test to mean anything.
    static_assert(IsHeldInPlace<decltype(InPlace)> && !IsHeldInPlace<decltype(OnHeap)>);
    Event.AddLambda(InPlace); // first: freeing the old storage overwrites its first bytes
    Event.AddLambda(OnHeap);

    Event.Broadcast(1);
    EXPECT_EQ(Log,
              (std::vector<std::string>{"in place 1", "held on the heap, too long for a short string 1"}))
        << "bindings added during the broadcast wait for the next one";

    Log.clear();
    Event.Broadcast(2);
    // Both callables called Grow during the first broadcast, adding 300 bindings each. The second
    // broadcast adds 600 more, but those wait and are not logged.
    ASSERT_EQ(Log.size(), 2u + 600u);
    EXPECT_EQ(Log[0], "in place 2");
    EXPECT_EQ(Log[1], "held on the heap, too long for a short string 2");
    EXPECT_EQ(Log[2], std::string(40, 'n'));
}

TEST(MulticastDelegateReentrancy, RunningBindingRemovesItselfWhileTheStorageGrows)
{
    FOnValue Event;
    std::vector<std::string> Log;
    const FGrowDuringBroadcast Grow{Event, Log};
    // Captured by address, since the handles are known only after the callables have been added.
    FDelegateHandle InPlaceHandle;
    FDelegateHandle OnHeapHandle;
    auto InPlace = [Grow = &Grow, Handle = &InPlaceHandle](int32)
    {
        // Removes itself first and then uses its captures twice, so both the removal and the move
        // of the storage must leave the running callable readable.
        Grow->Event.Remove(*Handle);
        (*Grow)();
        Grow->Log.push_back("in place");
    };
    auto OnHeap = [&, Name = std::string("held on the heap, too long for a short string")](int32)
    {
        Event.Remove(OnHeapHandle);
        Grow();
        Log.push_back(Name); // still alive: removal during a broadcast only marks
    };
    static_assert(IsHeldInPlace<decltype(InPlace)> && !IsHeldInPlace<decltype(OnHeap)>);
    InPlaceHandle = Event.AddLambda(InPlace);
    OnHeapHandle = Event.AddLambda(OnHeap);
    Event.AddLambda([&](int32 V) { Log.push_back("last " + std::to_string(V)); });

    Event.Broadcast(1);
    EXPECT_EQ(Log, (std::vector<std::string>{"in place", "held on the heap, too long for a short string",
                                             "last 1"}));
    // The bindings were already removed from inside the broadcast, so their handles find nothing.
    EXPECT_FALSE(Event.Remove(InPlaceHandle));
    EXPECT_FALSE(Event.Remove(OnHeapHandle));

    Log.clear();
    Event.Broadcast(2);
    // The 600 bindings came from the first broadcast. With both growing callables removed, the
    // second adds none, and "last" keeps its place ahead of them.
    ASSERT_EQ(Log.size(), 1u + 600u);
    EXPECT_EQ(Log[0], "last 2");
}

TEST(MulticastDelegate, CallablesOfEverySizeAndKindAreCalledWithTheirOwnState)
{
    FOnValue Event;
    std::vector<int64> Sums;
    // Holds 1 to 16, whose sum is 136, so a broadcast of 2 makes Large log 272. Sixteen int64
    // values take 128 bytes, and a wrong copy of any one of them would change the sum.
    std::array<int64, 16> Weights{};
    for (size_t I = 0; I < Weights.size(); ++I)
        Weights[I] = int64(I + 1);
    // Trivially copyable but too large to be held in place.
    auto Large = [Weights, Sums = &Sums](int32 V)
    {
        int64 Sum = 0;
        for (int64 W : Weights)
            Sum += W * V;
        Sums->push_back(Sum);
    };
    static_assert(!IsHeldInPlace<decltype(Large)> && std::is_trivially_copyable_v<decltype(Large)>);
    Event.AddLambda(Large);
    // Not trivially copyable: a string and a vector of its own.
    Event.AddLambda([&Sums, Name = std::string(100, 'x'), Extra = std::vector<int64>{7, 8, 9}](int32 V)
                    { Sums.push_back(int64(Name.size()) + Extra[2] * V); });
    Event.Add(std::function<void(int32)>([&Sums](int32 V) { Sums.push_back(-V); }));
    Event.AddStatic(&CountStatic);
    GStaticCalls = 0;

    Event.Broadcast(2);
    // The second callable gives 100 for the length of its string plus 9 * 2, which is 118, and the
    // third negates its argument.
    EXPECT_EQ(Sums, (std::vector<int64>{136 * 2, 100 + 9 * 2, -2}));
    EXPECT_EQ(GStaticCalls, 1);
    EXPECT_FALSE(Event.AddStatic(nullptr).IsValid()) << "a null function binds nothing";
}

TEST(MulticastDelegate, CopiesKeepSeparateStateOfMutableCallables)
{
    FOnValue Original;
    std::vector<std::string> Log;
    // The lambda is mutable, so its count lives in the stored binding and goes up from one
    // broadcast to the next.
    Original.AddLambda([&Log, Count = 0, Tag = std::string("count ")](int32) mutable
                       { Log.push_back(Tag + std::to_string(++Count)); });

    Original.Broadcast(0);
    // Both copies are made after one call and start with a count of 1. The original then goes on
    // to 2 and 3, while each copy reaches its own 2.
    FOnValue Copied(Original);
    FOnValue Assigned;
    Assigned = Original;
    Original.Broadcast(0);
    Original.Broadcast(0);
    Copied.Broadcast(0);
    Assigned.Broadcast(0);
    EXPECT_EQ(Log, (std::vector<std::string>{"count 1", "count 2", "count 3", "count 2", "count 2"}));

    Original.Clear(); // the copies own their callables
    Copied.Broadcast(0);
    // The count continues from the copy's own 2, so clearing the original took nothing away from
    // it.
    EXPECT_EQ(Log.back(), "count 3");
}
