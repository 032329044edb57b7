// Classes, structs, enums, delegate signatures and compiled-in packages.
#include "Misc/PackageName.h"
#include "UObject/DynamicDelegate.h"
#include "UObject/Reflection.h"
#include "UObject/SoftObjectPtr.h"

#include <cctype>

namespace QM::Detail
{
// Builds the runtime type objects (classes, structs, enums, delegate signatures) and answers
// lookups on them by name, value or ancestry. The core classes are made together on first use;
// other types come from the Make functions, which run when a record's Register callback asks for
// them. Records collect in a shared list, and ProcessNewlyLoadedObjects later walks it to fill
// each package's RegisteredTypes. Throughout, PushConstruction states the class, outer, name and
// flags of an object just before it is created with new, so the two steps must stay paired.
// Multicast delegates at the end find their targets through the same function lookup.
void PushConstruction(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);
void RehomeObject(UObject* Object, UClass* Class, UObject* Outer);
void SetPackageClass(UClass* Class);
const TArray<FRegisterCompiledInInfo*>& Records();
void AddRecord(FRegisterCompiledInInfo* Record);
} // namespace QM::Detail

namespace
{
constexpr const char* CoreUObjectPackage = "/Script/CoreUObject";

// "AQM_PortalActor" -> "QM_PortalActor": native classes register without their letter prefix.
FString RegisteredClassName(const char* CppName)
{
    const FString Name(CppName);
    if (Name.Len() > 1 &&
        (Name.StartsWith("A", ESearchCase::CaseSensitive) ||
         Name.StartsWith("U", ESearchCase::CaseSensitive)) &&
        std::isupper(static_cast<unsigned char>(Name.ToStdString()[1])))
        return Name.Mid(1);
    return Name;
}

template <typename T>
UObject* ConstructNative()
{
    return new T();
}

// The classes of the object system itself cannot be made through StaticClass() (each needs the
// class of classes and a package, which need them), so they are made here in one step.
struct FCoreClasses
{
    // Plain pointers that are all filled by Make before Get hands the set out.
    UClass* Object;
    UClass* Field;
    UClass* Struct;
    UClass* ScriptStruct;
    UClass* Class;
    UClass* Function;
    UClass* Enum;
    UClass* Package;

    static FCoreClasses& Get()
    {
        // The function-local static runs Make once, on first use. Make must therefore not call
        // StaticClass() on any of these eight classes, since that would re-enter the
        // initialisation still in progress; it works with its local C instead.
        static FCoreClasses Core = Make();
        return Core;
    }

    // Creates a class with neither class nor outer, because the class of classes and the package
    // may not exist yet. Make supplies both through RehomeObject. No member registration runs
    // here.
    static UClass* MakeRaw(const char* Name, UClass* Super, UObject* (*Constructor)())
    {
        QM::Detail::PushConstruction(nullptr, nullptr, FName(Name), RF_Native | RF_Public);
        UClass* Made = new UClass();
        Made->SuperStruct = Super;
        Made->ClassConstructor = Constructor;
        Made->ClassFlags = CLASS_Native;
        return Made;
    }

    static FCoreClasses Make()
    {
        FCoreClasses C;
        // Supers come before the classes that derive from them, since each call stores the super's
        // pointer at once. The supers given here must match those in the DECLARE_CLASS lines,
        // because ancestry checks follow SuperStruct.
        C.Object = MakeRaw("Object", nullptr, &ConstructNative<UObject>);
        C.Field = MakeRaw("Field", C.Object, &ConstructNative<UField>);
        C.Struct = MakeRaw("Struct", C.Field, &ConstructNative<UStruct>);
        C.ScriptStruct = MakeRaw("ScriptStruct", C.Struct, &ConstructNative<UScriptStruct>);
        C.Class = MakeRaw("Class", C.Struct, &ConstructNative<UClass>);
        C.Function = MakeRaw("Function", C.Field, &ConstructNative<UFunction>);
        C.Enum = MakeRaw("Enum", C.Field, &ConstructNative<UEnum>);
        C.Package = MakeRaw("Package", C.Object, &ConstructNative<UPackage>);
        // The package class is handed over directly, before the first package is made, as asking
        // UPackage::StaticClass() would lead back into Make.
        QM::Detail::SetPackageClass(C.Package);
        QM::Detail::PushConstruction(C.Package, nullptr, FName(CoreUObjectPackage), RF_Native | RF_Public);
        UPackage* Package = new UPackage();
        Package->PackageFlags |= UPackage::PKG_CompiledIn;
        for (UClass* Made :
             {C.Object, C.Field, C.Struct, C.ScriptStruct, C.Class, C.Function, C.Enum, C.Package})
        {
            // Now that the class of classes and the package exist, each of the eight gets its real
            // class and outer; C.Class becomes its own class.
            QM::Detail::RehomeObject(Made, C.Class, Package);
            Package->RegisteredTypes.Add(Made);
        }
        return C;
    }
};
} // namespace

// The first call to any of these eight StaticClass functions builds all eight classes; later calls
// only read the stored pointers.
UClass* UObject::StaticClass()
{
    return FCoreClasses::Get().Object;
}
UClass* UField::StaticClass()
{
    return FCoreClasses::Get().Field;
}
UClass* UStruct::StaticClass()
{
    return FCoreClasses::Get().Struct;
}
UClass* UScriptStruct::StaticClass()
{
    return FCoreClasses::Get().ScriptStruct;
}
UClass* UClass::StaticClass()
{
    return FCoreClasses::Get().Class;
}
UClass* UFunction::StaticClass()
{
    return FCoreClasses::Get().Function;
}
UClass* UEnum::StaticClass()
{
    return FCoreClasses::Get().Enum;
}
UClass* UPackage::StaticClass()
{
    return FCoreClasses::Get().Package;
}
// The core classes are made by MakeRaw, which runs no registration callback, so these bodies have
// nothing to register.
void UObject::StaticRegisterMembers(FClassBuilder&) {}
void UField::StaticRegisterMembers(FClassBuilder&) {}
void UStruct::StaticRegisterMembers(FClassBuilder&) {}
void UScriptStruct::StaticRegisterMembers(FClassBuilder&) {}
void UClass::StaticRegisterMembers(FClassBuilder&) {}
void UFunction::StaticRegisterMembers(FClassBuilder&) {}
void UEnum::StaticRegisterMembers(FClassBuilder&) {}
void UPackage::StaticRegisterMembers(FClassBuilder&) {}

// Searches this struct before its supers, so a property here hides one of the same name further
// up. The result points into the Properties array and is valid only while that array is not
// reallocated.
const FProperty* UStruct::FindPropertyByName(FName Name) const
{
    for (const UStruct* S = this; S; S = S->SuperStruct)
    {
        for (const FProperty& Property : S->Properties)
        {
            if (Property.Name == Name)
                return &Property;
        }
    }
    return nullptr;
}

// Called by GetGCReferences on its first request. A property added after this call does not enter
// the list.
const TArray<FGCReference>& UStruct::MakeGCReferences(const void* Instance)
{
    // A separate flag is needed because an empty list is a valid result: without it, a struct
    // holding no objects would be scanned on every request.
    bGCReferencesMade = true;
    void* Container = const_cast<void*>(Instance);
    for (const UStruct* S = this; S; S = S->SuperStruct)
    {
        for (const FProperty& Property : S->Properties)
        {
            if (Property.AddReferences)
                GCReferences.Add(FGCReference{
                    size_t(static_cast<char*>(Property.Access(Container)) - static_cast<char*>(Container)),
                    Property.AddReferences});
        }
    }
    return GCReferences;
}

// Reporting the super from each struct lets the collector reach the whole chain of ancestors from
// one class.
void UStruct::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    Collector.AddReferencedObject(SuperStruct);
}

// Reports only this class's own functions; inherited ones are reached through the super that
// UStruct reports.
void UClass::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    Collector.AddReferencedObjects(Functions);
}

// OwnerClass is set for delegate signatures and stays null for functions made by AddFunction.
void UFunction::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    Collector.AddReferencedObject(OwnerClass);
}

void UPackage::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    Collector.AddReferencedObjects(RegisteredTypes);
}

// Compares pointers up the super chain, starting with this class, so a class counts as a child of
// itself.
bool UClass::IsChildOf(const UClass* Other) const
{
    if (!Other)
        return false;
    for (const UStruct* S = this; S; S = S->SuperStruct)
    {
        if (S == Other)
            return true;
    }
    return false;
}

// Steps over any number of content classes: for a content class B made from content class A,
// itself made from native AActor, the result is AActor's class.
UClass* UClass::GetNativeClass() const
{
    const UClass* C = this;
    while (C && C->HasAnyClassFlags(CLASS_Content))
        C = C->GetSuperClass();
    return const_cast<UClass*>(C);
}

UFunction* UClass::FindFunctionByName(FName Name, bool bIncludeSupers) const
{
    // Without supers the step expression yields null, ending the loop after this class. With them,
    // the function nearest to this class wins.
    for (const UClass* C = this; C; C = bIncludeSupers ? C->GetSuperClass() : nullptr)
    {
        for (UFunction* Function : C->Functions)
        {
            if (Function->GetFName() == Name)
                return Function;
        }
    }
    return nullptr;
}

// A path without a dot names only the package, and the class name is derived from it:
// "/Game/BP_Crate" gives package "/Game/BP_Crate" and class "BP_Crate_C", the same as writing
// "/Game/BP_Crate.BP_Crate_C".
UClass* UClass::CreateContentClass(const FString& Path, UClass* Parent)
{
    checkf(Parent, "CreateContentClass: a content class needs a parent class.");
    FString PackageName, ClassName;
    if (!Path.Split(".", &PackageName, &ClassName))
    {
        PackageName = Path;
        ClassName = FPackageName::GetShortName(Path) + "_C";
    }
    UPackage* Package = CreatePackage(PackageName);
    QM::Detail::PushConstruction(UClass::StaticClass(), Package, FName(ClassName), RF_Public);
    UClass* Made = new UClass();
    Made->SuperStruct = Parent;
    // Content adds no C++ type of its own, so its objects are built by the constructor of the
    // nearest native ancestor, passed down through each parent.
    Made->ClassConstructor = Parent->ClassConstructor;
    Made->ClassFlags = CLASS_Content;
    // Content classes stay loaded for the rest of the process, as registered content does.
    Made->AddToRoot();
    return Made;
}

// Appends, so overrides keep the order in which they were added. SetDefaultValue also stores its
// assignments here.
void UClass::AddDefaultOverride(std::function<void(UObject*)> Override)
{
    DefaultOverrides.Add(std::move(Override));
}

// The event must already be declared by this class or a super with exactly this signature. Body
// later receives an untyped parameter block, so a mismatch would make it read the block as the
// wrong tuple.
void UClass::AddContentImplementation(FName Name, std::type_index Sig,
                                      std::function<void(UObject*, void*)> Body)
{
    const UFunction* Declared = FindFunctionByName(Name);
    checkf(Declared, "ImplementEvent: no event of that name is declared by the class or its supers.");
    checkf(Declared->Signature == Sig, "ImplementEvent: the signature differs from the declared event's.");
    ContentImplementations.Add(Name, FContentImplementation{Sig, std::move(Body)});
}

const std::function<void(UObject*, void*)>* UClass::FindContentImplementation(FName Name,
                                                                              std::type_index Sig) const
{
    // The walk ends at the first native class, so only implementations stored on content classes
    // are found.
    for (const UClass* C = this; C && C->HasAnyClassFlags(CLASS_Content); C = C->GetSuperClass())
    {
        if (const FContentImplementation* Found = C->ContentImplementations.Find(Name))
            return Found->Signature == Sig ? &Found->Body : nullptr;
    }
    return nullptr;
}

// The new function has this class as its outer. Names are not checked for duplicates;
// FindFunctionByName returns the one added first. Native may be empty, which marks an event left
// for content to implement.
UFunction* UClass::AddFunction(FName Name, EFunctionFlags Flags, std::type_index Sig,
                               std::function<void(UObject*, void*)> Native,
                               std::initializer_list<const char*> Params,
                               std::function<std::shared_ptr<void>(const void*)> Copier)
{
    QM::Detail::PushConstruction(UFunction::StaticClass(), this, Name,
                                 HasAnyClassFlags(CLASS_Native) ? RF_Native : RF_Public);
    UFunction* Function = new UFunction();
    Function->FunctionFlags = Flags;
    Function->Signature = Sig;
    Function->Native = std::move(Native);
    Function->CopyParams = std::move(Copier);
    for (const char* Param : Params)
        Function->ParamNames.Add(FName(Param));
    Functions.Add(Function);
    return Function;
}

// When several enumerators share a value, the one registered first is returned.
FName UEnum::GetNameByValue(int64 Value) const
{
    for (const FEntry& Entry : Entries)
    {
        if (Entry.Value == Value)
            return Entry.Name;
    }
    return NAME_None;
}

int64 UEnum::GetValueByName(FName Name) const
{
    const FString Short = Name.ToString();
    for (const FEntry& Entry : Entries)
    {
        if (Entry.Name == Name)
            return Entry.Value;
        FString Left, Right;
        // Names are stored in full, so the part after "::" is compared too: for the entry
        // "EQM_RTQuality::High", both that name and "High" give its value. If a short name fits
        // several entries, the first wins.
        if (Entry.Name.ToString().Split("::", &Left, &Right) && Right == Short)
            return Entry.Value;
    }
    return INDEX_NONE;
}

UField* UPackage::FindType(FName Name) const
{
    for (UField* Type : RegisteredTypes)
    {
        if (Type->GetFName() == Name)
            return Type;
    }
    return nullptr;
}

namespace QM::Detail
{
// Creates the class but does not list it in the package's RegisteredTypes; FCompiledInTypes::Add
// does that.
UClass* MakeNativeClass(const char* CppName, const char* PackageName, EClassFlags Flags, UClass* Super,
                        UObject* (*Constructor)(), void (*RegisterMembers)(FClassBuilder&))
{
    UPackage* Package = CreatePackage(PackageName);
    Package->SetFlags(RF_Native);
    PushConstruction(UClass::StaticClass(), Package, FName(RegisteredClassName(CppName)),
                     RF_Native | RF_Public);
    UClass* Made = new UClass();
    Made->SuperStruct = Super;
    Made->ClassConstructor = Constructor;
    // Flags must be set before the members register, because AddFunction reads CLASS_Native to
    // choose each function's object flags.
    Made->ClassFlags = Flags | CLASS_Native;
    FClassBuilder Builder(Made);
    RegisterMembers(Builder);
    return Made;
}

// Like MakeNativeClass, this leaves listing the type in its package to FCompiledInTypes::Add.
UScriptStruct* MakeScriptStruct(const char* Name, const char* PackageName, size_t Size,
                                void (*RegisterMembers)(FStructBuilder&))
{
    UPackage* Package = CreatePackage(PackageName);
    Package->SetFlags(RF_Native);
    PushConstruction(UScriptStruct::StaticClass(), Package, FName(Name), RF_Native | RF_Public);
    UScriptStruct* Made = new UScriptStruct();
    Made->StructSize = Size;
    FStructBuilder Builder(Made);
    RegisterMembers(Builder);
    return Made;
}

UEnum* MakeEnum(const char* Name, const char* PackageName,
                std::initializer_list<std::pair<const char*, int64>> Entries)
{
    UPackage* Package = CreatePackage(PackageName);
    Package->SetFlags(RF_Native);
    PushConstruction(UEnum::StaticClass(), Package, FName(Name), RF_Native | RF_Public);
    UEnum* Made = new UEnum();
    for (const auto& [Enumerator, Value] : Entries)
        Made->Entries.Add(UEnum::FEntry{FName(FString(Name) + "::" + Enumerator), Value});
    return Made;
}

// The result describes a signature and is not meant to be run: Native and CopyParams stay empty.
// Its outer is the package, not OwnerClass, and its name gains a suffix: "FOnHit" becomes
// "FOnHit__DelegateSignature".
UFunction* MakeDelegateSignature(const char* Name, const char* PackageName, UClass* OwnerClass,
                                 std::type_index Sig, const TArray<const char*>& Params)
{
    UPackage* Package = CreatePackage(PackageName);
    Package->SetFlags(RF_Native);
    PushConstruction(UFunction::StaticClass(), Package, FName(FString(Name) + "__DelegateSignature"),
                     RF_Native | RF_Public);
    UFunction* Made = new UFunction();
    Made->FunctionFlags = FUNC_Delegate | FUNC_MulticastDelegate | FUNC_Public;
    Made->Signature = Sig;
    Made->OwnerClass = OwnerClass;
    for (const char* Param : Params)
        Made->ParamNames.Add(FName(Param));
    return Made;
}
} // namespace QM::Detail

// Adding the same type twice has no further effect. The record's own list is optional and skipped
// when null.
void FCompiledInTypes::Add(UField* Type)
{
    Package->RegisteredTypes.AddUnique(Type);
    if (RecordTypes)
        RecordTypes->AddUnique(Type);
}

// Only notes the record; Register runs later, in ProcessNewlyLoadedObjects. The list keeps this
// object's address, so the record must neither move nor be destroyed while the list is in use.
FRegisterCompiledInInfo::FRegisterCompiledInInfo(const char* InPackageName, const char* InHeaderName,
                                                 void (*InRegister)(FCompiledInTypes&))
    : PackageName(InPackageName), HeaderName(InHeaderName), Register(InRegister)
{
    QM::Detail::AddRecord(this);
}

// Can be called repeatedly: records already handled are skipped, so a later call processes only
// those added since.
void ProcessNewlyLoadedObjects()
{
    // Index loop: processing a record may, in principle, make further records.
    for (int32 I = 0; I < QM::Detail::Records().Num(); ++I)
    {
        FRegisterCompiledInInfo* Record = QM::Detail::Records()[I];
        if (Record->bProcessed)
            continue;
        // Marked before Register runs, so a nested call to this function from within Register does
        // not process the same record again.
        Record->bProcessed = true;
        UPackage* Package = CreatePackage(Record->PackageName);
        Package->SetFlags(RF_Native);
        Package->PackageFlags |= UPackage::PKG_CompiledIn;
        FCompiledInTypes Types(Package, &Record->Types);
        Record->Register(Types);
    }
}

const TArray<FRegisterCompiledInInfo*>& GetCompiledInRecords()
{
    return QM::Detail::Records();
}

// Dynamic multicast delegates.

void FMulticastScriptDelegate::AddUnique(UObject* Object, FName FunctionName)
{
    if (!Object || Contains(Object, FunctionName))
        return;
    Bindings.Add(FBinding{FWeakObjectPtr(Object), FunctionName});
}

void FMulticastScriptDelegate::Remove(const UObject* Object, FName FunctionName)
{
    const FBinding Key{FWeakObjectPtr(Object), FunctionName};
    Bindings.Remove(Key);
}

// Drops every binding of the object, whatever the function name; Remove drops just the one pair.
void FMulticastScriptDelegate::RemoveAll(const UObject* Object)
{
    const FWeakObjectPtr Key(Object);
    Bindings.RemoveAll([&Key](const FBinding& Binding) { return Binding.Object == Key; });
}

bool FMulticastScriptDelegate::Contains(const UObject* Object, FName FunctionName) const
{
    return Bindings.Contains(FBinding{FWeakObjectPtr(Object), FunctionName});
}

// Bindings whose object is gone may still sit in the array, so a non-empty array is not enough:
// one live object is needed.
bool FMulticastScriptDelegate::IsBound() const
{
    return Bindings.ContainsByPredicate([](const FBinding& Binding) { return Binding.Object.IsValid(); });
}

void FMulticastScriptDelegate::ProcessMulticastDelegate(void* Params, std::type_index Sig) const
{
    // A call may add or remove bindings: walk a copy, and skip what was removed meanwhile.
    const TArray<FBinding> Snapshot = Bindings;
    for (const FBinding& Binding : Snapshot)
    {
        UObject* Object = Binding.Object.Get();
        // The second test looks in the live list, so a binding removed by an earlier call in this
        // broadcast is not run. One added during the broadcast is absent from the snapshot and
        // waits for the next.
        if (!Object || !Bindings.Contains(Binding))
            continue;
        UFunction* Function = Object->FindFunction(Binding.FunctionName);
        // Functions are found by name at call time, so the signature is checked here before the
        // untyped Params is passed on. An unknown name or a mismatch skips that binding and the
        // rest still run.
        if (!Function || Function->Signature != Sig)
            continue;
        Object->ProcessEvent(Function, Params);
    }
}
