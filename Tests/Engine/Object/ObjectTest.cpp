/*
 * Checks how objects are named, found by path, described by reflection and referenced, and what
 * delegates do when a bound object goes. A small parent class with reflected members and an empty
 * child serve as subjects, joined by content classes built at run time on top of the parent.
 * Destruction has two stages that the tests keep apart: marking an object cuts off weak and soft
 * references and delegate calls at once, while inner objects and live counts change only with
 * CollectGarbage. Objects outlive the test that made them unless collected, so the tests mark
 * their instances and collect before they end.
 */
#include "CoreUObject.h"
#include "Delegates/Delegate.h"

#include <gtest/gtest.h>

namespace
{
// The native subject. Its members leave traces that the tests can read back: Count for calls of
// Bump, LastWord for the last delegate call of Hear, and Speed as a default that a content class
// can override.
class UTestThing : public UObject
{
    DECLARE_CLASS(UTestThing, UObject)
public:
    int32 Count = 0;
    float Speed = 1.0f;
    FString LastWord;
    void Bump(int32 By) { Count += By; }
    int32 Twice(int32 Value) const { return Value * 2; }
    void Hear(const FString& Word) { LastWord = Word; }
    void Greeted() { CallEvent(); }
    // Looks the event up by name on the object itself, so a content class that implements it gets
    // its own version run. The parameter block is empty because the event takes and returns
    // nothing.
    void CallEvent()
    {
        TParamBlock<void()> Params{};
        ProcessEvent(FindFunction("OnGreeted"), &Params);
    }
};

// Adds nothing to its parent, so whatever a lookup finds through it was inherited, and class
// checks can tell the two apart.
class UTestChild : public UTestThing
{
    DECLARE_CLASS(UTestChild, UTestThing)
};

// OnGreeted is registered by name and signature only, with no C++ body behind it. Greeted and
// CallEvent are not registered, so they cannot be found by name.
IMPLEMENT_CLASS(UTestThing, "/Script/ObjectTests",
                [](FClassBuilder& B)
                {
                    B.Property("Count", &UTestThing::Count, CPF_EditAnywhere_BlueprintReadWrite)
                        .Property("Speed", &UTestThing::Speed, CPF_EditAnywhere_BlueprintReadWrite)
                        .Function("Bump", &UTestThing::Bump, FUNC_BlueprintCallable, {"By"})
                        .Function("Twice", &UTestThing::Twice, FUNC_BlueprintCallable | FUNC_BlueprintPure,
                                  {"Value"})
                        .Function("Hear", &UTestThing::Hear, FUNC_BlueprintCallable, {"Word"})
                        .Event<void()>("OnGreeted", FUNC_Public);
                })
IMPLEMENT_CLASS(UTestChild, "/Script/ObjectTests")

// Raises an event from its BeginDestroy, as an object that tells others it is going does.
class UTestDyingCaller : public UObject
{
    DECLARE_CLASS(UTestDyingCaller, UObject)
public:
    // Borrowed, and may be null. A delegate set here must outlive the object's collection, because
    // it is broadcast from BeginDestroy.
    TMulticastDelegate<void(int32)>* Event = nullptr;
    void BeginDestroy() override
    {
        if (Event)
            Event->Broadcast(1);
    }
};
IMPLEMENT_CLASS(UTestDyingCaller, "/Script/ObjectTests")

using FWordDelegate = TSparseDynamicMulticastDelegate<FString>;
} // namespace

// Builds a package, an asset in it and objects nested inside the asset, then checks the generated
// names, the paths and the lookup.
TEST(ObjectTest, NamesAreUniquePerOuterAndPathsJoinLikeAssets)
{
    // A package of its own on every run, so the test holds when repeated in one process.
    static int32 Run = 0;
    const FString Map = "Hall" + FString::FromInt(Run++);
    const FString PackageName = "/Game/Maps/" + Map;
    UPackage* Package = CreatePackage(PackageName);
    UTestThing* Top = NewObject<UTestThing>(Package, nullptr, FName(Map));
    // No name is given, so the object gets its class name and a number counted within its outer:
    // TestThing_0 here and TestThing_1 for the next.
    UTestThing* A = NewObject<UTestThing>(Top);
    UTestThing* B = NewObject<UTestThing>(Top);
    UTestThing* Inner = NewObject<UTestThing>(A, nullptr, FName("Root"));
    EXPECT_EQ(A->GetName(), FString("TestThing_0"));
    EXPECT_EQ(B->GetName(), FString("TestThing_1"));
    EXPECT_EQ(Top->GetPathName(), PackageName + "." + Map);
    EXPECT_EQ(A->GetPathName(), PackageName + "." + Map + ":TestThing_0");
    // A dot joins package and asset, a colon comes before the first object inside the asset, and
    // further levels use dots again. On the first run this is
    // /Game/Maps/Hall0.Hall0:TestThing_0.Root.
    EXPECT_EQ(Inner->GetPathName(), PackageName + "." + Map + ":TestThing_0.Root");
    // The whole path is put in lower case first, so finding B shows that the lookup ignores case.
    EXPECT_EQ(StaticFindObject(nullptr, (PackageName + "." + Map + ":testthing_1").ToLower()), B);
    // Climbs from Inner through A and Top until it meets an object of the requested class.
    EXPECT_EQ(Inner->GetTypedOuter<UPackage>(), Package);
    // A taken name gets a number rather than replacing the first object.
    UTestThing* Again = NewObject<UTestThing>(A, nullptr, FName("Root"));
    EXPECT_NE(Again, Inner);
    EXPECT_NE(Again->GetName(), Inner->GetName());
    // A, B, Inner and Again all lie inside Top, directly or through A, so marking Top is enough to
    // remove them.
    Top->MarkAsGarbage();
    CollectGarbage();
}

TEST(ObjectTest, GarbageTakesInnerObjectsAndWeakReferencesNeverYieldIt)
{
    UTestThing* Outer = NewObject<UTestThing>();
    UTestThing* Inner = NewObject<UTestThing>(Outer);
    TWeakObjectPtr<UTestThing> WeakOuter(Outer), WeakInner(Inner);
    // A local variable is no property, so the collector does not see it: Strong will not keep
    // Inner alive despite its type.
    TObjectPtr<UTestThing> Strong(Inner);
    // Counts Outer and Inner, which are the two objects missing after the collection.
    const int32 Before = GetNumLiveObjects();

    Outer->MarkAsGarbage();
    EXPECT_FALSE(IsValid(Outer));
    EXPECT_EQ(WeakOuter.Get(), nullptr) << "a flagged object is gone for weak references at once";
    EXPECT_EQ(WeakInner.Get(), Inner) << "only the collection takes inner objects";
    EXPECT_EQ(Strong.Get(), Inner);

    CollectGarbage();
    EXPECT_EQ(GetNumLiveObjects(), Before - 2);
    EXPECT_EQ(WeakInner.Get(), nullptr);
    EXPECT_TRUE(WeakInner.IsStale());
    EXPECT_EQ(Strong.Get(), nullptr) << "object references read as null once collected";

    // The freed slot is reused, and the old weak pointer must not see the newcomer.
    UTestThing* Newcomer = NewObject<UTestThing>();
    // Both pointers are read again with a new object in place, since a pointer that checked only
    // the slot could now return Newcomer.
    EXPECT_EQ(WeakOuter.Get(), nullptr);
    EXPECT_EQ(WeakInner.Get(), nullptr);
    Newcomer->MarkAsGarbage();
    CollectGarbage();
}

TEST(ObjectTest, SoftReferenceResolvesWithoutLoadingAndCountsAsSetWithAPath)
{
    UTestThing* Thing = NewObject<UTestThing>(nullptr, nullptr, FName("SoftTarget"));
    const TSoftObjectPtr<UTestThing> Soft(Thing);
    // Built from text alone, without ever touching the object, yet it has to resolve to the same
    // object and compare equal to Soft.
    const TSoftObjectPtr<UTestThing> ByPath{FSoftObjectPath(Thing->GetPathName())};
    EXPECT_EQ(Soft.Get(), Thing);
    EXPECT_EQ(ByPath.Get(), Thing);
    EXPECT_TRUE(Soft == ByPath);
    EXPECT_EQ(TSoftObjectPtr<UTestChild>(FSoftObjectPath(Thing->GetPathName())).Get(), nullptr)
        << "the class check rejects an object of a base class";

    Thing->MarkAsGarbage();
    // No collection has run yet, so the object still exists; the mark alone stops it from
    // resolving.
    EXPECT_EQ(Soft.Get(), nullptr) << "a destroyed object never resolves";
    EXPECT_FALSE(Soft.IsNull()) << "a reference holding a path is set";
    // Pending means that a path is set but no object answers to it, which differs from null, where
    // there is no path.
    EXPECT_TRUE(Soft.IsPending());
    CollectGarbage();
    EXPECT_EQ(ByPath.Get(), nullptr);

    const TSoftObjectPtr<UTestThing> Unloaded{FSoftObjectPath("/Game/Nowhere.Nowhere")};
    EXPECT_FALSE(Unloaded.IsNull());
    EXPECT_EQ(Unloaded.Get(), nullptr);
    EXPECT_TRUE(TSoftObjectPtr<UTestThing>().IsNull());
}

TEST(ObjectTest, ReflectionFindsMembersByNameAndSubclassOfFilters)
{
    UClass* Class = UTestThing::StaticClass();
    // The reflected name drops the U prefix of the C++ class.
    EXPECT_EQ(Class->GetName(), FString("TestThing"));
    EXPECT_EQ(Class->GetPathName(), FString("/Script/ObjectTests.TestThing"));
    EXPECT_TRUE(UTestChild::StaticClass()->IsChildOf(Class));
    EXPECT_FALSE(Class->IsChildOf(UTestChild::StaticClass()));
    EXPECT_TRUE(UClass::StaticClass()->IsChildOf(UObject::StaticClass()));
    // The class of classes is its own class, so walking up through GetClass ends here.
    EXPECT_EQ(UClass::StaticClass()->GetClass(), UClass::StaticClass());

    // Asks the child for a property that the parent registered, in another case, so both
    // inheritance and case-insensitive names are covered.
    const FProperty* Speed = UTestChild::StaticClass()->FindPropertyByName("speed");
    ASSERT_NE(Speed, nullptr);
    EXPECT_EQ(Speed->CppType, FString("float"));
    EXPECT_TRUE(Speed->HasAllPropertyFlags(CPF_EditAnywhere_BlueprintReadWrite));

    UTestThing* Thing = NewObject<UTestThing>();
    // The block holds the argument first and the return value after it. Twice reads 21 from
    // element 0 and its result, 42, is read back from element 1.
    TParamBlock<int32(int32)> Params{21, {}};
    Thing->ProcessEvent(Thing->FindFunction("Twice"), &Params);
    EXPECT_EQ(std::get<1>(Params).Value, 42);

    TSubclassOf<UTestThing> Sub = UTestChild::StaticClass();
    EXPECT_EQ(Sub.Get(), UTestChild::StaticClass());
    // UObject is a base of UTestThing and not a subclass, so the assignment is accepted but reads
    // back as null.
    Sub = UObject::StaticClass();
    EXPECT_EQ(Sub.Get(), nullptr);
    Thing->MarkAsGarbage();
    CollectGarbage();
}

TEST(ObjectTest, ContentClassOverridesDefaultsAndImplementsEvents)
{
    // A content class of its own on every run, so the test holds when repeated in one process.
    static int32 Run = 0;
    const FString Asset = "BP_Thing" + FString::FromInt(Run++);
    UClass* Content =
        UClass::CreateContentClass("/Game/" + Asset + "." + Asset + "_C", UTestThing::StaticClass());
    // Set before the instance is made, which then starts at 7.5, while the native class keeps its
    // 1.0.
    Content->SetDefaultValue<float>("Speed", 7.5f);
    int32 Greetings = 0;
    // The function captures a local by reference, so the event must not be raised on this class
    // after the test has returned.
    Content->ImplementEvent<void()>("OnGreeted", [&Greetings](UObject*) { ++Greetings; });

    UTestThing* FromContent = NewObject<UTestThing>(nullptr, Content);
    UTestThing* Native = NewObject<UTestThing>();
    EXPECT_EQ(FromContent->GetClass(), Content);
    // The _C ending of the class is left out of instance names: on the first run the object is
    // called BP_Thing0_0.
    EXPECT_EQ(FromContent->GetName(), Asset + "_0");
    EXPECT_FLOAT_EQ(FromContent->Speed, 7.5f);
    EXPECT_FLOAT_EQ(Native->Speed, 1.0f);
    FromContent->Greeted();
    Native->Greeted(); // no implementation: nothing happens
    EXPECT_EQ(Greetings, 1);
    EXPECT_EQ(Content->GetNativeClass(), UTestThing::StaticClass());
    FromContent->MarkAsGarbage();
    Native->MarkAsGarbage();
    CollectGarbage();
}

TEST(ObjectTest, DynamicDelegateCallsByNameAndSkipsStaleObjects)
{
    UClass* Listener =
        UClass::CreateContentClass("/Game/BP_Listener.BP_Listener_C", UTestThing::StaticClass());
    TArray<FString> Heard;
    // Exists only on the content class, with no C++ member behind it, so the delegate has to find
    // it by name.
    Listener->AddContentFunction<void(const FString&)>("OnWord", [&Heard](UObject*, const FString& W)
                                                       { Heard.Add(W); });

    UTestThing* Native = NewObject<UTestThing>();
    UTestThing* Content = NewObject<UTestThing>(nullptr, Listener);
    UTestThing* Stale = NewObject<UTestThing>();
    FWordDelegate Delegate;
    EXPECT_FALSE(Delegate.IsBound());
    Delegate.AddDynamic(Native, &UTestThing::Hear);
    Delegate.AddDynamic(Native, &UTestThing::Hear); // bound once only
    Delegate.__Internal_AddDynamic(Content, FName("OnWord"));
    Delegate.__Internal_AddDynamic(Stale, FName("Hear"));
    Delegate.__Internal_AddDynamic(Native, FName("Bump")); // another signature: never called
    // The four are Hear on Native, OnWord on Content, Hear on Stale and Bump on Native. A binding
    // with the wrong signature is stored like the others and skipped only when the delegate is
    // called.
    EXPECT_EQ(Delegate.GetBindings().Num(), 4);

    // Marked after binding, so the broadcast meets a binding whose object has gone.
    Stale->MarkAsGarbage();
    Delegate.Broadcast(FString("hello"));
    EXPECT_EQ(Native->LastWord, FString("hello"));
    // Bump takes a number and the broadcast sends a string; a Count still at 0 shows that it was
    // not called.
    EXPECT_EQ(Native->Count, 0);
    EXPECT_EQ(Heard, TArray<FString>{FString("hello")});
    EXPECT_TRUE(Stale->LastWord.IsEmpty());

    // Removes both bindings of Native, Hear as well as Bump.
    Delegate.RemoveAll(Native);
    Delegate.RemoveAll(Content);
    EXPECT_FALSE(Delegate.IsBound()) << "only the stale binding is left";
    for (UTestThing* T : {Native, Content})
        T->MarkAsGarbage();
    CollectGarbage();
}

// A weak object binding that was called stops at once when its object is marked as garbage, and
// when another object goes the others still run.
TEST(ObjectTest, WeakObjectBindingsStopOnceTheirObjectGoes)
{
    UTestThing* Kept = NewObject<UTestThing>();
    UTestThing* Marked = NewObject<UTestThing>();
    UTestThing* Other = NewObject<UTestThing>();
    // The delegate holds its objects weakly, so without the root the collection in the middle of
    // the test would take Kept as well.
    Kept->AddToRoot();
    TMulticastDelegate<void(int32)> OnBump;
    OnBump.AddUObject(Kept, &UTestThing::Bump);
    OnBump.AddUObject(Marked, &UTestThing::Bump);
    TDelegate<int32(int32)> Doubler;
    Doubler.BindUObject(Marked, &UTestThing::Twice);
    OnBump.Broadcast(1);
    ASSERT_TRUE(Doubler.IsBound());
    EXPECT_EQ(Doubler.Execute(2), 4);

    Marked->MarkAsGarbage();
    OnBump.Broadcast(1);
    EXPECT_EQ(Kept->Count, 2);
    // Marked can still be read here because no collection has run since it was marked.
    EXPECT_EQ(Marked->Count, 1) << "not called once marked as garbage";
    EXPECT_FALSE(Doubler.IsBound());

    Other->MarkAsGarbage();
    CollectGarbage();
    OnBump.Broadcast(1);
    EXPECT_EQ(Kept->Count, 3) << "a binding whose object lives runs on after others went";
    Kept->RemoveFromRoot();
    Kept->MarkAsGarbage();
    CollectGarbage();

    // Unreached objects are marked as garbage by the collection itself: one going with a listener
    // whose binding was called before must not call it from its BeginDestroy.
    UTestThing* Listener = NewObject<UTestThing>();
    auto* Caller = NewObject<UTestDyingCaller>();
    // Both are rooted until the delegate is set up, then released together so that a single
    // collection takes them both.
    Listener->AddToRoot();
    Caller->AddToRoot();
    TMulticastDelegate<void(int32)> OnGoing;
    OnGoing.AddUObject(Listener, &UTestThing::Bump);
    Caller->Event = &OnGoing;
    OnGoing.Broadcast(1);
    ASSERT_EQ(Listener->Count, 1);
    // Stays at -1 if the dying object never broadcasts, so the final check also fails when the
    // event was not raised at all.
    int32 CountWhenGone = -1;
    // Reads the listener in the middle of the collection, so its memory must still be there while
    // BeginDestroy calls run. The count would be 2 had the listener been called again first.
    OnGoing.AddLambda([&CountWhenGone, Listener](int32) { CountWhenGone = Listener->Count; });
    Listener->RemoveFromRoot();
    Caller->RemoveFromRoot();
    CollectGarbage();
    EXPECT_EQ(CountWhenGone, 1) << "a listener being collected is not called";
}

TEST(ObjectTest, FunctionNameComesFromTheLiteralAfterTheLastScope)
{
    // Everything up to the last scope mark is cut, the ampersand and the class name included. Text
    // without a scope mark is taken whole, as the next check shows.
    EXPECT_EQ(QM::Detail::FunctionNameFromLiteral("&AQM_PortalActor::OnEntranceBeginOverlap"),
              FName("OnEntranceBeginOverlap"));
    EXPECT_EQ(QM::Detail::FunctionNameFromLiteral("Plain"), FName("Plain"));
}
