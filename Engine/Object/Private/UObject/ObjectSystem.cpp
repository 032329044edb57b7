// The object array, names and paths, construction, lookup, loading and garbage collection.
#include "UObject/DynamicDelegate.h"
#include "UObject/GarbageCollection.h"
#include "UObject/ObjectPtr.h"
#include "UObject/Reflection.h"
#include "UObject/SoftObjectPtr.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

namespace QM::Detail
{
FObjectItemView GObjectItems;
} // namespace QM::Detail

namespace
{
using QM::Detail::FObjectItem;

struct FConstruction
{
    UClass* Class;
    UObject* Outer;
    FName Name;
    EObjectFlags Flags;
};

// Process-wide state of the object system. Allocated once and never freed, so that objects alive at
// exit stay reachable (no leak reports) and static destructors in any order can still use it.
struct FObjectState
{
    std::vector<FObjectItem> Items;
    std::vector<int32> FreeSlots;
    int32 NextSerial = 1;
    int32 LiveCount = 0;
    // Collection: its number (reached objects carry it in their item), the objects still to scan and
    // those to free, kept between collections so that a steady frame allocates nothing.
    uint32 CollectionNumber = 0;
    bool bCollecting = false;
    bool bGarbageMarked = false; // an object was marked as garbage since the last collection or purge
    uint32 NumReachabilityCollections = 0;
    std::vector<UObject*> ToScan;
    std::vector<UObject*> Doomed;
    std::vector<uint8> PurgeVerdicts; // per slot, during a purge: 0 unknown, 1 kept, 2 purged
    std::vector<FGCObject*> Referencers;
    std::unordered_map<FString, UObject*> ByPath;
    std::unordered_map<FString, int32> NextNameNumber; // key: outer path + '|' + base name
    std::unordered_map<FString, std::function<UObject*()>> AssetFactories;
    std::vector<FConstruction> ConstructionStack;
    TArray<FRegisterCompiledInInfo*> Records;
    UClass* PackageClass = nullptr; // set by the bootstrap of the core classes

    static FObjectState& Get()
    {
        static FObjectState* State = new FObjectState();
        return *State;
    }
};

FString PathOf(const UObject* Outer, FName Name)
{
    if (!Outer)
        return Name.ToString();
    // Reads the package class from the state: paths are made while the core classes bootstrap.
    const UClass* PackageClass = FObjectState::Get().PackageClass;
    const auto IsPackage = [PackageClass](const UObject* Object)
    { return PackageClass && Object->GetClass() == PackageClass; };
    const bool bOuterIsPackage = IsPackage(Outer);
    const bool bOuterIsTopLevel = !bOuterIsPackage && Outer->GetOuter() && IsPackage(Outer->GetOuter());
    return Outer->GetPathName() + (bOuterIsTopLevel ? ":" : ".") + Name.ToString();
}

FString BaseNameOf(const UClass* Class)
{
    // Content classes name their objects after the class without its "_C" suffix.
    FString Name = Class->GetName();
    if (Class->HasAnyClassFlags(CLASS_Content) && Name.EndsWith("_C", ESearchCase::CaseSensitive))
        Name = Name.Left(Name.Len() - 2);
    return Name;
}

FName MakeUniqueName(UObject* Outer, UClass* Class, FName Requested)
{
    FObjectState& State = FObjectState::Get();
    if (!Requested.IsNone() && !State.ByPath.count(PathOf(Outer, Requested)))
        return Requested;
    const FString Base = Requested.IsNone() ? BaseNameOf(Class) : Requested.GetPlainNameString();
    const FString Key = (Outer ? Outer->GetPathName() : FString()) + "|" + Base;
    int32& Next = State.NextNameNumber[Key];
    while (true)
    {
        const FName Candidate(FName(Base), ++Next); // internal number N+1 is the suffix "_N"
        if (!State.ByPath.count(PathOf(Outer, Candidate)))
            return Candidate;
    }
}
} // namespace

// Friend of UObject: the only code that writes an object's identity.
class FObjectSystem
{
public:
    static void Register(UObject* Object, const FConstruction& Construction)
    {
        FObjectState& State = FObjectState::Get();
        Object->ClassPrivate = Construction.Class;
        Object->OuterPrivate = Construction.Outer;
        Object->NamePrivate = MakeUniqueName(Construction.Outer, Construction.Class, Construction.Name);
        Object->PathName = PathOf(Construction.Outer, Object->NamePrivate);
        Object->FlagsPrivate = Construction.Flags;
        int32 Index;
        if (!State.FreeSlots.empty())
        {
            Index = State.FreeSlots.back();
            State.FreeSlots.pop_back();
        }
        else
        {
            Index = static_cast<int32>(State.Items.size());
            State.Items.emplace_back();
            QM::Detail::GObjectItems.Items = State.Items.data();
            QM::Detail::GObjectItems.Num = static_cast<int32>(State.Items.size());
        }
        State.Items[Index].Object = Object;
        State.Items[Index].Serial = State.NextSerial++;
        // Made while a collection marks (a reflected struct made on first use): it survives that one.
        State.Items[Index].GCMark = State.bCollecting ? State.CollectionNumber : 0;
        Object->InternalIndex = Index;
        Object->SerialNumber = State.Items[Index].Serial;
        UpdateRootBits(Object);
        State.ByPath[Object->PathName] = Object;
        ++State.LiveCount;
    }

    /** Bootstrap of the core classes: gives an object made without class and outer its real ones. */
    static void Rehome(UObject* Object, UClass* Class, UObject* Outer)
    {
        FObjectState& State = FObjectState::Get();
        State.ByPath.erase(Object->PathName);
        Object->ClassPrivate = Class;
        Object->OuterPrivate = Outer;
        Object->PathName = PathOf(Outer, Object->NamePrivate);
        State.ByPath[Object->PathName] = Object;
    }

    /** Mirrors the object's root state into its item, where the collector reads it. */
    static void UpdateRootBits(const UObject* Object)
    {
        FObjectItem& Item = FObjectState::Get().Items[Object->InternalIndex];
        Item.bGCNative = Object->HasAnyFlags(RF_Native);
        Item.bGCRoot = Object->bRooted || Object->HasAnyFlags(RF_Native | RF_Standalone);
    }

    static void SetFlags(UObject* Object, EObjectFlags Flags)
    {
        Object->FlagsPrivate = Object->FlagsPrivate | Flags;
        UpdateRootBits(Object);
    }

    static void SetRooted(UObject* Object, bool bRooted)
    {
        Object->bRooted = bRooted;
        UpdateRootBits(Object);
    }

    static void MarkGarbage(UObject* Object)
    {
        if (Object->HasAnyFlags(RF_Native))
            return;
        Object->bGarbage = true;
        FObjectState::Get().Items[Object->InternalIndex].bGarbage = 1;
        FObjectState::Get().bGarbageMarked = true;
        ++QM::Detail::GObjectItems.GarbageGeneration;
    }

    static void Scan(UObject* Object, FReferenceCollector& Collector)
    {
        Collector.AddReferencedObject(Object->ClassPrivate);
        Collector.AddReferencedObject(Object->OuterPrivate);
        if (Object->ClassPrivate)
        {
            char* Base = reinterpret_cast<char*>(Object);
            for (const FGCReference& Reference : Object->ClassPrivate->GetGCReferences(Object))
                Reference.Visit(Base + Reference.Offset, Collector);
        }
        Object->AddReferencedObjects(Collector);
    }

    /** Kept: reached, and so is every outer (an outer marked as garbage takes its inners with it). */
    static bool Survives(const UObject* Object, uint32 Number)
    {
        const FObjectState& State = FObjectState::Get();
        for (; Object; Object = Object->OuterPrivate)
        {
            if (State.Items[Object->InternalIndex].GCMark != Number)
                return false;
        }
        return true;
    }

    static void Collect()
    {
        FObjectState& State = FObjectState::Get();
        checkf(!State.bCollecting, "CollectGarbage called from inside a collection (BeginDestroy).");
        State.bCollecting = true;
        if (++State.CollectionNumber == (1u << 29))
        {
            // The counter wrapped: forget every old number so that none can pass for the new one.
            for (FObjectItem& Item : State.Items)
                Item.GCMark = 0;
            State.CollectionNumber = 1;
        }
        const uint32 Number = State.CollectionNumber;
        // Without garbage, every reached object's outers are reached too (scanning reaches an object's
        // outer): the outer chains need no walk.
        const bool bAnyGarbage = State.bGarbageMarked;
        State.bGarbageMarked = false;
        State.ToScan.clear();
        FReferenceCollector Collector(Number, State.ToScan);

        // Mark: roots first, then everything they reach.
        for (size_t I = 0, Num = State.Items.size(); I < Num; ++I)
        {
            FObjectItem& Item = State.Items[I];
            if (!Item.Object || !Item.bGCRoot)
                continue;
            if (Item.bGCNative)
                Item.GCMark = Number;
            else
                Collector.AddReferencedObject(Item.Object);
        }
        for (size_t I = 0; I < State.Referencers.size(); ++I)
            State.Referencers[I]->AddReferencedObjects(Collector);
        while (!State.ToScan.empty())
        {
            UObject* Object = State.ToScan.back();
            State.ToScan.pop_back();
            Scan(Object, Collector);
        }

        // Sweep: unreached objects, garbage and the inners of garbage.
        State.Doomed.clear();
        for (const FObjectItem& Item : State.Items)
        {
            if (Item.Object && (Item.GCMark != Number || (bAnyGarbage && !Survives(Item.Object, Number))))
                State.Doomed.push_back(Item.Object);
        }
        DestroyDoomed();
        ++State.NumReachabilityCollections;
        State.bCollecting = false;
    }

    /** Purge: objects marked as garbage and everything inside one, found without a mark pass. */
    static void Purge()
    {
        FObjectState& State = FObjectState::Get();
        checkf(!State.bCollecting, "PurgeGarbage called from inside a collection (BeginDestroy).");
        if (!State.bGarbageMarked)
            return;
        State.bCollecting = true;
        State.bGarbageMarked = false;
        State.PurgeVerdicts.assign(State.Items.size(), 0);
        State.Doomed.clear();
        for (const FObjectItem& Item : State.Items)
        {
            if (Item.Object && IsPurged(Item.Object, State.PurgeVerdicts))
                State.Doomed.push_back(Item.Object);
        }
        DestroyDoomed();
        State.bCollecting = false;
    }

    /** Whether Object or one of its outers is garbage; remembers the answer for every object on the way. */
    static bool IsPurged(const UObject* Object, std::vector<uint8>& Verdicts)
    {
        uint8& Verdict = Verdicts[Object->InternalIndex];
        if (Verdict == 0)
        {
            const bool bPurged =
                Object->bGarbage || (Object->OuterPrivate && IsPurged(Object->OuterPrivate, Verdicts));
            Verdict = bPurged ? 2 : 1;
        }
        return Verdict == 2;
    }

    /** Frees the objects in State.Doomed: all marked as garbage first, then BeginDestroy on each, then
     *  their slots and paths released, then deleted (so BeginDestroy may still read any of them). */
    static void DestroyDoomed()
    {
        FObjectState& State = FObjectState::Get();
        for (UObject* Object : State.Doomed)
        {
            Object->bGarbage = true;
            State.Items[Object->InternalIndex].bGarbage = 1;
        }
        // Once when they become garbage (BeginDestroy may ask whether any of them lives) and once when
        // they are freed.
        if (!State.Doomed.empty())
            ++QM::Detail::GObjectItems.GarbageGeneration;
        for (UObject* Object : State.Doomed)
            Object->BeginDestroy();
        for (UObject* Object : State.Doomed)
        {
            auto Found = State.ByPath.find(Object->PathName);
            if (Found != State.ByPath.end() && Found->second == Object)
                State.ByPath.erase(Found);
            State.Items[Object->InternalIndex] = FObjectItem{};
            State.FreeSlots.push_back(Object->InternalIndex);
            --State.LiveCount;
        }
        if (!State.Doomed.empty())
            ++QM::Detail::GObjectItems.GarbageGeneration;
        for (UObject* Object : State.Doomed)
            delete Object;
        State.Doomed.clear();
    }

    static void AddReferencer(FGCObject* Referencer)
    {
        FObjectState::Get().Referencers.push_back(Referencer);
    }
    static void RemoveReferencer(FGCObject* Referencer)
    {
        std::vector<FGCObject*>& List = FObjectState::Get().Referencers;
        for (size_t I = List.size(); I-- > 0;)
        {
            if (List[I] == Referencer)
            {
                List.erase(List.begin() + std::ptrdiff_t(I));
                return;
            }
        }
    }
};

void FReferenceCollector::AddStructReferences(UScriptStruct* Struct, void* Instance)
{
    char* Base = static_cast<char*>(Instance);
    for (const FGCReference& Reference : Struct->GetGCReferences(Instance))
        Reference.Visit(Base + Reference.Offset, *this);
}

FGCObject::FGCObject()
{
    FObjectSystem::AddReferencer(this);
}

FGCObject::FGCObject(const FGCObject&) : FGCObject() {}

FGCObject::~FGCObject()
{
    FObjectSystem::RemoveReferencer(this);
}

void FGCObjectList::AddReferencedObjects(FReferenceCollector& Collector)
{
    for (const FWeakObjectPtr& Object : Objects)
        Collector.AddReferencedObject(Object.Get());
}

namespace QM::Detail
{
void PushConstruction(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
{
    FObjectState::Get().ConstructionStack.push_back(FConstruction{Class, Outer, Name, Flags});
}
void RehomeObject(UObject* Object, UClass* Class, UObject* Outer)
{
    FObjectSystem::Rehome(Object, Class, Outer);
}
void SetPackageClass(UClass* Class)
{
    FObjectState::Get().PackageClass = Class;
}
const TArray<FRegisterCompiledInInfo*>& Records()
{
    return FObjectState::Get().Records;
}
void AddRecord(FRegisterCompiledInInfo* Record)
{
    FObjectState::Get().Records.Add(Record);
}
} // namespace QM::Detail

UObject::UObject()
{
    FObjectState& State = FObjectState::Get();
    checkf(!State.ConstructionStack.empty(), "Objects are made with NewObject, never constructed directly.");
    const FConstruction Construction = State.ConstructionStack.back();
    State.ConstructionStack.pop_back();
    FObjectSystem::Register(this, Construction);
}

UObject::~UObject() = default;

UPackage* UObject::GetPackage() const
{
    const UObject* Top = this;
    while (Top->OuterPrivate)
        Top = Top->OuterPrivate;
    return const_cast<UPackage*>(Cast<UPackage>(Top));
}

bool UObject::IsIn(const UObject* Other) const
{
    for (const UObject* Outer = OuterPrivate; Outer; Outer = Outer->OuterPrivate)
    {
        if (Outer == Other)
            return true;
    }
    return false;
}

bool UObject::IsA(const UClass* Class) const
{
    return ClassPrivate && ClassPrivate->IsChildOf(Class);
}

void UObject::SetFlags(EObjectFlags Flags)
{
    FObjectSystem::SetFlags(this, Flags);
}

void UObject::AddToRoot()
{
    FObjectSystem::SetRooted(this, true);
}

void UObject::RemoveFromRoot()
{
    FObjectSystem::SetRooted(this, false);
}

void UObject::MarkAsGarbage()
{
    FObjectSystem::MarkGarbage(this);
}

UWorld* UObject::GetWorld() const
{
    return OuterPrivate ? OuterPrivate->GetWorld() : nullptr;
}

UFunction* UObject::FindFunction(FName Name) const
{
    return ClassPrivate ? ClassPrivate->FindFunctionByName(Name) : nullptr;
}

void UObject::ProcessEvent(UFunction* Function, void* Params)
{
    if (!Function)
        return;
    if (Function->HasAnyFunctionFlags(FUNC_Net))
    {
        const int32 Callspace = GetFunctionCallspace(Function);
        if (Callspace & FunctionCallspace::Remote)
            CallRemoteFunction(Function, Params);
        if (!(Callspace & FunctionCallspace::Local))
            return;
    }
    if (const auto* Content =
            ClassPrivate->FindContentImplementation(Function->GetFName(), Function->Signature))
    {
        (*Content)(this, Params);
        return;
    }
    if (Function->Native)
        Function->Native(this, Params);
}

namespace QM::Detail
{
UObject* StaticConstructObject(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags)
{
    checkf(Class && Class->ClassConstructor, "NewObject: the class cannot be constructed.");
    checkf(!Class->HasAnyClassFlags(CLASS_Abstract), "NewObject: the class is abstract.");
    FObjectState& State = FObjectState::Get();
    if (!Outer && Class != UPackage::StaticClass())
        Outer = GetTransientPackage();
    State.ConstructionStack.push_back(FConstruction{Class, Outer, Name, Flags});
    UObject* Object = Class->ClassConstructor();
    // Content defaults apply from the first content class down to the object's own class.
    TArray<UClass*> Chain;
    for (UClass* C = Class; C && C->HasAnyClassFlags(CLASS_Content); C = C->GetSuperClass())
        Chain.Insert(C, 0);
    for (UClass* C : Chain)
    {
        for (const auto& Override : C->DefaultOverrides)
            Override(Object);
    }
    Object->PostInitProperties();
    return Object;
}

std::string DemangledTypeName(const std::type_info& Info)
{
    int Status = 0;
    char* Name = abi::__cxa_demangle(Info.name(), nullptr, nullptr, &Status);
    std::string Result = Status == 0 && Name ? Name : Info.name();
    std::free(Name);
    return Result;
}

FName FunctionNameFromLiteral(const char* Literal)
{
    const FString Text(Literal);
    const int32 At = Text.Find("::", ESearchCase::CaseSensitive, true);
    return FName(At == INDEX_NONE ? Text : Text.Mid(At + 2));
}
} // namespace QM::Detail

UPackage* GetTransientPackage()
{
    static UPackage* Transient = []
    {
        UPackage* Made = CreatePackage("/Engine/Transient");
        Made->AddToRoot();
        return Made;
    }();
    return Transient;
}

UPackage* FindPackage(const FString& Name)
{
    return Cast<UPackage>(StaticFindObject(UPackage::StaticClass(), Name));
}

UPackage* CreatePackage(const FString& Name)
{
    if (UPackage* Existing = FindPackage(Name))
        return Existing;
    FObjectState& State = FObjectState::Get();
    State.ConstructionStack.push_back(
        FConstruction{UPackage::StaticClass(), nullptr, FName(Name), RF_Public});
    return static_cast<UPackage*>(UPackage::StaticClass()->ClassConstructor());
}

UObject* StaticFindObject(UClass* Class, const FString& Path)
{
    const FObjectState& State = FObjectState::Get();
    const auto Found = State.ByPath.find(Path);
    if (Found == State.ByPath.end() || Found->second->IsGarbage())
        return nullptr;
    return !Class || Found->second->IsA(Class) ? Found->second : nullptr;
}

UObject* StaticFindObjectInOuter(const UObject* Outer, FName Name)
{
    return StaticFindObject(nullptr, PathOf(Outer, Name));
}

void RegisterAssetFactory(const FString& Path, std::function<UObject*()> Factory)
{
    FObjectState::Get().AssetFactories[Path] = std::move(Factory);
}

UObject* StaticLoadObject(UClass* Class, UObject* /*Outer*/, const FString& Path)
{
    if (Path.IsEmpty())
        return nullptr;
    UObject* Found = StaticFindObject(nullptr, Path);
    if (!Found)
    {
        FObjectState& State = FObjectState::Get();
        const auto Factory = State.AssetFactories.find(Path);
        if (Factory == State.AssetFactories.end())
            return nullptr;
        Found = Factory->second();
        // A registered asset stays loaded once loaded: content holds it by path.
        if (Found)
            Found->AddToRoot();
    }
    return Found && (!Class || Found->IsA(Class)) ? Found : nullptr;
}

void CollectGarbage()
{
    FObjectSystem::Collect();
}

void PurgeGarbage()
{
    FObjectSystem::Purge();
}

uint32 GetNumReachabilityCollections()
{
    return FObjectState::Get().NumReachabilityCollections;
}

int32 GetNumLiveObjects()
{
    return FObjectState::Get().LiveCount;
}

void ForEachObjectOfClass(const UClass* Class, const std::function<void(UObject*)>& Visit)
{
    const FObjectState& State = FObjectState::Get();
    for (size_t I = 0; I < State.Items.size(); ++I)
    {
        UObject* Object = State.Items[I].Object;
        if (Object && !Object->IsGarbage() && Object->IsA(Class))
            Visit(Object);
    }
}

FString FSoftObjectPath::GetAssetName() const
{
    const int32 Dot = Path.Find(".", ESearchCase::CaseSensitive);
    if (Dot == INDEX_NONE)
        return FString(); // a package name alone names no asset
    FString Asset = Path.Mid(Dot + 1);
    const int32 Colon = Asset.Find(":", ESearchCase::CaseSensitive);
    return Colon == INDEX_NONE ? Asset : Asset.Left(Colon);
}

FString FSoftObjectPath::GetLongPackageName() const
{
    const int32 Dot = Path.Find(".", ESearchCase::CaseSensitive);
    return Dot == INDEX_NONE ? Path : Path.Left(Dot);
}
