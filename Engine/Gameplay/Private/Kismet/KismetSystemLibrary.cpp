/*
 * Exposes line traces to Blueprint as static functions that work from any object with a world.
 * Both variants clear their output, find the world, build the query settings through the shared
 * MakeTraceParams and pass the trace on to the world. They differ in whether they report a list of
 * hits or a single one.
 */
#include "Kismet/KismetSystemLibrary.h"

#include "Actor.h"
#include "CollisionQueryParams.h"
#include "World.h"

IMPLEMENT_CLASS(UKismetSystemLibrary, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    // The strings name the parameters by position, so they must stay in the same
                    // order as the C++ signature. The two lists differ in OutHits and OutHit.
                    B.StaticFunction("LineTraceMulti", &UKismetSystemLibrary::LineTraceMulti,
                                     FUNC_BlueprintCallable,
                                     {"WorldContextObject", "Start", "End", "TraceChannel", "bTraceComplex",
                                      "ActorsToIgnore", "DrawDebugType", "OutHits", "bIgnoreSelf",
                                      "TraceColor", "TraceHitColor", "DrawTime"})
                        .StaticFunction("LineTraceSingle", &UKismetSystemLibrary::LineTraceSingle,
                                        FUNC_BlueprintCallable,
                                        {"WorldContextObject", "Start", "End", "TraceChannel",
                                         "bTraceComplex", "ActorsToIgnore", "DrawDebugType", "OutHit",
                                         "bIgnoreSelf", "TraceColor", "TraceHitColor", "DrawTime"});
                })

namespace
{
FCollisionQueryParams MakeTraceParams(const UObject* WorldContextObject, bool bTraceComplex,
                                      const TArray<AActor*>& ActorsToIgnore, bool bIgnoreSelf)
{
    // bTraceComplex is handed on unchanged.
    FCollisionQueryParams Params(FName(TEXT("LineTrace")), bTraceComplex);
    // The caller's ignore list applies whether or not bIgnoreSelf is set.
    Params.AddIgnoredActors(ActorsToIgnore);
    if (bIgnoreSelf)
    {
        // The context itself when it is an actor, else the actor it lives in.
        for (const UObject* Object = WorldContextObject; Object; Object = Object->GetOuter())
        {
            // Walks outwards and stops at the first actor. For a component created inside an
            // actor, the first step is no actor and the second is its owner, which gets ignored.
            // If the chain holds no actor, nothing is added.
            if (const AActor* Self = Cast<AActor>(Object))
            {
                Params.AddIgnoredActor(Self);
                break;
            }
        }
    }
    return Params;
}
} // namespace

bool UKismetSystemLibrary::LineTraceMulti(const UObject* WorldContextObject, const FVector Start,
                                          const FVector End, ETraceTypeQuery TraceChannel, bool bTraceComplex,
                                          const TArray<AActor*>& ActorsToIgnore,
                                          EDrawDebugTrace::Type /*DrawDebugType*/,
                                          TArray<FHitResult>& OutHits, bool bIgnoreSelf,
                                          FLinearColor /*TraceColor*/, FLinearColor /*TraceHitColor*/,
                                          float /*DrawTime*/)
{
    // Cleared before the world check, so a false return for lack of a world never leaves hits from
    // an earlier trace in the array.
    OutHits.Reset();
    const UWorld* World = UWorld::GetWorldFromContextObject(WorldContextObject);
    if (!World)
        return false;
    const FCollisionQueryParams Params =
        MakeTraceParams(WorldContextObject, bTraceComplex, ActorsToIgnore, bIgnoreSelf);
    // The Blueprint trace type has to be converted, since the world's query works with collision
    // channels. The return value is the world's own answer.
    return World->LineTraceMultiByChannel(OutHits, Start, End, ConvertToCollisionChannel(TraceChannel),
                                          Params);
}

bool UKismetSystemLibrary::LineTraceSingle(const UObject* WorldContextObject, const FVector Start,
                                           const FVector End, ETraceTypeQuery TraceChannel,
                                           bool bTraceComplex, const TArray<AActor*>& ActorsToIgnore,
                                           EDrawDebugTrace::Type /*DrawDebugType*/, FHitResult& OutHit,
                                           bool bIgnoreSelf, FLinearColor /*TraceColor*/,
                                           FLinearColor /*TraceHitColor*/, float /*DrawTime*/)
{
    // Reset to a default hit first, so a caller that reuses the struct sees no data from its last
    // trace when there is no world.
    OutHit = FHitResult();
    const UWorld* World = UWorld::GetWorldFromContextObject(WorldContextObject);
    // False can mean either that no world was found or that the trace itself returned false; the
    // result doesn't tell them apart.
    if (!World)
        return false;
    // Built the same way as for LineTraceMulti, so both variants ignore the same actors for the
    // same arguments.
    const FCollisionQueryParams Params =
        MakeTraceParams(WorldContextObject, bTraceComplex, ActorsToIgnore, bIgnoreSelf);
    return World->LineTraceSingleByChannel(OutHit, Start, End, ConvertToCollisionChannel(TraceChannel),
                                           Params);
}
