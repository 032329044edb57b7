#pragma once
// UTexture: the base of everything a material can sample (render targets, texture assets).

#include "CoreUObject.h"

/** How texture coordinates outside 0..1 are mapped. */
enum TextureAddress : uint8
{
    TA_Wrap,
    TA_Clamp,
    TA_Mirror,
};

/** How texels are filtered when sampled. */
enum TextureFilter : uint8
{
    TF_Nearest,
    TF_Bilinear,
    TF_Trilinear,
    TF_Default, // the texture group's setting
};

class UTexture : public UObject
{
    DECLARE_CLASS(UTexture, UObject)
public:
    /** Filtering when sampled. */
    TextureFilter Filter = TF_Default;
    /** True while the texture has a rendering resource made by UpdateResource. */
    bool bResourceValid = false;
    /** How many times the rendering resource was (re)made; each UpdateResource adds one. */
    int32 ResourceUpdateCount = 0;

    /** Width and height of the texture in pixels; 0 for a texture without a size. */
    virtual float GetSurfaceWidth() const { return 0.0f; }
    virtual float GetSurfaceHeight() const { return 0.0f; }

    /** Remakes the rendering resource from the current settings; the resource is valid afterwards only
     *  when the texture has a size of at least 1 x 1. */
    virtual void UpdateResource();
};
