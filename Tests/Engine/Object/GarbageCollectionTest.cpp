// Reachability collection: what keeps an object alive, what does not, and what goes with what.
#include "CoreUObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// The object whose survival the tests watch. It declares no references, so nothing hangs on it and
// its fate depends on who points at it.
class UGCThing : public UObject
{
    DECLARE_CLASS(UGCThing, UObject)
};
IMPLEMENT_CLASS(UGCThing, "/Script/ObjectTests")

struct FGCTestSlot
{
    // Held comes before Number because the array case builds a slot as FGCTestSlot{T, 2}, which
    // fills the members in this order.
    DECLARE_STRUCT(FGCTestSlot)
    TObjectPtr<UObject> Held;
    int32 Number = 0;
};
IMPLEMENT_STRUCT(FGCTestSlot, "GCTestSlot", "/Script/ObjectTests",
                 [](FStructBuilder& B)
                 {
                     B.Property("Number", &FGCTestSlot::Number, CPF_EditAnywhere_BlueprintReadWrite)
                         .Property("Held", &FGCTestSlot::Held, CPF_EditAnywhere_BlueprintReadWrite);
                 })

class UGCHolder : public UObject
{
    DECLARE_CLASS(UGCHolder, UObject)
public:
    // Reflected: the collector reads these itself.
    int32 Count = 0;
    TObjectPtr<UObject> Single;
    // A plain pointer, kept good through its registration below. Unlike a TObjectPtr it is a bare
    // address and cannot read as null by itself once its object is freed.
    UGCThing* Raw = nullptr;
    TArray<TObjectPtr<UObject>> List;
    TMap<FName, TObjectPtr<UObject>> Map;
    FGCTestSlot Slot;
    TArray<FGCTestSlot> Slots;
    TWeakObjectPtr<UObject> Weak;
    TSoftObjectPtr<UObject> Soft;
    // Not reflected: reported by AddReferencedObjects, or not at all.
    UObject* Reported = nullptr;
    TObjectPtr<UObject> Unreported;

    // Hands the collector the one pointer that the property list leaves out. Reported is null in
    // all cases but one, so this also reports null.
    void AddReferencedObjects(FReferenceCollector& Collector) override
    {
        Super::AddReferencedObjects(Collector);
        Collector.AddReferencedObject(Reported);
    }
};
// Reported and Unreported are absent from this list, and the case table depends on it: registering
// Unreported would keep its object alive and break the case that expects it to go.
IMPLEMENT_CLASS(UGCHolder, "/Script/ObjectTests",
                [](FClassBuilder& B)
                {
                    B.Property("Count", &UGCHolder::Count, CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("Single", &UGCHolder::Single, CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("Raw", &UGCHolder::Raw, CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("List", &UGCHolder::List, CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("Map", &UGCHolder::Map, CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("Slot", &UGCHolder::Slot, CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("Slots", &UGCHolder::Slots, CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("Weak", &UGCHolder::Weak, CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("Soft", &UGCHolder::Soft, CPF_EditAnywhere_BlueprintReadWrite);
                })

class UGCHolderChild : public UGCHolder
{
    // Own is registered with this class alone, while the other members are registered with the
    // parent. A holder of this class is therefore kept correct only if the collector reads the
    // properties of both.
    DECLARE_CLASS(UGCHolderChild, UGCHolder)
public:
    TObjectPtr<UObject> Own;
};
IMPLEMENT_CLASS(UGCHolderChild, "/Script/ObjectTests",
                [](FClassBuilder& B)
                { B.Property("Own", &UGCHolderChild::Own, CPF_EditAnywhere_BlueprintReadWrite); })

/** A holder made rooted, so that only what it holds is under test; gone at the end of the test. */
struct FRootedHolder
{
    // Class must be UGCHolder or a class derived from it, since the new object is handled as a
    // UGCHolder.
    explicit FRootedHolder(UClass* Class = UGCHolder::StaticClass())
        : Holder(NewObject<UGCHolder>(nullptr, Class))
    {
        Holder->AddToRoot();
    }
    // Runs at the end of a loop pass too, also when the pass leaves by continue, so the next case
    // starts after this holder was marked and a collection has run.
    ~FRootedHolder()
    {
        Holder->MarkAsGarbage();
        CollectGarbage();
    }
    UGCHolder* Holder;
};

// One way to refer to an object. Hold stores the reference and Drop takes it back; Drop is called
// only when bKeepsAlive is true, which is why the other cases leave it empty.
struct FHoldCase
{
    const char* Name;
    std::function<void(UGCHolder&, UGCThing*)> Hold;
    std::function<void(UGCHolder&)> Drop;
    bool bKeepsAlive;
};
} // namespace

// Runs the table one case at a time: make an object, refer to it in one way, collect, and compare
// its survival with the case. Objects expected to live must also survive a second collection and
// go once the reference is dropped.
TEST(GarbageCollectionTest, OnlyStrongReferencesThatTheCollectorSeesKeepAnObject)
{
    const FHoldCase Cases[] = {
        {"object property", [](UGCHolder& H, UGCThing* T) { H.Single = T; },
         [](UGCHolder& H) { H.Single = nullptr; }, true},
        {"raw pointer property", [](UGCHolder& H, UGCThing* T) { H.Raw = T; },
         [](UGCHolder& H) { H.Raw = nullptr; }, true},
        {"array property",
         [](UGCHolder& H, UGCThing* T) {
             // The null in front makes the collector step over an empty element before it reaches
             // the object.
             H.List = {nullptr, T};
         },
         [](UGCHolder& H) { H.List.Reset(); }, true},
        {"map value", [](UGCHolder& H, UGCThing* T) { H.Map.Add(FName("Key"), T); },
         [](UGCHolder& H) { H.Map.Remove(FName("Key")); }, true},
        {"struct property", [](UGCHolder& H, UGCThing* T) { H.Slot.Held = T; },
         [](UGCHolder& H) { H.Slot.Held = nullptr; }, true},
        {"array of structs",
         [](UGCHolder& H, UGCThing* T) {
             // The first slot holds nothing and the second holds T, so the collector has to look
             // into the struct of a later element.
             H.Slots = {FGCTestSlot(), FGCTestSlot{T, 2}};
         },
         [](UGCHolder& H) { H.Slots.Reset(); }, true},
        {"property of a subclass", [](UGCHolder& H, UGCThing* T) { static_cast<UGCHolderChild&>(H).Own = T; },
         [](UGCHolder& H) { static_cast<UGCHolderChild&>(H).Own = nullptr; }, true},
        {"AddReferencedObjects", [](UGCHolder& H, UGCThing* T) { H.Reported = T; },
         [](UGCHolder& H) { H.Reported = nullptr; }, true},
        {"inner object", [](UGCHolder&, UGCThing*) {}, [](UGCHolder&) {}, false},
        {"weak property", [](UGCHolder& H, UGCThing* T) { H.Weak = T; }, [](UGCHolder&) {}, false},
        {"soft property", [](UGCHolder& H, UGCThing* T) { H.Soft = T; }, [](UGCHolder&) {}, false},
        {"object pointer that is no property", [](UGCHolder& H, UGCThing* T) { H.Unreported = T; },
         [](UGCHolder&) {}, false},
    };
    for (const FHoldCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The child class is needed for the whole table: the subclass case casts its holder to
        // UGCHolderChild, which would be invalid on a plain UGCHolder.
        FRootedHolder Rooted(UGCHolderChild::StaticClass());
        UGCHolder& Holder = *Rooted.Holder;
        // Made inside the holder: an outer keeps nothing inside it alive.
        UGCThing* Thing = NewObject<UGCThing>(&Holder, nullptr, FName("Thing"));
        // A weak pointer observes without keeping the object, so the watch itself cannot change
        // the result.
        const TWeakObjectPtr<UGCThing> Watch(Thing);
        // Taken before the collection, because Thing may be freed by then and must not be read.
        const FString Path = Thing->GetPathName();
        Case.Hold(Holder, Thing);

        CollectGarbage();
        EXPECT_EQ(Watch.Get() != nullptr, Case.bKeepsAlive);
        if (!Case.bKeepsAlive)
        {
            // Looking up the saved path shows that a freed object has also left the name lookup,
            // not just the weak pointers.
            EXPECT_EQ(StaticFindObject(nullptr, Path), nullptr);
            // These three checks run for all four cases that lose the object. At most one of the
            // members was set in a given case; the others were null from the start.
            EXPECT_EQ(Holder.Weak.Get(), nullptr);
            EXPECT_EQ(Holder.Soft.Get(), nullptr) << "a soft reference resolves to null once freed";
            EXPECT_EQ(Holder.Unreported.Get(), nullptr) << "an object pointer reads null once freed";
            continue;
        }
        CollectGarbage();
        EXPECT_TRUE(Watch.IsValid()) << "kept by every collection while held";
        // From here nothing refers to Thing but the holder as its outer, which does not count.
        Case.Drop(Holder);
        CollectGarbage();
        EXPECT_TRUE(Watch.IsStale()) << "freed once dropped";
    }
}

// Builds A and B pointing at each other, with a leaf behind B. Rooting A keeps all three, through
// A to B by Single and on to the leaf by Raw; without the root the cycle does not save them.
TEST(GarbageCollectionTest, RootsKeepWhatTheyReachAndAnUnreachedCycleGoes)
{
    // Has to stay ahead of the count below: a struct object made during a later collection would
    // raise the number of live objects and spoil the comparisons.
    FGCTestSlot::StaticStruct(); // made on first use (by the first collection that meets one otherwise)
    UGCHolder* A = NewObject<UGCHolder>();
    UGCHolder* B = NewObject<UGCHolder>();
    UGCThing* Leaf = NewObject<UGCThing>();
    A->Single = B;
    B->Single = A;
    B->Raw = Leaf;
    const TWeakObjectPtr<UGCHolder> WatchA(A), WatchB(B);
    const TWeakObjectPtr<UGCThing> WatchLeaf(Leaf);
    // Includes the three objects just made. Unreached leftovers of earlier tests would be counted
    // here and then vanish, so the equality after the first collection relies on tests cleaning
    // up.
    const int32 Live = GetNumLiveObjects();

    A->AddToRoot();
    CollectGarbage();
    EXPECT_TRUE(WatchA.IsValid() && WatchB.IsValid() && WatchLeaf.IsValid());
    EXPECT_EQ(GetNumLiveObjects(), Live);

    A->RemoveFromRoot();
    CollectGarbage();
    EXPECT_TRUE(WatchA.IsStale());
    EXPECT_TRUE(WatchB.IsStale()) << "objects that hold only each other go together";
    EXPECT_TRUE(WatchLeaf.IsStale());
    // The three are A, B and Leaf.
    EXPECT_EQ(GetNumLiveObjects(), Live - 3);

    // Standalone objects (assets) are roots as well.
    UGCThing* Asset = NewObject<UGCThing>(nullptr, nullptr, NAME_None, RF_Standalone);
    // No root call and no reference protects the asset; the flag given at creation is all that
    // keeps it through the next collection.
    const TWeakObjectPtr<UGCThing> WatchAsset(Asset);
    CollectGarbage();
    EXPECT_TRUE(WatchAsset.IsValid());
    Asset->MarkAsGarbage();
    CollectGarbage();
    EXPECT_TRUE(WatchAsset.IsStale()) << "marking wins over the standalone flag";
}

// Checks both directions of the outer relation. Reaching an inner keeps its outer, but reaching
// the outer does not keep its other inners, and marking the outer takes an inner even while a
// rooted holder points at it.
TEST(GarbageCollectionTest, AReachedInnerKeepsItsOuterAndGarbageTakesItsInnersWhateverHoldsThem)
{
    UGCHolder* Outer = NewObject<UGCHolder>();
    UGCThing* Inner = NewObject<UGCThing>(Outer);
    UGCThing* Unheld = NewObject<UGCThing>(Outer);
    const TWeakObjectPtr<UGCHolder> WatchOuter(Outer);
    const TWeakObjectPtr<UGCThing> WatchInner(Inner), WatchUnheld(Unheld);
    FRootedHolder Rooted;
    // Only Inner is referenced. Outer can survive solely through it, and Unheld, which shares that
    // outer, has nothing to keep it.
    Rooted.Holder->Single = Inner;

    CollectGarbage();
    EXPECT_TRUE(WatchOuter.IsValid()) << "an object keeps its outer";
    EXPECT_TRUE(WatchInner.IsValid());
    EXPECT_TRUE(WatchUnheld.IsStale()) << "an outer keeps none of its inners";

    Outer->MarkAsGarbage();
    CollectGarbage();
    EXPECT_TRUE(WatchOuter.IsStale());
    EXPECT_TRUE(WatchInner.IsStale()) << "the inner of a marked object goes although it is held";
    EXPECT_EQ(Rooted.Holder->Single.Get(), nullptr);

    // A held object that is marked goes too, and so does what only it held.
    UGCHolder* Marked = NewObject<UGCHolder>();
    UGCThing* Behind = NewObject<UGCThing>();
    Marked->Single = Behind;
    // Replaces the null left by the first half. The chain is now the rooted holder, Marked, then
    // Behind, and Behind has no other reference.
    Rooted.Holder->Single = Marked;
    const TWeakObjectPtr<UGCThing> WatchBehind(Behind);
    CollectGarbage();
    EXPECT_TRUE(WatchBehind.IsValid());
    Marked->MarkAsGarbage();
    CollectGarbage();
    EXPECT_EQ(Rooted.Holder->Single.Get(), nullptr);
    EXPECT_TRUE(WatchBehind.IsStale()) << "a marked object holds nothing";
}

namespace
{
// Reports a reference from outside the object system. Held is a plain pointer, seen by the
// collector only while an instance of this class is registered.
class FTestReferencer : public FGCObject
{
public:
    void AddReferencedObjects(FReferenceCollector& Collector) override
    {
        Collector.AddReferencedObject(Held);
    }
    UObject* Held = nullptr;
};
} // namespace

TEST(GarbageCollectionTest, ReferencersThatAreNoObjectsKeepObjectsWhileTheyExist)
{
    UGCThing* Thing = NewObject<UGCThing>();
    UGCThing* Listed = NewObject<UGCThing>();
    const TWeakObjectPtr<UGCThing> Watch(Thing), WatchListed(Listed);
    // Kept on the heap so that the test can end its life midway with reset, while the copy made
    // from it lives on.
    auto Referencer = std::make_unique<FTestReferencer>();
    Referencer->Held = Thing;
    FGCObjectList List;
    List.Add(Listed);
    // Adding the same object twice leaves one entry, so the single Remove further down is enough
    // to release it.
    List.Add(Listed);
    EXPECT_EQ(List.Num(), 1);

    CollectGarbage();
    EXPECT_TRUE(Watch.IsValid());
    EXPECT_TRUE(WatchListed.IsValid());
    {
        const FTestReferencer Copy(*Referencer); // a copy registers itself as well
        // The copy exists before the first referencer goes, so there is no moment at which Thing
        // is unheld.
        Referencer.reset();
        CollectGarbage();
        EXPECT_TRUE(Watch.IsValid()) << "held by the copy";
    }
    // The copy has left its scope, so this collection frees Thing. Listed stays, since the list
    // still holds it.
    CollectGarbage();
    EXPECT_TRUE(Watch.IsStale()) << "a referencer that is gone holds nothing";
    List.Remove(Listed);
    CollectGarbage();
    EXPECT_TRUE(WatchListed.IsStale());
}
