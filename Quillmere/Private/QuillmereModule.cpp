// The plug-in's registration with the engine, in the order the engine expects it: the reflection
// package's records (one per declaring header), the event and RPC names, the module, then the console
// variable. Kept in one translation unit so that the order is fixed.
#include "HAL/IConsoleManager.h"
#include "Modules/ModuleManager.h"
#include "QM_BlueprintLibrary.h"
#include "QM_ConsoleVariables.h"
#include "QM_Names.h"
#include "QM_PortalActor.h"
#include "QM_PortalActorComponent.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalHub.h"
#include "QM_PortalLevelStreamManager.h"
#include "QM_PortalNetPlayerComponent.h"
#include "QM_PortalPlayerComponent.h"
#include "UObject/Reflection.h"

namespace
{
// Native packages are named /Script/ plus the module name, and content refers to the classes by
// this path, so it has to stay in step with the module name given to IMPLEMENT_MODULE below.
constexpr const char* QuillmerePackage = "/Script/Quillmere";

// Each record is a namespace-scope object, constructed during static initialisation in the order
// of definition within this unit. Its lambda lists the reflected types of the named header, so a
// type added to a header needs an entry in that header's record.
FRegisterCompiledInInfo Z_BlueprintLibrary(QuillmerePackage, "QM_BlueprintLibrary.h",
                                           [](FCompiledInTypes& Types)
                                           { Types.Class<UQM_BlueprintLibrary>(); });
// FQM_PortalCarryCache, declared in the same header, has no entry: it is a plain struct kept in
// the portal's non-reflected state.
FRegisterCompiledInInfo Z_PortalActor(QuillmerePackage, "QM_PortalActor.h",
                                      [](FCompiledInTypes& Types) { Types.Class<AQM_PortalActor>(); });
FRegisterCompiledInInfo Z_PortalActorComponent(QuillmerePackage, "QM_PortalActorComponent.h",
                                               [](FCompiledInTypes& Types)
                                               {
                                                   Types.Class<UQM_PortalActorComponent>();
                                                   // One entry for each sparse delegate type that the
                                                   // header declares, after the class that owns them.
                                                   Types.DelegateSignature<FQM_ActivePortalCallBack>();
                                                   Types.DelegateSignature<FQM_PostTeleportCallBack>();
                                                   Types.DelegateSignature<FQM_PreTeleportCallBack>();
                                               });
FRegisterCompiledInInfo
    Z_PortalCameraManagerComponent(QuillmerePackage, "QM_PortalCameraManagerComponent.h",
                                   [](FCompiledInTypes& Types)
                                   {
                                       Types.Class<UQM_PortalCameraManagerComponent>();
                                       // Not the FQM_ActivePortalCallBack of the record above:
                                       // this one belongs to the camera component and reports
                                       // Separated, where the other reports IsAtTargetPortal.
                                       Types.DelegateSignature<FQM_ActivatePortalCallBack>();
                                       Types.DelegateSignature<FQM_TeleportCallBack>();
                                   });
FRegisterCompiledInInfo Z_PortalHub(QuillmerePackage, "QM_PortalHub.h",
                                    [](FCompiledInTypes& Types)
                                    {
                                        Types.Class<AQM_PortalHub>();
                                        // Both enums are listed here although portals and
                                        // travellers use EQM_LightChannels too, since a type goes
                                        // into the record of its declaring header and into no
                                        // other.
                                        Types.Enum<EQM_LightChannels>();
                                        Types.Enum<EQM_RTQuality>();
                                    });
FRegisterCompiledInInfo Z_PortalLevelStreamManager(QuillmerePackage, "QM_PortalLevelStreamManager.h",
                                                   [](FCompiledInTypes& Types)
                                                   {
                                                       Types.Class<AQM_PortalLevelStreamManager>();
                                                       Types.Struct<FQM_PortalPairs>();
                                                   });
FRegisterCompiledInInfo Z_PortalNetPlayerComponent(QuillmerePackage, "QM_PortalNetPlayerComponent.h",
                                                   [](FCompiledInTypes& Types)
                                                   { Types.Class<UQM_PortalNetPlayerComponent>(); });
FRegisterCompiledInInfo Z_PortalPlayerComponent(QuillmerePackage, "QM_PortalPlayerComponent.h",
                                                [](FCompiledInTypes& Types)
                                                { Types.Class<UQM_PortalPlayerComponent>(); });
} // namespace

namespace QM::Names
{
// The first five names spell Blueprint-implementable events of UQM_PortalActorComponent, and
// TeleportCallBack one of UQM_PortalCameraManagerComponent. The text has to match the event's
// name; FName ignores case but not spelling. These constants are built at run time, so static
// initialisers in other translation units must not read them: the order between units is not
// defined.
const FName CreatePortalTwin("CreatePortalTwin");
const FName PreTeleportCallBack("PreTeleportCallBack");
const FName PostTeleportCallBack("PostTeleportCallBack");
const FName ActivePortalCallBack("ActivePortalCallBack");
const FName UpdateVelocityCallBack("UpdateVelocityCallBack");
const FName TeleportCallBack("TeleportCallBack");

// ActivatePortal and ActivePortalCallBack above differ by more than a suffix, so neither can stand
// in for the other. The M_ forms are names of their own as well, not aliases of the plain ones.
const FName ActivatePortal("ActivatePortal");
const FName M_ActivatePortal("M_ActivatePortal");
const FName SetServerInPortal("SetServerInPortal");
const FName M_SetServerInPortal("M_SetServerInPortal");
const FName SetServerClientMovement("SetServerClientMovement");
const FName SetServerNetRelevance("SetServerNetRelevance");
const FName SetServerShouldBeLoaded("SetServerShouldBeLoaded");
const FName ServerLoadLevel("ServerLoadLevel");
const FName ClientLoadLevel("ClientLoadLevel");
const FName SetLevelBounds("SetLevelBounds");

// The tag's text is PortalTwin, without the Tag that ends the constant's name; a tag typed by hand
// has to use the shorter form.
const FName PortalTwinTag("PortalTwin");
} // namespace QM::Names

// FDefaultModuleImpl adds no start-up or shutdown work, so registration rests on the static
// objects in this unit. The second argument must equal the module's name in the build, or the
// module manager cannot find it.
IMPLEMENT_MODULE(FDefaultModuleImpl, Quillmere)

TAutoConsoleVariable<bool> CVarUseLocalProjectionData(
    TEXT("qmp.UseLocalProjectionData"), true,
    TEXT("Gets the LocalPlayer's Projection Data, alternatively you can set "
         "AspectRatioAxisConstraint=AspectRatio_MaintainXFOV to the active player camera"),
    ECVF_Default);
