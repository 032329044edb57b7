/*
 * Registers the texture class and recomputes whether its resource is valid from the surface size.
 */
#include "Engine/Texture.h"

IMPLEMENT_CLASS(UTexture, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    B.Property("Filter", &UTexture::Filter, CPF_EditAnywhere_BlueprintReadWrite)
                        .Function("UpdateResource", &UTexture::UpdateResource, FUNC_BlueprintCallable);
                })

static FRegisterCompiledInInfo GTextureRecord("/Script/Engine", "Texture.h",
                                              [](FCompiledInTypes& T) { T.Class<UTexture>(); });

void UTexture::UpdateResource()
{
    ++ResourceUpdateCount;
    // Both sides must reach 1: a 256 by 0 surface still raises the count but is marked invalid.
    bResourceValid = GetSurfaceWidth() >= 1.0f && GetSurfaceHeight() >= 1.0f;
}
