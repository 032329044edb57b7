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
        // An event that many objects follow would otherwise read one slot per binding every time.
        return [Checked = FCheckedWeakObjectPtr(FWeakObjectPtr(Obj))]() mutable { return Checked.IsValid(); };
    }
};
