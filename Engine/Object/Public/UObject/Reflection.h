#pragma once
// Building reflected types and registering them in compiled-in packages.
//   IMPLEMENT_CLASS(AMyActor, "/Script/MyGame", [](FClassBuilder& B) {
//       B.Property("Speed", &AMyActor::Speed, CPF_EditAnywhere_BlueprintReadWrite);
//       B.Function("Jump", &AMyActor::Jump, FUNC_BlueprintCallable, {"Height"}); });
//   static FRegisterCompiledInInfo Record("/Script/MyGame", "MyActor.h", [](FCompiledInTypes& T) {
//   T.Class<AMyActor>(); });
// Records are processed at engine start in the order they were made (ProcessNewlyLoadedObjects).

#include "UObject/GarbageCollection.h"
#include "UObject/UObjectGlobals.h"

#include <string>
#include <typeinfo>

class FMulticastScriptDelegate;

namespace QM::Detail
{
/** The readable C++ name of a type ("TSoftObjectPtr<AQM_PortalActor>"). */
std::string DemangledTypeName(const std::type_info& Info);

template <typename T>
FProperty MakeProperty(const char* Name, EPropertyFlags Flags, std::function<void*(void*)> Access)
{
    FProperty Property;
    Property.Name = FName(Name);
    Property.CppType = FString(DemangledTypeName(typeid(T)));
    Property.Flags = Flags;
    Property.Type = std::type_index(typeid(T));
    Property.Access = Access;
    Property.AddReferences = GCVisitorFor<T>();
    if constexpr (std::is_base_of_v<FMulticastScriptDelegate, T>)
        Property.AccessDelegate = [Access](void* Container) -> FMulticastScriptDelegate*
        { return static_cast<T*>(Access(Container)); };
    return Property;
}
} // namespace QM::Detail

class FClassBuilder
{
public:
    explicit FClassBuilder(UClass* InClass) : Class(InClass) {}

    template <typename C, typename T>
    FClassBuilder& Property(const char* Name, T C::*Member, EPropertyFlags Flags)
    {
        Class->Properties.Add(QM::Detail::MakeProperty<T>(
            Name, Flags,
            [Member](void* Container) -> void*
            { return &(static_cast<C*>(static_cast<UObject*>(Container))->*Member); }));
        return *this;
    }

    /** A native member function callable by name (Blueprint functions, RPC bodies, delegate targets).
     *  Functions and Declare fill UFunction::RemapObjects, so the classes of object-pointer parameters
     *  must be complete (included) where they are registered. */
    template <typename C, typename R, typename... A>
    FClassBuilder& Function(const char* Name, R (C::*Method)(A...), EFunctionFlags Flags,
                            std::initializer_list<const char*> Params = {})
    {
        UFunction* Made = Class->AddFunction(
            FName(Name), Flags | FUNC_Native, SignatureId<R(A...)>(),
            [Method](UObject* Self, void* Block)
            {
                QM::Detail::InvokeWithBlock<R, A...>(
                    Block, [&](auto&... Args) -> R { return (static_cast<C*>(Self)->*Method)(Args...); });
            },
            Params, UClass::MakeCopier<R(A...)>());
        Made->RemapObjects = UClass::MakeObjectRemapper<R(A...)>();
        return *this;
    }
    template <typename C, typename R, typename... A>
    FClassBuilder& Function(const char* Name, R (C::*Method)(A...) const, EFunctionFlags Flags,
                            std::initializer_list<const char*> Params = {})
    {
        UFunction* Made = Class->AddFunction(
            FName(Name), Flags | FUNC_Native | FUNC_Const, SignatureId<R(A...)>(),
            [Method](UObject* Self, void* Block)
            {
                QM::Detail::InvokeWithBlock<R, A...>(
                    Block,
                    [&](auto&... Args) -> R { return (static_cast<const C*>(Self)->*Method)(Args...); });
            },
            Params, UClass::MakeCopier<R(A...)>());
        Made->RemapObjects = UClass::MakeObjectRemapper<R(A...)>();
        return *this;
    }
    /** A static function (Blueprint function libraries); Self is ignored. */
    template <typename R, typename... A>
    FClassBuilder& StaticFunction(const char* Name, R (*Fn)(A...), EFunctionFlags Flags,
                                  std::initializer_list<const char*> Params = {})
    {
        Class->AddFunction(
            FName(Name), Flags | FUNC_Native | FUNC_Static, SignatureId<R(A...)>(),
            [Fn](UObject*, void* Block)
            { QM::Detail::InvokeWithBlock<R, A...>(Block, [&](auto&... Args) -> R { return Fn(Args...); }); },
            Params, UClass::MakeCopier<R(A...)>());
        return *this;
    }
    /** A Blueprint-implementable event: content implements it; without an implementation a call does nothing.
     */
    template <typename Signature>
    FClassBuilder& Event(const char* Name, EFunctionFlags Flags,
                         std::initializer_list<const char*> Params = {})
    {
        Class->AddFunction(FName(Name), Flags | FUNC_Event | FUNC_BlueprintEvent, SignatureId<Signature>(),
                           nullptr, Params, UClass::MakeCopier<Signature>());
        return *this;
    }

    /** A function whose body is supplied elsewhere (a network function whose body comes later, content). */
    template <typename Signature>
    FClassBuilder& Declare(const char* Name, EFunctionFlags Flags,
                           std::initializer_list<const char*> Params = {})
    {
        UFunction* Made = Class->AddFunction(FName(Name), Flags, SignatureId<Signature>(), nullptr, Params,
                                             UClass::MakeCopier<Signature>());
        Made->RemapObjects = UClass::MakeObjectRemapper<Signature>();
        return *this;
    }

    UClass* Class;
};

class FStructBuilder
{
public:
    explicit FStructBuilder(UScriptStruct* InStruct) : Struct(InStruct) {}

    template <typename S, typename T>
    FStructBuilder& Property(const char* Name, T S::*Member, EPropertyFlags Flags)
    {
        Struct->Properties.Add(QM::Detail::MakeProperty<T>(
            Name, Flags,
            [Member](void* Container) -> void* { return &(static_cast<S*>(Container)->*Member); }));
        return *this;
    }

    UScriptStruct* Struct;
};

namespace QM::Detail
{
template <typename TClass, typename Fn>
void RunClassBuilder(FClassBuilder& Builder, Fn&& Body)
{
    Body(Builder);
}
UScriptStruct* MakeScriptStruct(const char* Name, const char* PackageName, size_t Size,
                                void (*RegisterMembers)(FStructBuilder&));
UEnum* MakeEnum(const char* Name, const char* PackageName,
                std::initializer_list<std::pair<const char*, int64>> Entries);
UFunction* MakeDelegateSignature(const char* Name, const char* PackageName, UClass* OwnerClass,
                                 std::type_index Sig, const TArray<const char*>& Params);
} // namespace QM::Detail

/** Declares StaticStruct() inside a reflected struct. */
#define DECLARE_STRUCT(TStruct)                                                                              \
public:                                                                                                      \
    static UScriptStruct* StaticStruct();                                                                    \
    static void StaticRegisterMembers(FStructBuilder& Builder);

/** Defines StaticStruct(); RegisteredName is the struct's name without its F prefix. */
#define IMPLEMENT_STRUCT(TStruct, RegisteredName, PackageName, ...)                                          \
    UScriptStruct* TStruct::StaticStruct()                                                                   \
    {                                                                                                        \
        static UScriptStruct* Struct = ::QM::Detail::MakeScriptStruct(                                       \
            RegisteredName, PackageName, sizeof(TStruct), &TStruct::StaticRegisterMembers);                  \
        return Struct;                                                                                       \
    }                                                                                                        \
    void TStruct::StaticRegisterMembers(FStructBuilder& Builder)                                             \
    {                                                                                                        \
        __VA_ARGS__(Builder);                                                                                \
    }

/** StaticEnum<E>() is specialised for each reflected enum by IMPLEMENT_ENUM. */
template <typename E>
UEnum* StaticEnum();

#define IMPLEMENT_ENUM(TEnum, PackageName, ...)                                                              \
    template <>                                                                                              \
    UEnum* StaticEnum<TEnum>()                                                                               \
    {                                                                                                        \
        static UEnum* Enum = ::QM::Detail::MakeEnum(#TEnum, PackageName, {__VA_ARGS__});                     \
        return Enum;                                                                                         \
    }

/** What a registration record adds to its package, in order. */
class FCompiledInTypes
{
public:
    explicit FCompiledInTypes(UPackage* InPackage, TArray<UField*>* InRecordTypes = nullptr)
        : Package(InPackage), RecordTypes(InRecordTypes)
    {
    }

    template <typename T>
    void Class()
    {
        Add(T::StaticClass());
    }
    template <typename T>
    void Struct()
    {
        Add(T::StaticStruct());
    }
    template <typename E>
    void Enum()
    {
        Add(StaticEnum<E>());
    }
    /** A dynamic delegate type declared with DECLARE_DYNAMIC_*_DELEGATE and owned by OwnerClass. */
    template <typename D>
    void DelegateSignature()
    {
        Add(D::StaticSignature());
    }
    void Add(UField* Type);

    UPackage* Package;
    TArray<UField*>* RecordTypes; // the processing record's list of types, when there is one
};

/** A registration record: made by a static initialiser, processed at engine start in record order. */
class FRegisterCompiledInInfo
{
public:
    FRegisterCompiledInInfo(const char* PackageName, const char* HeaderName,
                            void (*Register)(FCompiledInTypes&));

    const char* PackageName;
    const char* HeaderName;
    void (*Register)(FCompiledInTypes&);
    bool bProcessed = false;
    /** The types this record added, in order, once processed. */
    TArray<UField*> Types;
};

/** Processes the records not processed yet, in the order they were made. */
void ProcessNewlyLoadedObjects();
/** Every record made so far, in order (for tools and tests). */
const TArray<FRegisterCompiledInInfo*>& GetCompiledInRecords();
