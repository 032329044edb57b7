#pragma once
// Making, finding, loading and collecting objects.
//   UThing* T = NewObject<UThing>(Outer, UThing::StaticClass(), FName("Thing"));
//   UStaticMesh* M = LoadObject<UStaticMesh>(nullptr, TEXT("/Quillmere/Portals/Mesh/Elipse.Elipse"));
//   CollectGarbage();   // deletes what the roots do not reach, objects marked as garbage and their inners
//   PurgeGarbage();     // deletes only objects marked as garbage and their inners (every frame end)

#include "UObject/Class.h"

namespace QM::Detail
{
UObject* StaticConstructObject(UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags);
UClass* MakeNativeClass(const char* CppName, const char* PackageName, EClassFlags Flags, UClass* Super,
                        UObject* (*Constructor)(), void (*RegisterMembers)(FClassBuilder&));
} // namespace QM::Detail

/** The package for objects that belong to no asset or world. */
UPackage* GetTransientPackage();
/** The package named Name, made when it does not exist yet. */
UPackage* CreatePackage(const FString& Name);
UPackage* FindPackage(const FString& Name);

/** Makes an object of Class (T's class by default) inside Outer (the transient package when null).
 *  An empty Name makes a unique one from the class name ("Portal_0"); a taken Name gets a number. */
template <typename T>
T* NewObject(UObject* Outer = nullptr, UClass* Class = nullptr, FName Name = NAME_None,
             EObjectFlags Flags = RF_NoFlags)
{
    UClass* Made = Class ? Class : T::StaticClass();
    checkf(Made->IsChildOf(T::StaticClass()),
           "NewObject: the class does not derive from the requested type.");
    return static_cast<T*>(QM::Detail::StaticConstructObject(Made, Outer, Name, Flags));
}

/** The live object with that path (letter case ignored), or null; never loads. */
UObject* StaticFindObject(UClass* Class, const FString& Path);
template <typename T>
T* FindObject(UObject* /*Outer*/, const FString& Path)
{
    return static_cast<T*>(StaticFindObject(T::StaticClass(), Path));
}
/** The child of Outer named Name, or null. */
UObject* StaticFindObjectInOuter(const UObject* Outer, FName Name);

/** Registers a loadable asset: LoadObject makes it with Factory on first load. */
void RegisterAssetFactory(const FString& Path, std::function<UObject*()> Factory);
/** Finds the asset at Path, loading it through its factory when needed; null when there is none
 *  or it is not a Class. */
UObject* StaticLoadObject(UClass* Class, UObject* Outer, const FString& Path);
template <typename T>
T* LoadObject(UObject* Outer, const FString& Path)
{
    return static_cast<T*>(StaticLoadObject(T::StaticClass(), Outer, Path));
}

/** Deletes every object that the roots do not reach, every object marked as garbage and every object
 *  inside one (GarbageCollection.h), at once. A world's frame end runs it once the interval
 *  "gc.TimeBetweenReachabilityCollections" has passed, and PurgeGarbage otherwise. Not from inside
 *  BeginDestroy. */
void CollectGarbage();
/** Deletes every object marked as garbage and every object inside one, without looking for what the
 *  roots do not reach; nothing marked since the last collection or purge: returns at once. */
void PurgeGarbage();
/** Reachability collections (CollectGarbage calls) run in this process so far. */
uint32 GetNumReachabilityCollections();
/** Objects alive now (for tests and statistics). */
int32 GetNumLiveObjects();
/** Calls Visit for every live object of Class (or a subclass), in creation-slot order. */
void ForEachObjectOfClass(const UClass* Class, const std::function<void(UObject*)>& Visit);

template <typename T>
T* Cast(UObject* Object)
{
    return Object && Object->IsA(T::StaticClass()) ? static_cast<T*>(Object) : nullptr;
}
template <typename T>
const T* Cast(const UObject* Object)
{
    return Object && Object->IsA(T::StaticClass()) ? static_cast<const T*>(Object) : nullptr;
}
template <typename T>
T* CastChecked(UObject* Object)
{
    T* Result = Cast<T>(Object);
    checkf(Result || !Object, "CastChecked: the object is not of the expected class.");
    return Result;
}
