#pragma once
// UObject: the base of everything the engine owns. Objects have a class, a name unique within their
// outer, an outer and a path; they are made with NewObject and freed by garbage collection, which keeps
// only what its roots reach (GarbageCollection.h).
//   UThing* T = NewObject<UThing>(Outer);   // name "Thing_0", path "<outer path>.Thing_0"
//   T->AddToRoot();                          // kept until RemoveFromRoot (or until it is marked)
//   T->MarkAsGarbage();                      // not valid now; freed at the next frame end or collection
// Never delete an object yourself, and never keep a raw pointer past a collection unless the collector
// sees it (a reflected property or AddReferencedObjects): use weak pointers.

#include "UObject/ObjectAllocator.h"
#include "UObject/ObjectMacros.h"

class UWorld;
class UFunction;
class UPackage;
class FReferenceCollector;

/** Where a call of a network function runs: nowhere, on the remote machine, here, or both. */
namespace FunctionCallspace
{
enum Type : int32
{
    Absorbed = 0,
    Remote = 1 << 0,
    Local = 1 << 1,
};
} // namespace FunctionCallspace

class UObject
{
public:
    using ThisClass = UObject;
    static UClass* StaticClass();
    static void StaticRegisterMembers(FClassBuilder& Builder);

    /** Reads the pending construction made by NewObject; constructing an object any other way is an error. */
    UObject();
    virtual ~UObject();
    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;
    /** Objects live in the object memory (UObject/ObjectAllocator.h); the deleting destructor passes
     *  the most derived class's size back. */
    static void* operator new(std::size_t Size) { return QM::Detail::AllocateObjectMemory(Size); }
    static void operator delete(void* Block, std::size_t Size) noexcept
    {
        QM::Detail::FreeObjectMemory(Block, Size);
    }

    UClass* GetClass() const { return ClassPrivate; }
    UObject* GetOuter() const { return OuterPrivate; }
    FName GetFName() const { return NamePrivate; }
    FString GetName() const { return NamePrivate.ToString(); }
    /** The full path: "/Game/Maps/Hall.Hall:PersistentLevel.Portal_0"; "None" for null. */
    FString GetPathName() const { return PathName; }
    static FString GetPathNameSafe(const UObject* Object)
    {
        return Object ? Object->GetPathName() : FString("None");
    }
    static FString GetNameSafe(const UObject* Object) { return Object ? Object->GetName() : FString("None"); }
    /** The package at the top of the outer chain (the object itself when it is a package). */
    UPackage* GetPackage() const;
    /** The nearest outer of class T, or null. */
    template <typename T>
    T* GetTypedOuter() const
    {
        for (UObject* Outer = OuterPrivate; Outer; Outer = Outer->OuterPrivate)
        {
            if (Outer->IsA(T::StaticClass()))
                return static_cast<T*>(Outer);
        }
        return nullptr;
    }
    /** True when Other is this object's outer, its outer's outer, and so on. */
    bool IsIn(const UObject* Other) const;

    bool IsA(const UClass* Class) const;
    template <typename T>
    bool IsA() const
    {
        return IsA(T::StaticClass());
    }

    EObjectFlags GetFlags() const { return FlagsPrivate; }
    bool HasAnyFlags(EObjectFlags Flags) const { return (uint32(FlagsPrivate) & uint32(Flags)) != 0; }
    void SetFlags(EObjectFlags Flags);

    /** Flags the object for deletion at the next collection; everything inside it goes with it. */
    void MarkAsGarbage();
    bool IsGarbage() const { return bGarbage; }
    /** Root set: a rooted object and what it reaches survive every collection, until the object is
     *  removed from the root set or marked as garbage (or its outer is). */
    void AddToRoot();
    void RemoveFromRoot();
    bool IsRooted() const { return bRooted; }
    /** Index in the object array; with the serial it identifies this object for weak pointers. */
    int32 GetUniqueID() const { return InternalIndex; }
    int32 GetSerialNumber() const { return SerialNumber; }

    /** The world this object lives in, found through the outer chain; null outside a world. */
    virtual UWorld* GetWorld() const;

    /** Finds a reflected function (native or event) on this object's class or its supers; null if none. */
    UFunction* FindFunction(FName Name) const;
    /** Calls Function on this object with Params laid out as the function's parameter block.
     *  A content implementation of the object's class wins; a Blueprint event without one does nothing. */
    virtual void ProcessEvent(UFunction* Function, void* Params);
    /** For network functions (RPCs): where a call made here runs. Plain objects run everything here. */
    virtual int32 GetFunctionCallspace(UFunction* /*Function*/) { return FunctionCallspace::Local; }
    /** Sends a network function's call to the remote machine; false when nothing could carry it. */
    virtual bool CallRemoteFunction(UFunction* /*Function*/, void* /*Params*/) { return false; }

    /** Called after construction and the class's default overrides. */
    virtual void PostInitProperties() {}
    /** Reports the objects this one keeps alive through members the collector cannot see (anything but
     *  reflected properties): native classes override it, call Super's and hand each such member to
     *  Collector. Runs at every collection, for every reachable object. */
    virtual void AddReferencedObjects(FReferenceCollector& /*Collector*/) {}
    /** Called by garbage collection just before the object is deleted. Every object of the same collection
     *  is still in memory, but may have run its own BeginDestroy already. */
    virtual void BeginDestroy() {}

private:
    friend class FObjectSystem;

    // What is read of every object that is reached, walked or checked for life fits the first cache
    // line with the virtual table; the path, read rarely, comes after.
    UClass* ClassPrivate = nullptr;
    UObject* OuterPrivate = nullptr;
    FName NamePrivate;
    EObjectFlags FlagsPrivate = RF_NoFlags;
    int32 InternalIndex = INDEX_NONE;
    int32 SerialNumber = 0;
    bool bGarbage = false;
    bool bRooted = false;
    FString PathName;
};

/** False for null and for objects flagged as garbage. */
inline bool IsValid(const UObject* Object)
{
    return Object && !Object->IsGarbage();
}
