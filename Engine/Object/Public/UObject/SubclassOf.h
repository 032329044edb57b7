#pragma once
// TSubclassOf: a class reference limited to T and its subclasses; any other class reads as null.
//   TSubclassOf<UActorComponent> C = UStaticMeshComponent::StaticClass();
//   C = AActor::StaticClass();   // not a component class: C.Get() == nullptr

#include "UObject/Class.h"

template <typename T>
class TSubclassOf
{
public:
    TSubclassOf() = default;
    TSubclassOf(std::nullptr_t) {}
    TSubclassOf(UClass* InClass) : Class(InClass && InClass->IsChildOf(T::StaticClass()) ? InClass : nullptr)
    {
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TSubclassOf(const TSubclassOf<U>& Other) : Class(Other.Get())
    {
    }

    UClass* Get() const { return Class; }
    operator UClass*() const { return Class; }
    UClass* operator->() const { return Class; }
    UClass* operator*() const { return Class; }
    friend bool operator==(const TSubclassOf& A, const TSubclassOf& B) { return A.Class == B.Class; }

private:
    UClass* Class = nullptr;
};
