#pragma once
// TObjectPtr: a strong-looking reference member that can never dangle: once the collector deletes
// the object it reads as null. An object marked as garbage but not yet collected is still returned,
// as a raw engine reference would; test with IsValid().

#include "UObject/WeakObjectPtr.h"

template <typename T>
class TObjectPtr
{
public:
    TObjectPtr() = default;
    TObjectPtr(std::nullptr_t) {}
    TObjectPtr(T* Object) : Ptr(Object), Weak(reinterpret_cast<const UObject*>(Object)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TObjectPtr(const TObjectPtr<U>& Other) : TObjectPtr(Other.Get())
    {
    }

    T* Get() const
    {
        return Ptr && QM::Detail::ResolveObjectIndex(Weak.ObjectIndex, Weak.ObjectSerialNumber, true)
                   ? Ptr
                   : nullptr;
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /** The reference as a weak one: the same object (or none) whatever becomes of it. */
    const FWeakObjectPtr& GetWeak() const { return Weak; }

    friend bool operator==(const TObjectPtr& A, const TObjectPtr& B) { return A.Get() == B.Get(); }
    friend bool operator==(const TObjectPtr& A, const T* B) { return A.Get() == B; }
    friend bool operator==(const TObjectPtr& A, std::nullptr_t) { return A.Get() == nullptr; }

private:
    T* Ptr = nullptr;
    FWeakObjectPtr Weak;
};
