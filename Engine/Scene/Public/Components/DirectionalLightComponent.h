#pragma once
// UDirectionalLightComponent: a sun-like light; forward shading uses the one of highest priority.

#include "Components/LightComponent.h"

class UDirectionalLightComponent : public ULightComponent
{
    DECLARE_CLASS(UDirectionalLightComponent, ULightComponent)
public:
    int32 ForwardShadingPriority = 0;
    void SetForwardShadingPriority(int32 NewPriority) { ForwardShadingPriority = NewPriority; }
};
