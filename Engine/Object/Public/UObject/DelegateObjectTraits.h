#pragma once
// Weak object bindings of the core delegates: AddUObject/BindUObject on any UObject skip the binding
// once the object is destroyed or marked as garbage.

#include "Delegates/MulticastDelegate.h"
#include "UObject/WeakObjectPtr.h"

template <typename T>
struct TDelegateUserObjectTraits<T, std::enable_if_t<std::is_base_of_v<UObject, T>>>
{
    static std::function<bool()> MakeLivenessCheck(const T* Obj)
    {
        // An object found alive stays alive until some object is marked as garbage or freed: until
        // then its slot need not be read again (an event that many objects follow reads one slot
        // per binding otherwise).
        return [Weak = FWeakObjectPtr(Obj), CheckedAt = uint64(0)]() mutable
        {
            const uint64 Generation = QM::Detail::GetObjectGarbageGeneration();
            if (CheckedAt == Generation)
                return true;
            if (!Weak.IsValid())
                return false;
            CheckedAt = Generation;
            return true;
        };
    }
};
