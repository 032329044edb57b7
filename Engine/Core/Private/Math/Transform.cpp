/*
 * Composes transforms made of scale, rotation and translation, and converts them to and from
 * matrices. Products and relative transforms normally work on the parts directly. If either scale
 * has a negative component they go through matrices instead, since a quaternion can't hold a
 * reflection, and the sign is put back from the expected scale.
 */
#include "Math/Transform.h"

#include <cstdio>

namespace
{
// Product matrix with the scale replaced by DesiredScale: rows normalised, each row's sign taken
// from the desired scale, so mirrored transforms keep the sign where the caller wants it.
FTransform FromMatrixWithDesiredScale(const FMatrix& AM, const FMatrix& BM, const FVector& DesiredScale)
{
    FMatrix M = AM * BM;
    M.RemoveScaling();
    // Rows of negative scale are flipped, so that multiplying by DesiredScale later flips them
    // back.
    const FVector Sign = DesiredScale.GetSignVector();
    M.SetAxis(0, M.GetScaledAxis(EAxis::X) * Sign.X);
    M.SetAxis(1, M.GetScaledAxis(EAxis::Y) * Sign.Y);
    M.SetAxis(2, M.GetScaledAxis(EAxis::Z) * Sign.Z);
    FQuat Rotation(M);
    Rotation.Normalize();
    return FTransform(Rotation, M.GetOrigin(), DesiredScale);
}

bool AnyNegative(const FVector& S)
{
    return S.X < 0.0 || S.Y < 0.0 || S.Z < 0.0;
}
} // namespace

void FTransform::SetFromMatrix(const FMatrix& InMatrix)
{
    FMatrix M = InMatrix;
    Scale3D = M.ExtractScaling();
    // Extracted lengths are never negative, so only the determinant of the input reveals a mirror.
    if (InMatrix.RotDeterminant() < 0.0)
    {
        // Mirroring: put the reflection on X so the remaining axes form a proper rotation.
        Scale3D.X *= -1.0;
        // Negating both the scale and the row leaves their product unchanged. Diagonal (1, -2, 3)
        // becomes scale (-1, 2, 3) with a half turn about Z.
        M.SetAxis(0, -M.GetScaledAxis(EAxis::X));
    }
    Rotation = FQuat(M);
    Translation = InMatrix.GetOrigin();
    Rotation.Normalize();
}

FMatrix FTransform::ToMatrixWithScale() const
{
    FMatrix M = FQuatRotationTranslationMatrix(Rotation, Translation);
    for (int32 I = 0; I < 3; ++I)
        for (int32 J = 0; J < 3; ++J)
            M.M[I][J] *= Scale3D[I];
    return M;
}

FMatrix FTransform::ToMatrixNoScale() const
{
    return FQuatRotationTranslationMatrix(Rotation, Translation);
}

// Applies this transform first, then Other.
FTransform FTransform::operator*(const FTransform& Other) const
{
    if (AnyNegative(Scale3D) || AnyNegative(Other.Scale3D))
        return FromMatrixWithDesiredScale(ToMatrixWithScale(), Other.ToMatrixWithScale(),
                                          Scale3D * Other.Scale3D);
    return FTransform(Other.Rotation * Rotation,
                      Other.Rotation.RotateVector(Other.Scale3D * Translation) + Other.Translation,
                      Scale3D * Other.Scale3D);
}

// Finds the transform that, followed by Other, gives this one.
FTransform FTransform::GetRelativeTransform(const FTransform& Other) const
{
    const FVector SafeRecip = GetSafeScaleReciprocal(Other.Scale3D);
    if (AnyNegative(Scale3D) || AnyNegative(Other.Scale3D))
        return FromMatrixWithDesiredScale(ToMatrixWithScale(), Other.ToMatrixWithScale().Inverse(),
                                          Scale3D * SafeRecip);
    const FQuat InvRotation = Other.Rotation.Inverse();
    return FTransform(InvRotation * Rotation,
                      InvRotation.RotateVector(Translation - Other.Translation) * SafeRecip,
                      Scale3D * SafeRecip);
}

std::string FTransform::ToString() const
{
    const FRotator R = Rotator();
    char Buffer[256];
    std::snprintf(Buffer, sizeof(Buffer), "%f,%f,%f|%f,%f,%f|%f,%f,%f", Translation.X, Translation.Y,
                  Translation.Z, R.Pitch, R.Yaw, R.Roll, Scale3D.X, Scale3D.Y, Scale3D.Z);
    return Buffer;
}
