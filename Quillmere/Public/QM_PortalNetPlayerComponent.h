#pragma once
// UQM_PortalNetPlayerComponent: part of every player character in a networked game. Its reliable RPCs
// mirror the client's level loading to the server, make a player relevant to every client while it
// is near a portal, relax the server's movement checks while it stands in one, and multicast portal
// activation. On a client, the local player's component is the channel of every server RPC.

#include "Components/ActorComponent.h"
#include "QM_PortalHub.h"

class AQM_PortalActor;
class AQM_PortalLevelStreamManager;
class UTextureRenderTarget2D;

class UQM_PortalNetPlayerComponent : public UActorComponent
{
    DECLARE_CLASS(UQM_PortalNetPlayerComponent, UActorComponent)
public:
    UQM_PortalNetPlayerComponent();

    virtual void InitializeComponent() override;
    virtual void BeginPlay() override;
    /** Drops listed portals and managers that left play; see PruneLists. */
    virtual void TickComponent(float DeltaTime, ELevelTick TickType,
                               FActorComponentTickFunction* ThisTickFunction) override;

    /** Client: reports whether the local player is near Portal. */
    void SetPortalRelevant(AQM_PortalActor* Portal, bool bRelevant);
    /** A new render target from Hub's settings with this component as world context; null without Hub. */
    UTextureRenderTarget2D* CreatePlayerRenderTarget(AQM_PortalHub* Hub);
    /** The render target this client's portals share, made on first use; null without Hub. */
    UTextureRenderTarget2D* GetPlayerRenderTarget(AQM_PortalHub* Hub);
    /** Keeps PlayerRenderTarget alive while the component exists. */
    void AddReferencedObjects(FReferenceCollector& Collector) override;

    // Reliable RPCs. Calling one sends it; the engine runs its body where its kind says.
    void ActivatePortal(FVector Location, FRotator Rotation, bool AtTargetPortal,
                        EQM_LightChannels UseChannel, EQM_LightChannels ResetChannel);
    void SetServerInPortal(bool IsInPortal);
    void SetServerClientMovement(bool Yes);
    void SetServerNetRelevance(AQM_PortalActor* Portal, bool Relevant);
    void SetServerShouldBeLoaded(AQM_PortalLevelStreamManager* PLSM, bool Yes);
    void ServerLoadLevel(AQM_PortalLevelStreamManager* PLSM);
    void ClientLoadLevel(AQM_PortalLevelStreamManager* PLSM);
    void SetLevelBounds(AQM_PortalLevelStreamManager* PLSM, FBoxSphereBounds InLevelBounds);

    // Both lists hold their objects weakly: an entry whose object is gone counts as absent, and an object
    // that leaves play is dropped at the component's next tick.
    TArray<TWeakObjectPtr<AQM_PortalLevelStreamManager>> PendingLevelRequests;
    bool bRelevanceSaved = false;
    bool bSavedAlwaysRelevant = false;
    float SavedNetCullDistanceSquared = 0.0f;
    TArray<TWeakObjectPtr<AQM_PortalActor>> RelevantPortals;
    bool bIsInPortal = false;
    TObjectPtr<UTextureRenderTarget2D> PlayerRenderTarget;
    TWeakObjectPtr<AQM_PortalHub> PortalHub;

private:
    /** Drops the entries whose objects are gone or out of play. On a client a listed portal that left
     *  play or stopped ticking is reported far (it will not report itself again); on the server the
     *  saved relevance settings are restored once no listed portal is left. */
    void PruneLists();
    /** Server: removes the gone portals; when none is left, puts back the saved relevance settings. */
    void RestoreRelevanceWhenNoPortalIsLeft();

    void M_ActivatePortal(FVector Location, FRotator Rotation, bool AtTargetPortal,
                          EQM_LightChannels UseChannel, EQM_LightChannels ResetChannel);
    void M_SetServerInPortal(bool IsInPortal);

    // The RPC bodies, run by the engine on the machine the RPC's kind names.
    void ActivatePortal_Implementation(FVector Location, FRotator Rotation, bool AtTargetPortal,
                                       EQM_LightChannels UseChannel, EQM_LightChannels ResetChannel);
    void M_ActivatePortal_Implementation(FVector Location, FRotator Rotation, bool AtTargetPortal,
                                         EQM_LightChannels UseChannel, EQM_LightChannels ResetChannel);
    void SetServerInPortal_Implementation(bool IsInPortal);
    void M_SetServerInPortal_Implementation(bool IsInPortal);
    void SetServerClientMovement_Implementation(bool Yes);
    void SetServerNetRelevance_Implementation(AQM_PortalActor* Portal, bool Relevant);
    void SetServerShouldBeLoaded_Implementation(AQM_PortalLevelStreamManager* PLSM, bool Yes);
    void ServerLoadLevel_Implementation(AQM_PortalLevelStreamManager* PLSM);
    void ClientLoadLevel_Implementation(AQM_PortalLevelStreamManager* PLSM);
    void SetLevelBounds_Implementation(AQM_PortalLevelStreamManager* PLSM, FBoxSphereBounds InLevelBounds);
};
