#pragma once
// TWeakObjectPtr: an object's slot index plus its serial number. It never yields an object that has
// been deleted or marked as garbage, and costs one array read to resolve.
//   TWeakObjectPtr<AActor> Weak(Actor);
//   Actor->Destroy();  Weak.Get() == nullptr;   // at once, before the collection frees it

#include "UObject/Object.h"

#include <functional>

namespace QM::Detail
{
/** UObject* to T* where T may still be only declared. Every object class derives from UObject alone
 *  (single inheritance, UObject first), so the object's address is the T's address. */
template <typename T>
T* ObjectCast(UObject* Object)
{
    return reinterpret_cast<T*>(Object);
}

/** A slot of the object array: the object living there and the serial it was given. */
struct FObjectItem
{
    UObject* Object = nullptr;
    int32 Serial = 0;
    // For the collector, so that it reads objects only to scan them: the number of the last collection
    // that reached the object, whether it is a root (native, standalone or in the root set) and whether
    // it is native (never collected, never scanned).
    uint32 GCMark : 29 = 0;
    uint32 bGCRoot : 1 = 0;
    uint32 bGCNative : 1 = 0;
    // The object's garbage mark, mirrored here so that resolving a reference reads the slot alone.
    uint32 bGarbage : 1 = 0;
};

/** The object array as weak references read it; kept current by the object system whenever the
 *  array grows. Constant-initialised, so it is safe to read during static initialisation. */
struct FObjectItemView
{
    const FObjectItem* Items = nullptr;
    int32 Num = 0;
    // Grows each time objects are marked as garbage or freed. While it stays the same, every weak and
    // object reference resolves as it did, so code that remembers an answer can tell that it still
    // holds without reading the slot. Starts above 0, so that 0 can stand for "never checked".
    uint64 GarbageGeneration = 1;
};
extern FObjectItemView GObjectItems;

inline uint64 GetObjectGarbageGeneration()
{
    return GObjectItems.GarbageGeneration;
}

/** The object in Index when its serial is Serial and it is not garbage (or bEvenIfGarbage). Inline:
 *  every weak, soft and object reference resolves through it. */
inline UObject* ResolveObjectIndex(int32 Index, int32 Serial, bool bEvenIfGarbage)
{
    if (static_cast<uint32>(Index) >= static_cast<uint32>(GObjectItems.Num))
        return nullptr;
    const FObjectItem& Item = GObjectItems.Items[Index];
    if (Item.Serial != Serial || !Item.Object)
        return nullptr;
    return bEvenIfGarbage || !Item.bGarbage ? Item.Object : nullptr;
}
/** Asks for the slot at Index to be brought into the cache ahead of a resolve; nothing out of range. */
inline void PrefetchObjectItem(int32 Index)
{
    if (static_cast<uint32>(Index) < static_cast<uint32>(GObjectItems.Num))
        __builtin_prefetch(&GObjectItems.Items[Index]);
}
} // namespace QM::Detail

struct FWeakObjectPtr
{
    FWeakObjectPtr() = default;
    FWeakObjectPtr(const UObject* Object)
    {
        if (Object)
        {
            ObjectIndex = Object->GetUniqueID();
            ObjectSerialNumber = Object->GetSerialNumber();
        }
    }
    UObject* Get(bool bEvenIfGarbage = false) const
    {
        return ObjectSerialNumber == 0
                   ? nullptr
                   : QM::Detail::ResolveObjectIndex(ObjectIndex, ObjectSerialNumber, bEvenIfGarbage);
    }
    bool IsValid() const { return Get() != nullptr; }
    /** Set once, and the object is gone. */
    bool IsStale() const { return ObjectSerialNumber != 0 && !IsValid(); }
    bool IsExplicitlyNull() const { return ObjectSerialNumber == 0; }
    void Reset() { *this = FWeakObjectPtr(); }
    friend bool operator==(const FWeakObjectPtr& A, const FWeakObjectPtr& B)
    {
        return A.ObjectIndex == B.ObjectIndex && A.ObjectSerialNumber == B.ObjectSerialNumber;
    }

    int32 ObjectIndex = INDEX_NONE;
    int32 ObjectSerialNumber = 0;
};

/** A weak pointer that remembers the garbage generation at which it last found its object alive:
 *  while no object has been marked as garbage or freed since, IsValid reads nothing but that count.
 *  For checks that run on many objects every frame (tick owners, event listeners). */
struct FCheckedWeakObjectPtr
{
    FCheckedWeakObjectPtr() = default;
    explicit FCheckedWeakObjectPtr(const FWeakObjectPtr& InWeak) : Weak(InWeak) {}

    /** True when IsValid would answer without reading the object's slot. */
    bool IsKnownAlive() const { return AliveAt == QM::Detail::GetObjectGarbageGeneration(); }
    bool IsValid()
    {
        if (IsKnownAlive())
            return true;
        if (!Weak.IsValid())
            return false;
        AliveAt = QM::Detail::GetObjectGarbageGeneration();
        return true;
    }

    FWeakObjectPtr Weak;
    uint64 AliveAt = 0; // never found alive: the generation starts above 0
};

template <typename T>
class TWeakObjectPtr
{
public:
    TWeakObjectPtr() = default;
    TWeakObjectPtr(std::nullptr_t) {}
    TWeakObjectPtr(const T* Object) : Weak(reinterpret_cast<const UObject*>(Object)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TWeakObjectPtr(const TWeakObjectPtr<U>& Other) : Weak(Other.GetWeak())
    {
    }

    T* Get() const { return QM::Detail::ObjectCast<T>(Weak.Get()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return IsValid(); }
    bool IsValid() const { return Weak.IsValid(); }
    bool IsStale() const { return Weak.IsStale(); }
    bool IsExplicitlyNull() const { return Weak.IsExplicitlyNull(); }
    void Reset() { Weak.Reset(); }
    const FWeakObjectPtr& GetWeak() const { return Weak; }

    friend bool operator==(const TWeakObjectPtr& A, const TWeakObjectPtr& B) { return A.Weak == B.Weak; }
    friend bool operator==(const TWeakObjectPtr& A, const T* B) { return A.Get() == B; }

private:
    FWeakObjectPtr Weak;
};

template <typename T>
TWeakObjectPtr<T> MakeWeakObjectPtr(T* Object)
{
    return TWeakObjectPtr<T>(Object);
}

template <typename T>
struct std::hash<TWeakObjectPtr<T>>
{
    size_t operator()(const TWeakObjectPtr<T>& Ptr) const noexcept
    {
        return std::hash<int64>()((int64(Ptr.GetWeak().ObjectIndex) << 32) ^
                                  Ptr.GetWeak().ObjectSerialNumber);
    }
};
