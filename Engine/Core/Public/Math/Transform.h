#pragma once
// Rotation, translation and 3D scale; a point is scaled, then rotated, then translated.
// A * B applies A first, then B (so Child * Parent gives the child's world transform).

#include "Math/Matrix.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

#include <string>

struct FTransform
{
    FQuat Rotation = FQuat::Identity;
    FVector Translation = FVector::ZeroVector;
    FVector Scale3D = FVector::OneVector;

    static const FTransform Identity;

    constexpr FTransform() = default;
    constexpr explicit FTransform(const FVector& InTranslation) : Translation(InTranslation) {}
    constexpr explicit FTransform(const FQuat& InRotation) : Rotation(InRotation) {}
    explicit FTransform(const FRotator& InRotation) : Rotation(InRotation) {}
    constexpr FTransform(const FQuat& InRotation, const FVector& InTranslation,
                         const FVector& InScale3D = FVector::OneVector)
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
    {
    }
    FTransform(const FRotator& InRotation, const FVector& InTranslation,
               const FVector& InScale3D = FVector::OneVector)
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
    {
    }
    // Decomposes M (see SetFromMatrix).
    explicit FTransform(const FMatrix& M) { SetFromMatrix(M); }

    // Decomposition: scale = row lengths (0 for squared length not above 1e-8f), rows normalised,
    // a negative determinant negates X scale and the first row, rotation from the rows (identity when a
    // row is nearly zero), translation from row 3, rotation normalised last.
    void SetFromMatrix(const FMatrix& M);
    // Rows are the scaled rotated axes, row 3 the translation.
    FMatrix ToMatrixWithScale() const;
    FMatrix ToMatrixNoScale() const;
    FMatrix ToInverseMatrixWithScale() const { return ToMatrixWithScale().Inverse(); }

    constexpr FQuat GetRotation() const { return Rotation; }
    constexpr FVector GetLocation() const { return Translation; }
    constexpr FVector GetTranslation() const { return Translation; }
    constexpr FVector GetScale3D() const { return Scale3D; }
    constexpr void SetRotation(const FQuat& Q) { Rotation = Q; }
    constexpr void SetTranslation(const FVector& T) { Translation = T; }
    constexpr void SetLocation(const FVector& T) { Translation = T; }
    constexpr void SetScale3D(const FVector& S) { Scale3D = S; }
    constexpr void AddToTranslation(const FVector& D) { Translation += D; }
    constexpr void SetIdentity() { *this = FTransform(); }
    void SetComponents(const FQuat& Q, const FVector& T, const FVector& S)
    {
        Rotation = Q;
        Translation = T;
        Scale3D = S;
    }
    FRotator Rotator() const { return Rotation.Rotator(); }
    void NormalizeRotation() { Rotation.Normalize(); }
    bool IsRotationNormalized() const { return Rotation.IsNormalized(); }
    double GetMaximumAxisScale() const { return Scale3D.GetAbsMax(); }
    double GetMinimumAxisScale() const { return Scale3D.GetAbsMin(); }
    bool ContainsNaN() const
    {
        return Rotation.ContainsNaN() || Translation.ContainsNaN() || Scale3D.ContainsNaN();
    }

    // 1/S per component; 0 where |S| <= Tolerance.
    static constexpr FVector GetSafeScaleReciprocal(const FVector& S, double Tolerance = UE_SMALL_NUMBER)
    {
        return {FMath::Abs(S.X) <= Tolerance ? 0.0 : 1.0 / S.X,
                FMath::Abs(S.Y) <= Tolerance ? 0.0 : 1.0 / S.Y,
                FMath::Abs(S.Z) <= Tolerance ? 0.0 : 1.0 / S.Z};
    }

    constexpr FVector TransformPosition(const FVector& V) const
    {
        return Rotation.RotateVector(Scale3D * V) + Translation;
    }
    constexpr FVector TransformPositionNoScale(const FVector& V) const
    {
        return Rotation.RotateVector(V) + Translation;
    }
    constexpr FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(Scale3D * V); }
    constexpr FVector TransformVectorNoScale(const FVector& V) const { return Rotation.RotateVector(V); }
    // Unrotated offset from the translation, divided by the scale (a zero scale component gives 0).
    constexpr FVector InverseTransformPosition(const FVector& V) const
    {
        return Rotation.UnrotateVector(V - Translation) * GetSafeScaleReciprocal(Scale3D);
    }
    constexpr FVector InverseTransformPositionNoScale(const FVector& V) const
    {
        return Rotation.UnrotateVector(V - Translation);
    }
    constexpr FVector InverseTransformVector(const FVector& V) const
    {
        return Rotation.UnrotateVector(V) * GetSafeScaleReciprocal(Scale3D);
    }
    constexpr FVector InverseTransformVectorNoScale(const FVector& V) const
    {
        return Rotation.UnrotateVector(V);
    }
    constexpr FQuat TransformRotation(const FQuat& Q) const { return Rotation * Q; }
    constexpr FQuat InverseTransformRotation(const FQuat& Q) const { return Rotation.Inverse() * Q; }

    // Inverse rotation and reciprocal scale; exact for uniform scale, zero scale components give 0.
    FTransform Inverse() const
    {
        const FQuat InvRotation = Rotation.Inverse();
        const FVector InvScale = GetSafeScaleReciprocal(Scale3D);
        return FTransform(InvRotation, InvRotation.RotateVector(InvScale * -Translation), InvScale);
    }
    // This transform expressed relative to Other: the X with X * Other == *this.
    FTransform GetRelativeTransform(const FTransform& Other) const;
    // This applied first, then Other. Negative scales go through matrices and keep the product's signs.
    FTransform operator*(const FTransform& Other) const;
    FTransform& operator*=(const FTransform& Other) { return *this = *this * Other; }

    FVector GetScaledAxis(EAxis::Type Axis) const
    {
        switch (Axis)
        {
        case EAxis::X:
            return TransformVector(FVector(1.0, 0.0, 0.0));
        case EAxis::Y:
            return TransformVector(FVector(0.0, 1.0, 0.0));
        case EAxis::Z:
            return TransformVector(FVector(0.0, 0.0, 1.0));
        default:
            return FVector::ZeroVector;
        }
    }
    FVector GetUnitAxis(EAxis::Type Axis) const
    {
        switch (Axis)
        {
        case EAxis::X:
            return Rotation.GetAxisX();
        case EAxis::Y:
            return Rotation.GetAxisY();
        case EAxis::Z:
            return Rotation.GetAxisZ();
        default:
            return FVector::ZeroVector;
        }
    }

    // Rotation (either sign), translation and scale each within Tolerance.
    bool Equals(const FTransform& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        return Rotation.Equals(Other.Rotation, Tolerance) &&
               Translation.Equals(Other.Translation, Tolerance) && Scale3D.Equals(Other.Scale3D, Tolerance);
    }
    bool EqualsNoScale(const FTransform& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance);
    }
    // "X,Y,Z|P,Y,R|SX,SY,SZ".
    std::string ToString() const;
};

inline constexpr FTransform FTransform::Identity{};
