#pragma once
// UKismetSystemLibrary: Blueprint-callable system functions: line traces by trace type.

#include "EngineTypes.h"
#include "HitResult.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Math/Color.h"

class AActor;

/** Debug drawing of Blueprint traces; a headless engine draws nothing, whatever is asked. */
namespace EDrawDebugTrace
{
enum Type : uint8
{
    None,
    ForOneFrame,
    ForDuration,
    Persistent
};
} // namespace EDrawDebugTrace

class UKismetSystemLibrary : public UBlueprintFunctionLibrary
{
    DECLARE_CLASS(UKismetSystemLibrary, UBlueprintFunctionLibrary)
public:
    /** The world's LineTraceMultiByChannel on TraceChannel's channel (TraceTypeQuery1 Visibility,
     *  TraceTypeQuery2 Camera): OutHits replaced by the hits sorted by distance up to and including the
     *  first blocking one. ActorsToIgnore are passed through, and with bIgnoreSelf so is the context
     *  (an actor, or the actor a component or other object is inside). Returns whether a hit blocks;
     *  false with no hits for a null or world-less context. */
    static bool LineTraceMulti(const UObject* WorldContextObject, const FVector Start, const FVector End,
                               ETraceTypeQuery TraceChannel, bool bTraceComplex,
                               const TArray<AActor*>& ActorsToIgnore, EDrawDebugTrace::Type DrawDebugType,
                               TArray<FHitResult>& OutHits, bool bIgnoreSelf,
                               FLinearColor TraceColor = FLinearColor::Red,
                               FLinearColor TraceHitColor = FLinearColor::Green, float DrawTime = 5.0f);
    /** The single-hit form: the first blocking hit, false (OutHit reset) when nothing blocks. */
    static bool LineTraceSingle(const UObject* WorldContextObject, const FVector Start, const FVector End,
                                ETraceTypeQuery TraceChannel, bool bTraceComplex,
                                const TArray<AActor*>& ActorsToIgnore, EDrawDebugTrace::Type DrawDebugType,
                                FHitResult& OutHit, bool bIgnoreSelf,
                                FLinearColor TraceColor = FLinearColor::Red,
                                FLinearColor TraceHitColor = FLinearColor::Green, float DrawTime = 5.0f);
};
