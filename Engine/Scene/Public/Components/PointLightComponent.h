#pragma once
// UPointLightComponent: a light that shines from a point up to its attenuation radius.

#include "Components/LightComponent.h"

class UPointLightComponent : public ULightComponent
{
    DECLARE_CLASS(UPointLightComponent, ULightComponent)
public:
    float AttenuationRadius = 1000.0f;
    void SetAttenuationRadius(float NewRadius) { AttenuationRadius = NewRadius; }
};
