/*
 * Holds the size, format and last captured picture of a 2D render target. Both Init methods end in
 * one UpdateResource call once the fields are stored. The picture is a record of which primitives
 * were drawn, kept in LastCapture, which USceneRenderer::ExecuteCapture fills and ClearPicture
 * resets.
 */
#include "Engine/TextureRenderTarget2D.h"
#include "Components/PrimitiveComponent.h"

IMPLEMENT_CLASS(
    UTextureRenderTarget2D, "/Script/Engine",
    [](FClassBuilder& B)
    {
        B.Property("SizeX", &UTextureRenderTarget2D::SizeX, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("SizeY", &UTextureRenderTarget2D::SizeY, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("RenderTargetFormat", &UTextureRenderTarget2D::RenderTargetFormat,
                      CPF_EditAnywhere_BlueprintReadWrite)
            .Property("ClearColor", &UTextureRenderTarget2D::ClearColor, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("bAutoGenerateMips", &UTextureRenderTarget2D::bAutoGenerateMips,
                      CPF_EditAnywhere_BlueprintReadWrite)
            .Property("AddressX", &UTextureRenderTarget2D::AddressX, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("AddressY", &UTextureRenderTarget2D::AddressY, CPF_EditAnywhere_BlueprintReadWrite)
            .Property("TargetGamma", &UTextureRenderTarget2D::TargetGamma,
                      CPF_EditAnywhere_BlueprintReadWrite);
    })

static FRegisterCompiledInInfo GTextureRenderTarget2DRecord("/Script/Engine", "TextureRenderTarget2D.h",
                                                            [](FCompiledInTypes& T)
                                                            { T.Class<UTextureRenderTarget2D>(); });

bool FRenderTargetCapture::WasDrawn(const UPrimitiveComponent* Primitive) const
{
    // Null is turned away first: a weak pointer whose object is gone also gives null, and would
    // otherwise count as a match.
    return Primitive &&
           DrawnPrimitives.ContainsByPredicate([Primitive](const TWeakObjectPtr<UPrimitiveComponent>& Drawn)
                                               { return Drawn.Get() == Primitive; });
}

void UTextureRenderTarget2D::InitAutoFormat(uint32 InSizeX, uint32 InSizeY)
{
    // Uses the format already in the field, so a caller wanting another one must set
    // RenderTargetFormat before this call.
    InitCustomFormat(InSizeX, InSizeY, RenderTargetFormat);
}

void UTextureRenderTarget2D::InitCustomFormat(uint32 InSizeX, uint32 InSizeY,
                                              ETextureRenderTargetFormat InFormat)
{
    SizeX = int32(InSizeX);
    SizeY = int32(InSizeY);
    RenderTargetFormat = InFormat;
    // Comes last, so that the update runs with the new size and format in place.
    UpdateResource();
}

void UTextureRenderTarget2D::UpdateResourceImmediate(bool bClearRenderTarget)
{
    UpdateResource();
    // Without the flag the last capture stays readable after the update.
    if (bClearRenderTarget)
        ClearPicture();
}

void UTextureRenderTarget2D::ClearPicture()
{
    // A fresh record replaces the whole capture, view data and primitive list alike, so WasDrawn
    // then returns false for every primitive. CaptureCount is not part of the record and keeps its
    // value.
    LastCapture = FRenderTargetCapture();
}
