#pragma once
// FPostProcessSettings: post-process values a view or a scene capture can override. Each value is
// used only while its bOverride_ flag is set; otherwise the renderer keeps its own default.
//   FPostProcessSettings S;  S.bOverride_MotionBlurAmount = true;  S.MotionBlurAmount = 0.0f;

#include "CoreTypes.h"

enum class EDynamicGlobalIlluminationMethod : uint8
{
    None,
    Lumen,
    ScreenSpace,
};

enum class EReflectionMethod : uint8
{
    None,
    Lumen,
    ScreenSpace,
};

enum class ELumenRayLightingModeOverride : uint8
{
    Default,
    SurfaceCache,
    HitLighting,
};

struct FPostProcessSettings
{
    // Override flags: a value below applies only while its flag is set.
    bool bOverride_SceneFringeIntensity = false;
    bool bOverride_FilmGrainIntensity = false;
    bool bOverride_AmbientOcclusionIntensity = false;
    bool bOverride_AmbientOcclusionQuality = false;
    bool bOverride_MotionBlurAmount = false;
    bool bOverride_BloomIntensity = false;
    bool bOverride_AutoExposureBias = false;
    bool bOverride_DynamicGlobalIlluminationMethod = false;
    bool bOverride_LumenSceneLightingQuality = false;
    bool bOverride_LumenSceneDetail = false;
    bool bOverride_LumenSceneLightingUpdateSpeed = false;
    bool bOverride_LumenFinalGatherQuality = false;
    bool bOverride_LumenFinalGatherLightingUpdateSpeed = false;
    bool bOverride_LumenSurfaceCacheResolution = false;
    bool bOverride_ReflectionMethod = false;
    bool bOverride_LumenReflectionQuality = false;
    bool bOverride_LumenRayLightingMode = false;
    bool bOverride_LumenFrontLayerTranslucencyReflections = false;
    bool bOverride_ScreenSpaceReflectionQuality = false;
    bool bOverride_ScreenSpaceReflectionIntensity = false;

    // Values, at the renderer's defaults.
    float SceneFringeIntensity = 0.0f;
    float FilmGrainIntensity = 0.0f;
    float AmbientOcclusionIntensity = 0.5f;
    float AmbientOcclusionQuality = 50.0f;
    float MotionBlurAmount = 0.5f;
    float BloomIntensity = 0.675f;
    float AutoExposureBias = 1.0f;
    EDynamicGlobalIlluminationMethod DynamicGlobalIlluminationMethod =
        EDynamicGlobalIlluminationMethod::Lumen;
    float LumenSceneLightingQuality = 1.0f;
    float LumenSceneDetail = 1.0f;
    float LumenSceneLightingUpdateSpeed = 1.0f;
    float LumenFinalGatherQuality = 1.0f;
    float LumenFinalGatherLightingUpdateSpeed = 1.0f;
    float LumenSurfaceCacheResolution = 1.0f;
    EReflectionMethod ReflectionMethod = EReflectionMethod::Lumen;
    float LumenReflectionQuality = 1.0f;
    ELumenRayLightingModeOverride LumenRayLightingMode = ELumenRayLightingModeOverride::Default;
    bool LumenFrontLayerTranslucencyReflections = false;
    float ScreenSpaceReflectionQuality = 50.0f;
    float ScreenSpaceReflectionIntensity = 100.0f;

    /** True when no value is overridden. */
    bool HasNoOverrides() const;
    /** How many values are overridden. */
    int32 NumOverrides() const;
};
