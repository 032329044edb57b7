/*
 * Defines the shared constants for attachment and detachment, maps trace types to collision
 * channels, and keeps the ignore lists that a trace consults. Ignored actors and components are
 * held as weak pointers, so listing one does not keep it alive. UWorld::LineTraceMultiByChannel
 * asks IsIgnored about each candidate before it does the exact shape test.
 */
#include "EngineTypes.h"

#include "Actor.h"
#include "CollisionQueryParams.h"
#include "Components/PrimitiveComponent.h"
#include "HitResult.h"

const FAttachmentTransformRules
    FAttachmentTransformRules::KeepRelativeTransform(EAttachmentRule::KeepRelative, false);
const FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform(EAttachmentRule::KeepWorld,
                                                                              false);
// The three rules stand for location, rotation and scale in that order: the child jumps to the
// target's place and orientation but keeps its own world size.
const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale(
    EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepWorld, false);
const FAttachmentTransformRules
    FAttachmentTransformRules::SnapToTargetIncludingScale(EAttachmentRule::SnapToTarget, false);
const FDetachmentTransformRules
    FDetachmentTransformRules::KeepRelativeTransform(EDetachmentRule::KeepRelative, true);
const FDetachmentTransformRules FDetachmentTransformRules::KeepWorldTransform(EDetachmentRule::KeepWorld,
                                                                              true);

ECollisionChannel ConvertToCollisionChannel(ETraceTypeQuery TraceType)
{
    switch (TraceType)
    {
    case TraceTypeQuery1:
        return ECC_Visibility;
    case TraceTypeQuery2:
        return ECC_Camera;
    case TraceTypeQuery3:
        return ECC_GameTraceChannel1;
    case TraceTypeQuery4:
        return ECC_GameTraceChannel2;
    case TraceTypeQuery5:
        return ECC_GameTraceChannel3;
    default:
        // TraceTypeQuery6 and every later value share this one channel.
        return ECC_GameTraceChannel4;
    }
}

AActor* FActorInstanceHandle::FetchActor() const
{
    return Actor.Get();
}

const FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam;

FCollisionQueryParams::FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex,
                                             const AActor* InIgnoreActor)
    : TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
{
    AddIgnoredActor(InIgnoreActor);
}

void FCollisionQueryParams::AddIgnoredActor(const AActor* Actor)
{
    // Null is accepted and ignored, so the constructor can pass its optional actor straight
    // through; AddUnique drops repeats.
    if (Actor)
        IgnoredActors.AddUnique(FWeakObjectPtr(Actor));
}

void FCollisionQueryParams::AddIgnoredActors(const TArray<AActor*>& Actors)
{
    for (const AActor* Actor : Actors)
        AddIgnoredActor(Actor);
}

void FCollisionQueryParams::AddIgnoredComponent(const UPrimitiveComponent* Component)
{
    if (Component)
        IgnoredComponents.AddUnique(FWeakObjectPtr(Component));
}

bool FCollisionQueryParams::IsIgnored(const AActor* Actor, const UPrimitiveComponent* Component) const
{
    // The null tests come first so that a component without an owner is judged by the component
    // list alone.
    return (Actor && IgnoredActors.Contains(FWeakObjectPtr(Actor))) ||
           (Component && IgnoredComponents.Contains(FWeakObjectPtr(Component)));
}
