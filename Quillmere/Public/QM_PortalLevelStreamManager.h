#pragma once
// AQM_PortalLevelStreamManager: placed in a map for a separately stored level that lies behind
// portals. It names the level asset and lists the portal pairs that lead into it; the hub pairs the
// listed entrances whose exit is left empty with a streamed portal that shares one of their tags.

#include "Actor.h"
#include "QM_PortalHub.h"

class AQM_PortalActor;
class UWorld;

/** A pair of portals leading into a manager's level. An empty Exit is completed at run time by the hub,
 *  which never writes it back. */
struct FQM_PortalPairs
{
    DECLARE_STRUCT(FQM_PortalPairs)

    TSoftObjectPtr<AQM_PortalActor> Entrance;
    TSoftObjectPtr<AQM_PortalActor> Exit;
};

class AQM_PortalLevelStreamManager : public AActor
{
    DECLARE_CLASS(AQM_PortalLevelStreamManager, AActor)
public:
    AQM_PortalLevelStreamManager();

    // Settings (editable, Blueprint read-write).
    TSoftObjectPtr<UWorld> LevelToLoad;
    bool StartLoaded = false;
    TArray<FQM_PortalPairs> PortalPairs;
    EQM_LightChannels UseChannel = EQM_LightChannels::Channel1;
    EQM_LightChannels ResetChannel = EQM_LightChannels::Channel0;
};
