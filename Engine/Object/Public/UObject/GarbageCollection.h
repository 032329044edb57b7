#pragma once
// Reachability garbage collection. CollectGarbage() keeps every object reachable from the roots and frees
// the rest, along with every object marked as garbage and everything inside one. The roots: native
// objects (classes, functions, compiled-in packages), objects with RF_Standalone, the root set
// (AddToRoot) and what every FGCObject reports. From an object the collector follows its outer, its
// class, its reflected properties that hold objects (object pointers and TObjectPtr, TSubclassOf, arrays
// and maps of them, reflected structs holding them) and what its AddReferencedObjects reports. Weak and
// soft references keep nothing alive; references to an object marked as garbage do not either.
//   void UMyComponent::AddReferencedObjects(FReferenceCollector& Collector)
//   {
//       Super::AddReferencedObjects(Collector);
//       Collector.AddReferencedObjects(CachedMaterials);   // a TArray<UMaterialInterface*> member
//   }
//   class FMyTool : public FGCObject { void AddReferencedObjects(FReferenceCollector& C) override; };

#include "UObject/Class.h"
#include "UObject/ObjectPtr.h"
#include "UObject/SubclassOf.h"

#include <vector>

/** What objects report their strong references to during a collection. */
class FReferenceCollector
{
public:
    /** Keeps Object (and what it reaches) alive; null and objects marked as garbage are ignored. */
    void AddReferencedObject(const UObject* Object)
    {
        if (!Object)
            return;
        // The array may grow during a collection (types made on first use): read it afresh.
        auto& Item =
            const_cast<QM::Detail::FObjectItem&>(QM::Detail::GObjectItems.Items[Object->GetUniqueID()]);
        if (Item.GCMark == Number || Object->IsGarbage())
            return;
        Item.GCMark = Number;
        // Native objects refer only to other native objects: kept, never scanned.
        if (!Item.bGCNative)
            ToScan.push_back(const_cast<UObject*>(Object));
    }
    /** For object classes that may be only declared where the reference is reported. */
    template <typename T>
    void AddReferencedObject(const T* Object)
    {
        AddReferencedObject(reinterpret_cast<const UObject*>(Object));
    }
    template <typename T>
    void AddReferencedObject(const TObjectPtr<T>& Object)
    {
        AddReferencedObject(reinterpret_cast<const UObject*>(Object.Get()));
    }
    template <typename T>
    void AddReferencedObject(const TSubclassOf<T>& Class)
    {
        AddReferencedObject(Class.Get());
    }
    template <typename T>
    void AddReferencedObjects(const TArray<T>& Objects)
    {
        for (const T& Object : Objects)
            AddReferencedObject(Object);
    }
    /** Reports the objects held by the reflected properties of Struct inside Instance. */
    void AddStructReferences(UScriptStruct* Struct, void* Instance);

private:
    friend class FObjectSystem;
    FReferenceCollector(uint32 InNumber, std::vector<UObject*>& InToScan) : Number(InNumber), ToScan(InToScan)
    {
    }
    uint32 Number;                 // the collection's number, which reached objects carry
    std::vector<UObject*>& ToScan; // reached objects not scanned yet
};

/** A holder that is not an object (a tool, a game driver, a test fixture) and keeps objects alive across
 *  collections: it reports them from AddReferencedObjects for as long as it exists. */
class FGCObject
{
public:
    FGCObject();
    FGCObject(const FGCObject&);
    FGCObject& operator=(const FGCObject&) { return *this; }
    virtual ~FGCObject();
    virtual void AddReferencedObjects(FReferenceCollector& Collector) = 0;
};

/** A referencer that keeps the objects added to it alive until they are removed, marked as garbage or
 *  it goes away. */
class FGCObjectList : public FGCObject
{
public:
    void Add(const UObject* Object) { Objects.AddUnique(FWeakObjectPtr(Object)); }
    void Remove(const UObject* Object) { Objects.Remove(FWeakObjectPtr(Object)); }
    void Reset() { Objects.Reset(); }
    int32 Num() const { return Objects.Num(); }
    void AddReferencedObjects(FReferenceCollector& Collector) override;

private:
    TArray<FWeakObjectPtr> Objects;
};

namespace QM::Detail
{
/** How the collector reads a reflected property's value: Holds says whether values of T can hold an
 *  object at all (the property then gets a reference visitor), Visit reports what one value holds. */
template <typename T>
struct TGCValue
{
    static constexpr bool Holds = false;
};
template <typename T>
concept CReflectedStruct = requires
{
    T::StaticStruct();
};
template <CReflectedStruct T>
struct TGCValue<T>
{
    static constexpr bool Holds = true;
    static void Visit(const T& Value, FReferenceCollector& Collector)
    {
        Collector.AddStructReferences(T::StaticStruct(), const_cast<T*>(&Value));
    }
};
template <typename P>
requires std::is_class_v<P>
struct TGCValue<P*>
{
    static constexpr bool Holds = std::is_base_of_v<UObject, std::remove_cv_t<P>>;
    static void Visit(P* Value, FReferenceCollector& Collector)
    {
        Collector.AddReferencedObject(reinterpret_cast<const UObject*>(Value));
    }
};
template <typename T>
struct TGCValue<TObjectPtr<T>>
{
    static constexpr bool Holds = true;
    static void Visit(const TObjectPtr<T>& Value, FReferenceCollector& Collector)
    {
        Collector.AddReferencedObject(Value);
    }
};
template <typename T>
struct TGCValue<TSubclassOf<T>>
{
    static constexpr bool Holds = true;
    static void Visit(const TSubclassOf<T>& Value, FReferenceCollector& Collector)
    {
        Collector.AddReferencedObject(Value.Get());
    }
};
template <typename E>
struct TGCValue<TArray<E>>
{
    static constexpr bool Holds = TGCValue<E>::Holds;
    static void Visit(const TArray<E>& Value, FReferenceCollector& Collector)
    {
        for (const E& Element : Value)
            TGCValue<E>::Visit(Element, Collector);
    }
};
template <typename K, typename V>
struct TGCValue<TMap<K, V>>
{
    static constexpr bool Holds = TGCValue<K>::Holds || TGCValue<V>::Holds;
    static void Visit(const TMap<K, V>& Value, FReferenceCollector& Collector)
    {
        for (const auto& Pair : Value)
        {
            if constexpr (TGCValue<K>::Holds)
                TGCValue<K>::Visit(Pair.Key, Collector);
            if constexpr (TGCValue<V>::Holds)
                TGCValue<V>::Visit(Pair.Value, Collector);
        }
    }
};

/** The reference visitor of a property of type T, or null when T never holds an object. */
template <typename T>
constexpr FGCVisitFunction GCVisitorFor()
{
    if constexpr (TGCValue<T>::Holds)
        return [](void* Value, FReferenceCollector& Collector)
        { TGCValue<T>::Visit(*static_cast<const T*>(Value), Collector); };
    else
        return nullptr;
}
} // namespace QM::Detail
