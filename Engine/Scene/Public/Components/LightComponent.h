#pragma once
// ULightComponent: the base of lights; the renderer reads intensity, colour and lighting channels.

#include "Components/SceneComponent.h"

class ULightComponent : public USceneComponent
{
    DECLARE_CLASS(ULightComponent, USceneComponent)
public:
    float Intensity = 10.0f;
    FLinearColor LightColor = FLinearColor::White;
    bool CastShadows = true;
    FLightingChannels LightingChannels;
    void SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2);
    void SetIntensity(float NewIntensity) { Intensity = NewIntensity; }
    void SetLightColor(const FLinearColor& NewLightColor) { LightColor = NewLightColor; }
};
