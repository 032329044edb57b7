#pragma once
// Options of a trace: what to ignore and how to name it.

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class UPrimitiveComponent;

struct FCollisionQueryParams
{
    FName TraceTag;
    bool bTraceComplex = false;
    bool bReturnPhysicalMaterial = false;
    /** Objects a trace passes through; a null entry is ignored. */
    TArray<FWeakObjectPtr> IgnoredActors;
    TArray<FWeakObjectPtr> IgnoredComponents;

    FCollisionQueryParams() = default;
    FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false,
                          const AActor* InIgnoreActor = nullptr);

    void AddIgnoredActor(const AActor* Actor);
    void AddIgnoredActors(const TArray<AActor*>& Actors);
    void AddIgnoredComponent(const UPrimitiveComponent* Component);
    bool IsIgnored(const AActor* Actor, const UPrimitiveComponent* Component) const;

    static const FCollisionQueryParams DefaultQueryParam;
};
