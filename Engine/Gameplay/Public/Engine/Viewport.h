#pragma once
// FViewport: the headless stand-in for the window a local player's view is drawn into; only its size
// matters (projections take their aspect ratio from it).

#include "CoreMinimal.h"
#include "Math/IntPoint.h"

class FViewport
{
public:
    FViewport() = default;
    explicit FViewport(FIntPoint InSize) : SizeXY(InSize) {}

    /** The size in pixels; 1920x1080 until SetSize. */
    FIntPoint GetSizeXY() const { return SizeXY; }
    /** Resizes the viewport, as a window resize would; zero or negative sizes make projections fail. */
    void SetSize(FIntPoint InSize) { SizeXY = InSize; }
    /** Width over height; 0 for an empty viewport. */
    float GetDesiredAspectRatio() const
    {
        return SizeXY.X > 0 && SizeXY.Y > 0 ? float(SizeXY.X) / float(SizeXY.Y) : 0.0f;
    }

private:
    FIntPoint SizeXY = FIntPoint(1920, 1080);
};
