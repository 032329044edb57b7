/*
 * Rotates vectors with rotators through matrices, and converts or inverts rotators through
 * quaternions.
 */
#include "Math/Rotator.h"

#include "Math/Matrix.h"
#include "Math/Quat.h"

#include <cstdio>

FRotator::FRotator(const FQuat& Q)
{
    *this = Q.Rotator();
}

FQuat FRotator::Quaternion() const
{
    return FQuat(*this);
}

FVector FRotator::RotateVector(const FVector& V) const
{
    return FRotationMatrix(*this).TransformVector(V);
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
    // The transpose of a pure rotation is its inverse.
    return FRotationMatrix(*this).GetTransposed().TransformVector(V);
}

FRotator FRotator::GetInverse() const
{
    // Negating the three angles would not invert the rotation, because they apply in a fixed
    // order.
    return Quaternion().Inverse().Rotator();
}

std::string FRotator::ToString() const
{
    char Buffer[128];
    std::snprintf(Buffer, sizeof(Buffer), "P=%f Y=%f R=%f", Pitch, Yaw, Roll);
    return Buffer;
}
