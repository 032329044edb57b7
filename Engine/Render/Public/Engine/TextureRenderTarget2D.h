#pragma once
// UTextureRenderTarget2D: a 2D texture that scene captures render into.
//   UTextureRenderTarget2D* RT = UKismetRenderingLibrary::CreateRenderTarget2D(World, 1280, 720);
//   Capture->TextureTarget = RT;  Capture->CaptureScene();
//   RT->CaptureCount == 1;  RT->LastCapture.ViewLocation == Capture->GetComponentLocation();
// The headless renderer draws no pixels: what a capture records (FRenderTargetCapture) is its picture.

#include "Engine/Texture.h"
#include "Engine/SceneCaptureSource.h"

class UPrimitiveComponent;
class USceneCaptureComponent2D;

/** Pixel formats of a render target. */
enum ETextureRenderTargetFormat : uint8
{
    RTF_R8,
    RTF_RG8,
    RTF_RGBA8,
    RTF_RGBA8_SRGB,
    RTF_R16f,
    RTF_RG16f,
    RTF_RGBA16f,
    RTF_R32f,
    RTF_RG32f,
    RTF_RGBA32f,
    RTF_RGB10A2,
};

/** What one capture rendered into a render target: the view it was taken from and what it drew. */
struct FRenderTargetCapture
{
    /** The capture component that took it. */
    TWeakObjectPtr<USceneCaptureComponent2D> CaptureComponent;
    FVector ViewLocation = FVector::ZeroVector;
    FRotator ViewRotation = FRotator::ZeroRotator;
    /** Horizontal field of view in degrees. */
    float FOVAngle = 90.0f;
    bool bClipPlaneEnabled = false;
    FVector ClipPlaneBase = FVector::ZeroVector;
    FVector ClipPlaneNormal = FVector::ZeroVector;
    /** The projection used: the component's custom matrix, or a perspective from FOV and the target size. */
    FMatrix ProjectionMatrix;
    bool bUsedCustomProjection = false;
    ESceneCaptureSource CaptureSource = SCS_SceneColorHDR;
    /** The world's TimeSeconds and the renderer's frame number when the capture ran. */
    double WorldTimeSeconds = 0.0;
    uint64 FrameNumber = 0;
    /** Every primitive drawn into the picture, in the world's actor and component order. */
    TArray<TWeakObjectPtr<UPrimitiveComponent>> DrawnPrimitives;

    /** True when Primitive is among the drawn primitives. */
    bool WasDrawn(const UPrimitiveComponent* Primitive) const;
};

class UTextureRenderTarget2D : public UTexture
{
    DECLARE_CLASS(UTextureRenderTarget2D, UTexture)
public:
    int32 SizeX = 1;
    int32 SizeY = 1;
    ETextureRenderTargetFormat RenderTargetFormat = RTF_RGBA16f;
    /** The colour the target is cleared to before a capture. */
    FLinearColor ClearColor = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);
    bool bAutoGenerateMips = false;
    /** Whether compute shaders may write to the target. */
    bool bCanCreateUAV = false;
    TextureAddress AddressX = TA_Wrap;
    TextureAddress AddressY = TA_Wrap;
    /** Gamma the target is displayed with; 0 means the engine's display gamma. */
    float TargetGamma = 0.0f;

    /** The most recent capture rendered into this target; CaptureCount 0 means none yet. */
    FRenderTargetCapture LastCapture;
    /** How many captures have been rendered into this target. */
    int32 CaptureCount = 0;

    /** Sets the size (each at least 1 is expected) keeping the format, and remakes the resource. */
    void InitAutoFormat(uint32 InSizeX, uint32 InSizeY);
    /** Sets size and format, and remakes the resource. */
    void InitCustomFormat(uint32 InSizeX, uint32 InSizeY, ETextureRenderTargetFormat InFormat);
    /** Remakes the resource at once, cleared to ClearColor when bClearRenderTarget (the default). */
    void UpdateResourceImmediate(bool bClearRenderTarget = true);
    /** Clears the target's picture: LastCapture is reset; CaptureCount keeps counting. */
    void ClearPicture();

    float GetSurfaceWidth() const override { return float(SizeX); }
    float GetSurfaceHeight() const override { return float(SizeY); }
    /** SizeX / SizeY; 1 for a target without a height. */
    float GetAspectRatio() const { return SizeY > 0 ? float(SizeX) / float(SizeY) : 1.0f; }
};
