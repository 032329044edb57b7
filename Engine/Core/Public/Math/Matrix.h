#pragma once
// 4x4 double matrix acting on row vectors (v * M): rows 0..2 are the X, Y, Z axes, row 3 the translation.
// A * B applies A first, then B.

#include "Math/Axis.h"
#include "Math/Plane.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "Math/Vector4.h"

struct FMatrix
{
    double M[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static const FMatrix Identity;

    constexpr FMatrix() = default;
    constexpr FMatrix(const FPlane& InX, const FPlane& InY, const FPlane& InZ, const FPlane& InW)
        : M{{InX.X, InX.Y, InX.Z, InX.W},
            {InY.X, InY.Y, InY.Z, InY.W},
            {InZ.X, InZ.Y, InZ.Z, InZ.W},
            {InW.X, InW.Y, InW.Z, InW.W}}
    {
    }
    // Axes X, Y, Z and origin W as rows; column 3 is (0, 0, 0, 1).
    constexpr FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW)
        : M{{InX.X, InX.Y, InX.Z, 0.0},
            {InY.X, InY.Y, InY.Z, 0.0},
            {InZ.X, InZ.Y, InZ.Z, 0.0},
            {InW.X, InW.Y, InW.Z, 1.0}}
    {
    }

    constexpr void SetIdentity() { *this = FMatrix(); }

    // Product applying this first, then Other.
    constexpr FMatrix operator*(const FMatrix& Other) const
    {
        FMatrix R;
        for (int32 I = 0; I < 4; ++I)
            for (int32 J = 0; J < 4; ++J)
                R.M[I][J] = M[I][0] * Other.M[0][J] + M[I][1] * Other.M[1][J] + M[I][2] * Other.M[2][J] +
                            M[I][3] * Other.M[3][J];
        return R;
    }
    constexpr FMatrix& operator*=(const FMatrix& Other) { return *this = *this * Other; }
    constexpr FMatrix operator+(const FMatrix& Other) const
    {
        FMatrix R;
        for (int32 I = 0; I < 4; ++I)
            for (int32 J = 0; J < 4; ++J)
                R.M[I][J] = M[I][J] + Other.M[I][J];
        return R;
    }
    constexpr FMatrix operator*(double S) const
    {
        FMatrix R;
        for (int32 I = 0; I < 4; ++I)
            for (int32 J = 0; J < 4; ++J)
                R.M[I][J] = M[I][J] * S;
        return R;
    }
    constexpr bool operator==(const FMatrix& Other) const
    {
        for (int32 I = 0; I < 4; ++I)
            for (int32 J = 0; J < 4; ++J)
                if (M[I][J] != Other.M[I][J])
                    return false;
        return true;
    }
    constexpr bool operator!=(const FMatrix& Other) const { return !(*this == Other); }
    constexpr bool Equals(const FMatrix& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const
    {
        for (int32 I = 0; I < 4; ++I)
            for (int32 J = 0; J < 4; ++J)
                if (FMath::Abs(M[I][J] - Other.M[I][J]) > Tolerance)
                    return false;
        return true;
    }

    // Homogeneous row vector times the matrix.
    constexpr FVector4 TransformFVector4(const FVector4& P) const
    {
        FVector4 R;
        for (int32 J = 0; J < 4; ++J)
            R[J] = P.X * M[0][J] + P.Y * M[1][J] + P.Z * M[2][J] + P.W * M[3][J];
        return R;
    }
    // Point (w = 1) through the matrix; no perspective divide.
    constexpr FVector TransformPosition(const FVector& V) const
    {
        return {V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0] + M[3][0],
                V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1] + M[3][1],
                V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2] + M[3][2]};
    }
    // Direction (w = 0) through the matrix: no translation.
    constexpr FVector TransformVector(const FVector& V) const
    {
        return {V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0], V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1],
                V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2]};
    }
    // Point through the inverse; identity inverse for a singular matrix.
    FVector InverseTransformPosition(const FVector& V) const { return Inverse().TransformPosition(V); }
    FVector InverseTransformVector(const FVector& V) const { return Inverse().TransformVector(V); }

    constexpr FMatrix GetTransposed() const
    {
        FMatrix R;
        for (int32 I = 0; I < 4; ++I)
            for (int32 J = 0; J < 4; ++J)
                R.M[I][J] = M[J][I];
        return R;
    }
    double Determinant() const;
    // Determinant of the 3x3 rotation/scale part; negative for a mirroring matrix.
    constexpr double RotDeterminant() const
    {
        return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
               M[1][0] * (M[0][1] * M[2][2] - M[0][2] * M[2][1]) +
               M[2][0] * (M[0][1] * M[1][2] - M[0][2] * M[1][1]);
    }
    // Full inverse; Identity when the matrix is singular (zero determinant or all axes nearly zero).
    FMatrix Inverse() const;
    // Inverse without the singularity guard.
    FMatrix InverseFast() const;

    constexpr FVector GetOrigin() const { return {M[3][0], M[3][1], M[3][2]}; }
    constexpr void SetOrigin(const FVector& O)
    {
        M[3][0] = O.X;
        M[3][1] = O.Y;
        M[3][2] = O.Z;
    }
    // Axis row with its scale; zero vector for EAxis::None.
    constexpr FVector GetScaledAxis(EAxis::Type Axis) const
    {
        switch (Axis)
        {
        case EAxis::X:
            return {M[0][0], M[0][1], M[0][2]};
        case EAxis::Y:
            return {M[1][0], M[1][1], M[1][2]};
        case EAxis::Z:
            return {M[2][0], M[2][1], M[2][2]};
        default:
            return FVector::ZeroVector;
        }
    }
    constexpr void GetScaledAxes(FVector& X, FVector& Y, FVector& Z) const
    {
        X = GetScaledAxis(EAxis::X);
        Y = GetScaledAxis(EAxis::Y);
        Z = GetScaledAxis(EAxis::Z);
    }
    // Axis row made unit length (zero when nearly zero).
    FVector GetUnitAxis(EAxis::Type Axis) const { return GetScaledAxis(Axis).GetSafeNormal(); }
    // Sets row I (0..2 axes, 3 origin) to Axis.
    constexpr void SetAxis(int32 I, const FVector& Axis)
    {
        M[I][0] = Axis.X;
        M[I][1] = Axis.Y;
        M[I][2] = Axis.Z;
    }
    constexpr void SetAxes(const FVector& X, const FVector& Y, const FVector& Z)
    {
        SetAxis(0, X);
        SetAxis(1, Y);
        SetAxis(2, Z);
    }
    constexpr FVector GetColumn(int32 I) const { return {M[0][I], M[1][I], M[2][I]}; }
    // Row lengths; each row of squared length above Tolerance is normalised, the others give scale 0.
    FVector ExtractScaling(double Tolerance = UE_SMALL_NUMBER);
    // Row lengths, 0 for rows of squared length not above Tolerance.
    FVector GetScaleVector(double Tolerance = UE_SMALL_NUMBER) const;
    // Normalises the axis rows whose squared length is above Tolerance.
    void RemoveScaling(double Tolerance = UE_SMALL_NUMBER);
    FMatrix ConcatTranslation(const FVector& T) const
    {
        FMatrix R = *this;
        R.M[3][0] += T.X;
        R.M[3][1] += T.Y;
        R.M[3][2] += T.Z;
        return R;
    }
    FMatrix RemoveTranslation() const
    {
        FMatrix R = *this;
        R.SetOrigin(FVector::ZeroVector);
        return R;
    }
    bool ContainsNaN() const;

    // Rotation of the (unit) axes; Identity when an axis row is nearly zero.
    FQuat ToQuat() const { return FQuat(*this); }
    // Rotator of the axes: pitch and yaw from the X row, roll from the Y and Z rows.
    FRotator Rotator() const;
};

inline constexpr FMatrix FMatrix::Identity{};

// Rotation about the origin.
struct FRotationTranslationMatrix : FMatrix
{
    FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin);
};

struct FRotationMatrix : FRotationTranslationMatrix
{
    explicit FRotationMatrix(const FRotator& Rot) : FRotationTranslationMatrix(Rot, FVector::ZeroVector) {}
    static FMatrix Make(const FRotator& Rot) { return FRotationMatrix(Rot); }
    static FMatrix Make(const FQuat& Q);
    // Rotation with the given X; Z taken toward world up (toward +X when X is vertical).
    static FMatrix MakeFromX(const FVector& XAxis);
    static FMatrix MakeFromY(const FVector& YAxis);
    static FMatrix MakeFromZ(const FVector& ZAxis);
    // Rotation with exact X and Y in the X/Y plane; a parallel Y is replaced by world up (or +X).
    static FMatrix MakeFromXY(const FVector& XAxis, const FVector& YAxis);
    static FMatrix MakeFromXZ(const FVector& XAxis, const FVector& ZAxis);
    // Rotation with exact Z: Y = Z ^ X normalised, X = Y ^ Z; a parallel X is replaced by world up (or +X).
    static FMatrix MakeFromZX(const FVector& ZAxis, const FVector& XAxis);
    static FMatrix MakeFromZY(const FVector& ZAxis, const FVector& YAxis);
};

// Scale, then rotation, then translation.
struct FScaleRotationTranslationMatrix : FMatrix
{
    FScaleRotationTranslationMatrix(const FVector& Scale, const FRotator& Rot, const FVector& Origin);
};

struct FQuatRotationTranslationMatrix : FMatrix
{
    FQuatRotationTranslationMatrix(const FQuat& Q, const FVector& Origin);
};

struct FQuatRotationMatrix : FQuatRotationTranslationMatrix
{
    explicit FQuatRotationMatrix(const FQuat& Q) : FQuatRotationTranslationMatrix(Q, FVector::ZeroVector) {}
};

struct FScaleMatrix : FMatrix
{
    explicit FScaleMatrix(double Scale) : FScaleMatrix(FVector(Scale)) {}
    explicit FScaleMatrix(const FVector& Scale)
        : FMatrix(FPlane(Scale.X, 0, 0, 0), FPlane(0, Scale.Y, 0, 0), FPlane(0, 0, Scale.Z, 0),
                  FPlane(0, 0, 0, 1))
    {
    }
};

struct FTranslationMatrix : FMatrix
{
    explicit FTranslationMatrix(const FVector& Delta)
        : FMatrix(FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 1, 0),
                  FPlane(Delta.X, Delta.Y, Delta.Z, 1))
    {
    }
};

// View matrix looking from Eye toward LookAt: view Z forward, X right, Y up.
struct FLookAtMatrix : FMatrix
{
    FLookAtMatrix(const FVector& Eye, const FVector& LookAt, const FVector& Up);
};

// Projection for a view space with Z forward; depth 0 at MinZ, 1 at MaxZ (at infinity when MinZ == MaxZ).
struct FPerspectiveMatrix : FMatrix
{
    FPerspectiveMatrix(double HalfFOVRad, double Width, double Height, double MinZ, double MaxZ);
    // Far plane at infinity.
    FPerspectiveMatrix(double HalfFOVRad, double Width, double Height, double MinZ);
};

// Projection with reversed depth: 1 at MinZ, 0 at MaxZ (or at infinity).
struct FReversedZPerspectiveMatrix : FMatrix
{
    FReversedZPerspectiveMatrix(double HalfFOVRad, double Width, double Height, double MinZ, double MaxZ);
    FReversedZPerspectiveMatrix(double HalfFOVRad, double Width, double Height, double MinZ);
};
