#pragma once
// FHitResult: one hit of a trace or a sweep, and the (empty) sweep result of an overlap event.

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class UPrimitiveComponent;

/** A weak handle to the actor that was hit. */
struct FActorInstanceHandle
{
    TWeakObjectPtr<AActor> Actor;

    /** The actor, or null when none was hit or it is gone. */
    AActor* FetchActor() const;
};

struct FHitResult
{
    int32 FaceIndex = INDEX_NONE;
    float Time = 1.0f;     // fraction along the trace, 0 at TraceStart, 1 at TraceEnd
    float Distance = 0.0f; // from TraceStart to Location
    FVector Location = FVector::ZeroVector;
    FVector ImpactPoint = FVector::ZeroVector;
    FVector Normal = FVector::ZeroVector;
    FVector ImpactNormal = FVector::ZeroVector;
    FVector TraceStart = FVector::ZeroVector;
    FVector TraceEnd = FVector::ZeroVector;
    float PenetrationDepth = 0.0f;
    int32 Item = INDEX_NONE;
    FName BoneName;
    FName MyBoneName;
    bool bBlockingHit = false;
    bool bStartPenetrating = false;
    FActorInstanceHandle HitObjectHandle;
    TWeakObjectPtr<UPrimitiveComponent> Component;

    FHitResult() = default;

    /** The hit actor; null when it is gone. */
    AActor* GetActor() const { return HitObjectHandle.FetchActor(); }
    /** The hit component; null when it is gone. */
    UPrimitiveComponent* GetComponent() const { return Component.Get(); }
};
