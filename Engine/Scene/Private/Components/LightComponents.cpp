/*
 * Stores the three lighting channel switches of a light as given.
 */
#include "Components/LightComponent.h"

void ULightComponent::SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2)
{
    LightingChannels.bChannel0 = bChannel0;
    LightingChannels.bChannel1 = bChannel1;
    LightingChannels.bChannel2 = bChannel2;
}
