#pragma once
// What a scene capture writes into its render target.

#include "CoreTypes.h"

enum ESceneCaptureSource : uint8
{
    SCS_SceneColorHDR,
    SCS_SceneColorHDRNoAlpha,
    SCS_FinalColorLDR,
    SCS_SceneColorSceneDepth,
    SCS_SceneDepth,
    SCS_DeviceDepth,
    SCS_Normal,
    SCS_BaseColor,
    SCS_FinalColorHDR,
    SCS_FinalToneCurveHDR,
};
