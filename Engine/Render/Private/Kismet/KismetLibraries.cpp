/*
 * Static functions for Blueprints that create render targets and dynamic material instances. Both
 * return null on input they refuse instead of asserting, so callers must test the result. They
 * treat the context object differently: the render target is created in the world found from it,
 * while the material instance takes the object itself as its outer.
 */
#include "Kismet/KismetMaterialLibrary.h"
#include "Kismet/KismetRenderingLibrary.h"
#include "Engine/Engine.h"
#include "World.h"
#include "Materials/MaterialInstanceDynamic.h"

IMPLEMENT_CLASS(UKismetRenderingLibrary, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    // Seven names for seven parameters, in the order of the C++ signature; a
                    // change to one needs the same change to the other.
                    B.StaticFunction("CreateRenderTarget2D", &UKismetRenderingLibrary::CreateRenderTarget2D,
                                     FUNC_BlueprintCallable,
                                     {"WorldContextObject", "Width", "Height", "Format", "ClearColor",
                                      "bAutoGenerateMipMaps", "bSupportUAVs"});
                })
IMPLEMENT_CLASS(UKismetMaterialLibrary, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    B.StaticFunction("CreateDynamicMaterialInstance",
                                     &UKismetMaterialLibrary::CreateDynamicMaterialInstance,
                                     FUNC_BlueprintCallable,
                                     {"WorldContextObject", "Parent", "OptionalName"});
                })

static FRegisterCompiledInInfo GKismetRecord("/Script/Engine", "KismetRenderingLibrary.h",
                                             [](FCompiledInTypes& T)
                                             {
                                                 T.Class<UKismetRenderingLibrary>();
                                                 T.Class<UKismetMaterialLibrary>();
                                             });

UTextureRenderTarget2D*
UKismetRenderingLibrary::CreateRenderTarget2D(UObject* WorldContextObject, int32 Width, int32 Height,
                                              ETextureRenderTargetFormat Format, FLinearColor ClearColor,
                                              bool bAutoGenerateMips, bool bSupportUAVs)
{
    // Tested while still signed: a width of -1 would become 4294967295 in the uint32 conversion
    // below.
    if (Width < 1 || Height < 1)
        return nullptr;
    UWorld* World = UEngine::FindWorldFromContextObject(WorldContextObject);
    if (!World)
        return nullptr;
    // The world is the outer, not the context object, so two callers in one world get targets with
    // the same outer.
    UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>(World);
    // The format must be stored before InitAutoFormat, which reads it back from this field. The
    // other settings are stored first too, so that the single update at the end comes after all of
    // them.
    Target->RenderTargetFormat = Format;
    Target->ClearColor = ClearColor;
    Target->bAutoGenerateMips = bAutoGenerateMips;
    Target->bCanCreateUAV = bSupportUAVs;
    Target->InitAutoFormat(uint32(Width), uint32(Height)); // one resource update, to the clear colour
    return Target;
}

UMaterialInstanceDynamic* UKismetMaterialLibrary::CreateDynamicMaterialInstance(UObject* WorldContextObject,
                                                                                UMaterialInterface* Parent,
                                                                                FName OptionalName)
{
    // Only the parent is checked here; no world is looked up, and the context object is passed on
    // as it is.
    if (!Parent)
        return nullptr;
    return UMaterialInstanceDynamic::Create(Parent, WorldContextObject, OptionalName);
}
