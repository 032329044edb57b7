#pragma once
// Engine names of the plug-in's Blueprint events and RPCs, made once at start-up and used to find the
// function whenever an event is raised or an RPC is sent.

#include "CoreMinimal.h"

namespace QM::Names
{
extern const FName CreatePortalTwin;
extern const FName PreTeleportCallBack;
extern const FName PostTeleportCallBack;
extern const FName ActivePortalCallBack;
extern const FName UpdateVelocityCallBack;
extern const FName TeleportCallBack;

extern const FName ActivatePortal;
extern const FName M_ActivatePortal;
extern const FName SetServerInPortal;
extern const FName M_SetServerInPortal;
extern const FName SetServerClientMovement;
extern const FName SetServerNetRelevance;
extern const FName SetServerShouldBeLoaded;
extern const FName ServerLoadLevel;
extern const FName ClientLoadLevel;
extern const FName SetLevelBounds;

extern const FName PortalTwinTag;
} // namespace QM::Names
