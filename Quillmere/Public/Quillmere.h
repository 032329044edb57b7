#pragma once
// What every part of the plug-in shares: the rule of which machine runs the portal logic, the local
// player's network component and the making of portal render targets.

#include "QM_PortalHub.h"

class AActor;
class UObject;
class UQM_PortalNetPlayerComponent;
class UTextureRenderTarget2D;

/** True where the portal logic runs: a standalone game, or a network client. */
bool IsPortalLogicNetMode(const UObject* Object);
/** True for an actor in a standalone game, or on a client for an autonomous proxy; false for null. */
bool IsLocallyDriven(const AActor* Actor);
/** The network component of player character 0 on a client whose character is its autonomous proxy;
 *  null in a standalone game, on a server, and before the character is possessed. */
UQM_PortalNetPlayerComponent* GetLocalNetPlayerComponent(const UObject* WorldContextObject);
/** The three lighting-channel flags that put a primitive or light on Channel alone (all off for a value
 *  outside the enumeration). */
FLightingChannels GetLightingChannelFlags(EQM_LightChannels Channel);
/** A portal render target sized from Hub's override or the system resolution, scaled by Quality;
 *  writes the scale to OutScale. None without a world or when the scaled size is below 1. */
UTextureRenderTarget2D* CreatePortalRenderTarget(UObject* WorldContext, AQM_PortalHub* Hub,
                                                 const EQM_RTQuality& Quality,
                                                 ETextureRenderTargetFormat Format, float& OutScale);
