/*
 * Turns directions into rotators and formats vectors as text with three decimals.
 */
#include "Math/Vector.h"

#include "Math/Rotator.h"
#include "Math/Vector2D.h"

#include <cstdio>

FRotator FVector::Rotation() const
{
    // Pitch is measured against the horizontal length, so (0, 0, 1) gives 90. A direction alone
    // fixes no roll, so it is 0.
    return FRotator(FMath::RadiansToDegrees(std::atan2(Z, std::sqrt(X * X + Y * Y))),
                    FMath::RadiansToDegrees(std::atan2(Y, X)), 0.0);
}

FRotator FVector::ToOrientationRotator() const
{
    return Rotation();
}

std::string FVector::ToString() const
{
    char Buffer[128];
    std::snprintf(Buffer, sizeof(Buffer), "X=%3.3f Y=%3.3f Z=%3.3f", X, Y, Z);
    return Buffer;
}

std::string FVector2D::ToString() const
{
    char Buffer[96];
    std::snprintf(Buffer, sizeof(Buffer), "X=%3.3f Y=%3.3f", X, Y);
    return Buffer;
}
