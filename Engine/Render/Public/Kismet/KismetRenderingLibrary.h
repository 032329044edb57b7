#pragma once
// Blueprint-callable rendering helpers.

#include "CoreUObject.h"
#include "Engine/TextureRenderTarget2D.h"

class UKismetRenderingLibrary : public UObject
{
    DECLARE_CLASS(UKismetRenderingLibrary, UObject)
public:
    /** A new render target whose outer is the context's world (so it goes with the world), its resource
     *  made; null when Width or Height is below 1 or the context is null or in no world. */
    static UTextureRenderTarget2D* CreateRenderTarget2D(UObject* WorldContextObject, int32 Width = 256,
                                                        int32 Height = 256,
                                                        ETextureRenderTargetFormat Format = RTF_RGBA16f,
                                                        FLinearColor ClearColor = FLinearColor::Black,
                                                        bool bAutoGenerateMips = false,
                                                        bool bSupportUAVs = false);
};
