/*
 * Counts the override flags set in a post-process settings struct; HasNoOverrides is that count
 * compared with zero, so both answers rest on the one list in OverrideFlags.
 */
#include "Engine/PostProcessSettings.h"

#include <array>

namespace
{
// Every override flag, so that counting stays in step with the struct.
auto OverrideFlags(const FPostProcessSettings& S)
{
    // The size is written out by hand. A flag added to the list without raising it fails to
    // compile, while a size above the number of entries pads the array with false. A flag left out
    // of the list is not counted, and HasNoOverrides would then return true with that flag set.
    return std::array<bool, 20>{
        S.bOverride_SceneFringeIntensity,
        S.bOverride_FilmGrainIntensity,
        S.bOverride_AmbientOcclusionIntensity,
        S.bOverride_AmbientOcclusionQuality,
        S.bOverride_MotionBlurAmount,
        S.bOverride_BloomIntensity,
        S.bOverride_AutoExposureBias,
        S.bOverride_DynamicGlobalIlluminationMethod,
        S.bOverride_LumenSceneLightingQuality,
        S.bOverride_LumenSceneDetail,
        S.bOverride_LumenSceneLightingUpdateSpeed,
        S.bOverride_LumenFinalGatherQuality,
        S.bOverride_LumenFinalGatherLightingUpdateSpeed,
        S.bOverride_LumenSurfaceCacheResolution,
        S.bOverride_ReflectionMethod,
        S.bOverride_LumenReflectionQuality,
        S.bOverride_LumenRayLightingMode,
        S.bOverride_LumenFrontLayerTranslucencyReflections,
        S.bOverride_ScreenSpaceReflectionQuality,
        S.bOverride_ScreenSpaceReflectionIntensity,
    };
}
} // namespace

bool FPostProcessSettings::HasNoOverrides() const
{
    return NumOverrides() == 0;
}

int32 FPostProcessSettings::NumOverrides() const
{
    int32 Count = 0;
    for (bool bOverride : OverrideFlags(*this))
        Count += bOverride ? 1 : 0;
    return Count;
}
