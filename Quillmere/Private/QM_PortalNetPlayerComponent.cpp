#include "QM_PortalNetPlayerComponent.h"

#include "QM_Names.h"
#include "QM_PortalActor.h"
#include "QM_PortalLevelStreamManager.h"

namespace
{
using FActivatePortalSignature = void(FVector, FRotator, bool, EQM_LightChannels, EQM_LightChannels);
constexpr EFunctionFlags ServerRPC = FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_Public;
constexpr EFunctionFlags ClientRPC = FUNC_Net | FUNC_NetClient | FUNC_NetReliable | FUNC_Public;
constexpr EFunctionFlags MulticastRPC =
    FUNC_Net | FUNC_NetMulticast | FUNC_NetReliable | FUNC_Private | FUNC_Final;
} // namespace

IMPLEMENT_CLASS(UQM_PortalNetPlayerComponent, "/Script/Quillmere",
                [](FClassBuilder& B)
                {
                    const std::initializer_list<const char*> ActivateParams = {
                        "Location", "Rotation", "AtTargetPortal", "UseChannel", "ResetChannel"};
                    B.Declare<FActivatePortalSignature>("ActivatePortal", ServerRPC, ActivateParams)
                        .Declare<FActivatePortalSignature>("M_ActivatePortal", MulticastRPC, ActivateParams)
                        .Declare<void(bool)>("SetServerInPortal", ServerRPC, {"IsInPortal"})
                        .Declare<void(bool)>("M_SetServerInPortal", MulticastRPC, {"IsInPortal"})
                        .Declare<void(bool)>("SetServerClientMovement", ServerRPC, {"Yes"})
                        .Declare<void(AQM_PortalActor*, bool)>("SetServerNetRelevance", ServerRPC,
                                                               {"Portal", "Relevant"})
                        .Declare<void(AQM_PortalLevelStreamManager*, bool)>("SetServerShouldBeLoaded",
                                                                            ServerRPC, {"PLSM", "Yes"})
                        .Declare<void(AQM_PortalLevelStreamManager*)>("ServerLoadLevel", ServerRPC, {"PLSM"})
                        .Declare<void(AQM_PortalLevelStreamManager*)>("ClientLoadLevel", ClientRPC, {"PLSM"})
                        .Declare<void(AQM_PortalLevelStreamManager*, FBoxSphereBounds)>(
                            "SetLevelBounds", ServerRPC, {"PLSM", "InLevelBounds"});
                })

UQM_PortalNetPlayerComponent::UQM_PortalNetPlayerComponent()
{
    PrimaryComponentTick.bCanEverTick = true;
    SetIsReplicated(true);
    bWantsInitializeComponent = true;
}

void UQM_PortalNetPlayerComponent::ActivatePortal(FVector Location, FRotator Rotation, bool AtTargetPortal,
                                                  EQM_LightChannels UseChannel,
                                                  EQM_LightChannels ResetChannel)
{
    CallFunctionByName<FActivatePortalSignature>(this, QM::Names::ActivatePortal, Location, Rotation,
                                                 AtTargetPortal, UseChannel, ResetChannel);
}

void UQM_PortalNetPlayerComponent::M_ActivatePortal(FVector Location, FRotator Rotation, bool AtTargetPortal,
                                                    EQM_LightChannels UseChannel,
                                                    EQM_LightChannels ResetChannel)
{
    CallFunctionByName<FActivatePortalSignature>(this, QM::Names::M_ActivatePortal, Location, Rotation,
                                                 AtTargetPortal, UseChannel, ResetChannel);
}

void UQM_PortalNetPlayerComponent::SetServerInPortal(bool IsInPortal)
{
    CallFunctionByName<void(bool)>(this, QM::Names::SetServerInPortal, IsInPortal);
}

void UQM_PortalNetPlayerComponent::M_SetServerInPortal(bool IsInPortal)
{
    CallFunctionByName<void(bool)>(this, QM::Names::M_SetServerInPortal, IsInPortal);
}

void UQM_PortalNetPlayerComponent::SetServerClientMovement(bool Yes)
{
    CallFunctionByName<void(bool)>(this, QM::Names::SetServerClientMovement, Yes);
}

void UQM_PortalNetPlayerComponent::SetServerNetRelevance(AQM_PortalActor* Portal, bool Relevant)
{
    CallFunctionByName<void(AQM_PortalActor*, bool)>(this, QM::Names::SetServerNetRelevance, Portal,
                                                     Relevant);
}

void UQM_PortalNetPlayerComponent::SetServerShouldBeLoaded(AQM_PortalLevelStreamManager* PLSM, bool Yes)
{
    CallFunctionByName<void(AQM_PortalLevelStreamManager*, bool)>(this, QM::Names::SetServerShouldBeLoaded,
                                                                  PLSM, Yes);
}

void UQM_PortalNetPlayerComponent::ServerLoadLevel(AQM_PortalLevelStreamManager* PLSM)
{
    CallFunctionByName<void(AQM_PortalLevelStreamManager*)>(this, QM::Names::ServerLoadLevel, PLSM);
}

void UQM_PortalNetPlayerComponent::ClientLoadLevel(AQM_PortalLevelStreamManager* PLSM)
{
    CallFunctionByName<void(AQM_PortalLevelStreamManager*)>(this, QM::Names::ClientLoadLevel, PLSM);
}

void UQM_PortalNetPlayerComponent::SetLevelBounds(AQM_PortalLevelStreamManager* PLSM,
                                                  FBoxSphereBounds InLevelBounds)
{
    CallFunctionByName<void(AQM_PortalLevelStreamManager*, FBoxSphereBounds)>(this, QM::Names::SetLevelBounds,
                                                                              PLSM, InLevelBounds);
}

void UQM_PortalNetPlayerComponent::SetPortalRelevant(AQM_PortalActor* Portal, bool bRelevant)
{
    if (!Portal)
        return;
    // Portals report every tick; the server hears only of changes.
    if (bRelevant)
    {
        if (RelevantPortals.Contains(Portal))
            return;
        RelevantPortals.Add(Portal);
        SetServerNetRelevance(Portal, true);
        return;
    }
    if (RelevantPortals.Remove(Portal) > 0)
        SetServerNetRelevance(Portal, false);
}
