#pragma once
// Reflection: classes with their properties, functions and Blueprint events; enums; structs.
//   UClass* Crate = UClass::CreateContentClass(TEXT("/Game/BP_Crate.BP_Crate_C"), AActor::StaticClass());
//   Crate->SetDefaultValue<bool>(TEXT("bCanBeDamaged"), false);
//   Crate->ImplementEvent<void()>(TEXT("PreTeleportCallBack"), [](UObject* Self) { ... });
// Content binds to native members by name only, so the names registered here are behaviour.

#include "UObject/FunctionParams.h"
#include "UObject/Object.h"

#include <functional>
#include <initializer_list>
#include <memory>

class FMulticastScriptDelegate;

namespace QM::Detail
{
/** True for a pointer to UObject or to a class derived from it (the pointee must be complete). */
template <typename T>
struct TIsObjectPointer : std::false_type
{
};
template <typename P>
requires std::is_class_v<P>
struct TIsObjectPointer<P*> : std::bool_constant<std::is_base_of_v<UObject, std::remove_cv_t<P>>>
{
};
template <typename Block>
struct THasObjectPointer;
template <typename... E>
struct THasObjectPointer<std::tuple<E...>> : std::bool_constant<(TIsObjectPointer<E>::value || ...)>
{
};
/** Replaces Element by MapObject's answer when it is an object pointer; leaves other values alone. */
template <typename T>
void RemapObjectElement(T& Element, const std::function<UObject*(UObject*)>& MapObject)
{
    if constexpr (TIsObjectPointer<T>::value)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        UObject* Mapped = MapObject(const_cast<Pointee*>(Element));
        Element = Mapped && Mapped->IsA(Pointee::StaticClass()) ? static_cast<Pointee*>(Mapped) : nullptr;
    }
}
} // namespace QM::Detail

/** Reports the objects that one property value holds (GarbageCollection.h). */
using FGCVisitFunction = void (*)(void* Value, FReferenceCollector& Collector);

/** A reflected member variable of a class or struct. */
struct FProperty
{
    FName Name;
    FString CppType;
    EPropertyFlags Flags = CPF_None;
    std::type_index Type = std::type_index(typeid(void));
    /** Address of the value inside a container (the object, or the struct instance). */
    std::function<void*(void* Container)> Access;
    /** For dynamic multicast delegate properties: the delegate inside a container; otherwise empty. */
    std::function<FMulticastScriptDelegate*(void* Container)> AccessDelegate;
    /** For properties whose type can hold objects: reports what a value holds; null otherwise. */
    FGCVisitFunction AddReferences = nullptr;

    bool HasAnyPropertyFlags(EPropertyFlags Test) const { return (uint64(Flags) & uint64(Test)) != 0; }
    bool HasAllPropertyFlags(EPropertyFlags Test) const
    {
        return (uint64(Flags) & uint64(Test)) == uint64(Test);
    }
    /** The value in Container when the property has type T exactly; null otherwise. */
    template <typename T>
    T* ContainerPtrToValuePtr(void* Container) const
    {
        return Type == std::type_index(typeid(T)) ? static_cast<T*>(Access(Container)) : nullptr;
    }
};

class UField : public UObject
{
    DECLARE_CLASS(UField, UObject)
};

/** A reflected function, a Blueprint event or a delegate signature. */
class UFunction : public UField
{
    DECLARE_CLASS(UFunction, UField)
public:
    EFunctionFlags FunctionFlags = FUNC_None;
    TArray<FName> ParamNames;
    std::type_index Signature = std::type_index(typeid(void));
    /** The native body; empty for Blueprint events that content must implement. */
    std::function<void(UObject* Self, void* Params)> Native;
    /** Copies a parameter block of this signature (the network layer queues calls by value). */
    std::function<std::shared_ptr<void>(const void* Params)> CopyParams;
    /** Replaces each object pointer of a parameter block, in parameter order, by what MapObject returns
     *  for it (null when the result is not of the parameter's class). Empty when the signature holds no
     *  object pointer. The network layer uses it to carry object parameters as paths. */
    std::function<void(void* Params, const std::function<UObject*(UObject*)>& MapObject)> RemapObjects;
    /** For delegate signatures: the class that declares the delegate property. */
    UClass* OwnerClass = nullptr;

    void AddReferencedObjects(FReferenceCollector& Collector) override;

    bool HasAnyFunctionFlags(EFunctionFlags Test) const
    {
        return (uint32(FunctionFlags) & uint32(Test)) != 0;
    }
};

/** An object-holding property as the collector reads it: its offset in the container and its visitor. */
struct FGCReference
{
    size_t Offset;
    FGCVisitFunction Visit;
};

class UStruct : public UField
{
    DECLARE_CLASS(UStruct, UField)
public:
    const TArray<FProperty>& GetOwnProperties() const { return Properties; }
    /** The property named Name, here or in a super struct; null when there is none. */
    const FProperty* FindPropertyByName(FName Name) const;
    UStruct* GetSuperStruct() const { return SuperStruct; }
    /** The object-holding properties of this struct and its supers, for the collector. Offsets are the
     *  same in every instance, so the list is made once, from the first Instance (an object of this
     *  class, or an instance of this struct) that asks. */
    const TArray<FGCReference>& GetGCReferences(const void* Instance)
    {
        return bGCReferencesMade ? GCReferences : MakeGCReferences(Instance);
    }
    void AddReferencedObjects(FReferenceCollector& Collector) override;

    TArray<FProperty> Properties;
    UStruct* SuperStruct = nullptr;

private:
    const TArray<FGCReference>& MakeGCReferences(const void* Instance);
    TArray<FGCReference> GCReferences;
    bool bGCReferencesMade = false;
};

class UScriptStruct : public UStruct
{
    DECLARE_CLASS(UScriptStruct, UStruct)
public:
    size_t StructSize = 0;
};

class UClass : public UStruct
{
    DECLARE_CLASS(UClass, UStruct)
public:
    UClass* GetSuperClass() const { return static_cast<UClass*>(SuperStruct); }
    /** True when this class is Other or derives from it; false for a null Other. */
    bool IsChildOf(const UClass* Other) const;
    template <typename T>
    bool IsChildOf() const
    {
        return IsChildOf(T::StaticClass());
    }
    bool HasAnyClassFlags(EClassFlags Test) const { return (uint32(ClassFlags) & uint32(Test)) != 0; }
    /** The nearest native class: this one, or the one a content class was made from. */
    UClass* GetNativeClass() const;

    const TArray<UFunction*>& GetOwnFunctions() const { return Functions; }
    /** The function named Name, here or (by default) in a super class; null when there is none. */
    UFunction* FindFunctionByName(FName Name, bool bIncludeSupers = true) const;

    /** Makes a content class at Path ("/Game/Dir/BP_X.BP_X_C") deriving from Parent. */
    static UClass* CreateContentClass(const FString& Path, UClass* Parent);
    /** Content: runs Override on every new object of this class, after the native constructor. */
    void AddDefaultOverride(std::function<void(UObject*)> Override);
    /** Content: a default value for a reflected property, by name; the type must match exactly. */
    template <typename T>
    void SetDefaultValue(FName Property, T Value)
    {
        const FProperty* Found = FindPropertyByName(Property);
        checkf(Found && Found->Type == std::type_index(typeid(T)), "No property of that name and type.");
        AddDefaultOverride([Found, Value](UObject* Object)
                           { *Found->ContainerPtrToValuePtr<T>(Object) = Value; });
    }
    /** Content: implements the event Name (declared by a super class) for objects of this class. */
    template <typename Signature, typename Fn>
    void ImplementEvent(FName Name, Fn Body)
    {
        AddContentImplementation(Name, SignatureId<Signature>(), MakeBody<Signature>(std::move(Body)));
    }
    /** Content: adds a function of its own that dynamic delegates and calls by name can reach. */
    template <typename Signature, typename Fn>
    UFunction* AddContentFunction(FName Name, Fn Body, EFunctionFlags Flags = FUNC_BlueprintCallable)
    {
        return AddFunction(Name, Flags, SignatureId<Signature>(), MakeBody<Signature>(std::move(Body)), {},
                           MakeCopier<Signature>());
    }
    void AddReferencedObjects(FReferenceCollector& Collector) override;

    /** The content implementation of the event Name in this class or its supers, or null. */
    const std::function<void(UObject*, void*)>* FindContentImplementation(FName Name,
                                                                          std::type_index Sig) const;

    UFunction* AddFunction(FName Name, EFunctionFlags Flags, std::type_index Sig,
                           std::function<void(UObject*, void*)> Native,
                           std::initializer_list<const char*> Params,
                           std::function<std::shared_ptr<void>(const void*)> Copier);

    template <typename Signature>
    static std::function<std::shared_ptr<void>(const void*)> MakeCopier()
    {
        using Block = TParamBlock<Signature>;
        return [](const void* Params) -> std::shared_ptr<void>
        { return std::make_shared<Block>(*static_cast<const Block*>(Params)); };
    }

    /** The RemapObjects of a signature: walks the parameter tuple and maps every pointer to a UObject
     *  (or a class derived from one; the class must be complete here). Empty without such parameters. */
    template <typename Signature>
    static std::function<void(void*, const std::function<UObject*(UObject*)>&)> MakeObjectRemapper()
    {
        using Block = TParamBlock<Signature>;
        if constexpr (!QM::Detail::THasObjectPointer<Block>::value)
            return nullptr;
        else
            return [](void* Params, const std::function<UObject*(UObject*)>& MapObject)
            {
                std::apply([&MapObject](auto&... Elements)
                           { (QM::Detail::RemapObjectElement(Elements, MapObject), ...); },
                           *static_cast<Block*>(Params));
            };
    }

    EClassFlags ClassFlags = CLASS_None;
    UObject* (*ClassConstructor)() = nullptr;
    TArray<UFunction*> Functions;
    TArray<std::function<void(UObject*)>> DefaultOverrides;

private:
    template <typename Signature>
    struct TBodyMaker;
    template <typename R, typename... A>
    struct TBodyMaker<R(A...)>
    {
        template <typename Fn>
        static std::function<void(UObject*, void*)> Make(Fn Body)
        {
            return [Body = std::move(Body)](UObject* Self, void* Params) {
                QM::Detail::InvokeWithBlock<R, A...>(Params,
                                                     [&](auto&... Args) -> R { return Body(Self, Args...); });
            };
        }
    };
    template <typename Signature, typename Fn>
    static std::function<void(UObject*, void*)> MakeBody(Fn Body)
    {
        return TBodyMaker<Signature>::Make(std::move(Body));
    }
    void AddContentImplementation(FName Name, std::type_index Sig, std::function<void(UObject*, void*)> Body);

    struct FContentImplementation
    {
        std::type_index Signature;
        std::function<void(UObject*, void*)> Body;
    };
    TMap<FName, FContentImplementation> ContentImplementations;
};

/** A reflected enumeration with its registered names ("EQM_RTQuality::High"). */
class UEnum : public UField
{
    DECLARE_CLASS(UEnum, UField)
public:
    struct FEntry
    {
        FName Name;
        int64 Value;
    };
    TArray<FEntry> Entries;

    int32 NumEnums() const { return Entries.Num(); }
    /** The registered name of Value, or NAME_None when no enumerator has it. */
    FName GetNameByValue(int64 Value) const;
    /** The value of a registered name (full "E::Name" or short "Name"), or INDEX_NONE. */
    int64 GetValueByName(FName Name) const;
};

class UPackage : public UObject
{
    DECLARE_CLASS(UPackage, UObject)
public:
    enum EPackageFlags : uint32
    {
        PKG_None = 0,
        PKG_CompiledIn = 1u << 0,
    };
    uint32 PackageFlags = PKG_None;
    /** Compiled-in types in the order their registration records were processed. */
    TArray<UField*> RegisteredTypes;

    /** The registered type named Name (a class, struct, enum or delegate signature), or null. */
    UField* FindType(FName Name) const;
    void AddReferencedObjects(FReferenceCollector& Collector) override;
};

/** Calls the reflected function Name on Object with Args, as content and the network do: a content
 *  implementation wins, an unimplemented event does nothing, a network function goes where its kind
 *  says. The function must exist with exactly this signature. */
template <typename Signature, typename... ArgTypes>
void CallFunctionByName(UObject* Object, FName Name, ArgTypes&&... Args)
{
    UFunction* Function = Object->FindFunction(Name);
    checkf(
        Function && Function->Signature == SignatureId<Signature>(),
        "CallFunctionByName: no function of that name and signature; is it registered in IMPLEMENT_CLASS?");
    TParamBlock<Signature> Params{std::forward<ArgTypes>(Args)..., {}};
    Object->ProcessEvent(Function, &Params);
}
