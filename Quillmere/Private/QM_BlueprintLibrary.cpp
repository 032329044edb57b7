/*
 * Gives Blueprints read and write access to the engine's display gamma through two static
 * functions that work on GEngine directly, with nothing cached here.
 */
#include "QM_BlueprintLibrary.h"

#include "Engine/Engine.h"

IMPLEMENT_CLASS(UQM_BlueprintLibrary, "/Script/Quillmere",
                [](FClassBuilder& B)
                {
                    const EFunctionFlags Flags = FUNC_Public | FUNC_Final | FUNC_BlueprintCallable;
                    B.StaticFunction("GetGamma", &UQM_BlueprintLibrary::GetGamma, Flags)
                        .StaticFunction("SetGamma", &UQM_BlueprintLibrary::SetGamma, Flags, {"NewValue"});
                })

float UQM_BlueprintLibrary::GetGamma()
{
    // With no engine object yet, callers get 2.2 instead of a crash.
    return GEngine ? GEngine->DisplayGamma : 2.2f;
}

void UQM_BlueprintLibrary::SetGamma(float NewValue)
{
    if (GEngine)
        GEngine->DisplayGamma = NewValue;
}
