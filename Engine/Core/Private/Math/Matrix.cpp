/*
 * Implements 4x4 matrix inversion, scale extraction and conversion to angles, and builds rotation,
 * view and projection matrices. Rows 0 to 2 hold the axes and row 3 the translation, so a point
 * multiplies from the left as a row vector. Determinant and inverse share one set of 2x2 minors.
 * The MakeFrom functions complete an axis frame with cross products, and the projection
 * constructors share one helper for everything except depth.
 */
#include "Math/Matrix.h"

namespace
{
// S holds the 2x2 determinants of rows 0 and 1, C those of rows 2 and 3. Both list the column
// pairs as 01, 02, 03, 12, 13, 23, so S[i] and C[5 - i] together cover all four columns.
struct FMinors
{
    double S[6];
    double C[6];
};

FMinors ComputeMinors(const double (&A)[4][4])
{
    FMinors R;
    R.S[0] = A[0][0] * A[1][1] - A[1][0] * A[0][1];
    R.S[1] = A[0][0] * A[1][2] - A[1][0] * A[0][2];
    R.S[2] = A[0][0] * A[1][3] - A[1][0] * A[0][3];
    R.S[3] = A[0][1] * A[1][2] - A[1][1] * A[0][2];
    R.S[4] = A[0][1] * A[1][3] - A[1][1] * A[0][3];
    R.S[5] = A[0][2] * A[1][3] - A[1][2] * A[0][3];
    R.C[5] = A[2][2] * A[3][3] - A[3][2] * A[2][3];
    R.C[4] = A[2][1] * A[3][3] - A[3][1] * A[2][3];
    R.C[3] = A[2][1] * A[3][2] - A[3][1] * A[2][2];
    R.C[2] = A[2][0] * A[3][3] - A[3][0] * A[2][3];
    R.C[1] = A[2][0] * A[3][2] - A[3][0] * A[2][2];
    R.C[0] = A[2][0] * A[3][1] - A[3][0] * A[2][1];
    return R;
}

double DeterminantFromMinors(const FMinors& N)
{
    // Laplace expansion over the top two rows: each S is multiplied by the C of the two remaining
    // columns, with the sign of that column choice.
    return N.S[0] * N.C[5] - N.S[1] * N.C[4] + N.S[2] * N.C[3] + N.S[3] * N.C[2] - N.S[4] * N.C[1] +
           N.S[5] * N.C[0];
}

// Replaces a parallel secondary axis with world up, or +X when the primary axis is itself vertical.
FVector NonParallelAxis(const FVector& Primary, const FVector& Secondary)
{
    // Both inputs are expected to be unit length, so a dot product near 1 or -1 means parallel,
    // and their cross product would give no usable direction.
    if (FMath::IsNearlyEqual(FMath::Abs(Primary | Secondary), 1.0))
        return FMath::Abs(Primary.Z) < (1.0 - UE_KINDA_SMALL_NUMBER) ? FVector(0, 0, 1) : FVector(1, 0, 0);
    return Secondary;
}

// Gives a helper axis that is never close to parallel with the unit vector Axis, so the cross
// products in the MakeFrom functions don't collapse to zero.
FVector UpFor(const FVector& Axis)
{
    return FMath::Abs(Axis.Z) < (1.0 - UE_KINDA_SMALL_NUMBER) ? FVector(0, 0, 1) : FVector(1, 0, 0);
}
} // namespace

double FMatrix::Determinant() const
{
    return DeterminantFromMinors(ComputeMinors(M));
}

// Computes the adjugate from the shared minors and divides by the determinant. There is no
// singularity check here: the caller must know that the determinant is not zero, or use Inverse().
FMatrix FMatrix::InverseFast() const
{
    const FMinors N = ComputeMinors(M);
    const double InvDet = 1.0 / DeterminantFromMinors(N);
    const auto& A = M;
    const double* S = N.S;
    const double* C = N.C;
    FMatrix R;
    R.M[0][0] = (A[1][1] * C[5] - A[1][2] * C[4] + A[1][3] * C[3]) * InvDet;
    R.M[0][1] = (-A[0][1] * C[5] + A[0][2] * C[4] - A[0][3] * C[3]) * InvDet;
    R.M[0][2] = (A[3][1] * S[5] - A[3][2] * S[4] + A[3][3] * S[3]) * InvDet;
    R.M[0][3] = (-A[2][1] * S[5] + A[2][2] * S[4] - A[2][3] * S[3]) * InvDet;
    R.M[1][0] = (-A[1][0] * C[5] + A[1][2] * C[2] - A[1][3] * C[1]) * InvDet;
    R.M[1][1] = (A[0][0] * C[5] - A[0][2] * C[2] + A[0][3] * C[1]) * InvDet;
    R.M[1][2] = (-A[3][0] * S[5] + A[3][2] * S[2] - A[3][3] * S[1]) * InvDet;
    R.M[1][3] = (A[2][0] * S[5] - A[2][2] * S[2] + A[2][3] * S[1]) * InvDet;
    R.M[2][0] = (A[1][0] * C[4] - A[1][1] * C[2] + A[1][3] * C[0]) * InvDet;
    R.M[2][1] = (-A[0][0] * C[4] + A[0][1] * C[2] - A[0][3] * C[0]) * InvDet;
    R.M[2][2] = (A[3][0] * S[4] - A[3][1] * S[2] + A[3][3] * S[0]) * InvDet;
    R.M[2][3] = (-A[2][0] * S[4] + A[2][1] * S[2] - A[2][3] * S[0]) * InvDet;
    R.M[3][0] = (-A[1][0] * C[3] + A[1][1] * C[1] - A[1][2] * C[0]) * InvDet;
    R.M[3][1] = (A[0][0] * C[3] - A[0][1] * C[1] + A[0][2] * C[0]) * InvDet;
    R.M[3][2] = (-A[3][0] * S[3] + A[3][1] * S[1] - A[3][2] * S[0]) * InvDet;
    R.M[3][3] = (A[2][0] * S[3] - A[2][1] * S[1] + A[2][2] * S[0]) * InvDet;
    return R;
}

FMatrix FMatrix::Inverse() const
{
    // A matrix whose three axes have all collapsed gives identity rather than huge or infinite
    // entries.
    if (GetScaledAxis(EAxis::X).IsNearlyZero(UE_SMALL_NUMBER) &&
        GetScaledAxis(EAxis::Y).IsNearlyZero(UE_SMALL_NUMBER) &&
        GetScaledAxis(EAxis::Z).IsNearlyZero(UE_SMALL_NUMBER))
        return Identity;
    // The exact comparison catches only a determinant of zero; a very small one is still inverted.
    if (Determinant() == 0.0)
        return Identity;
    return InverseFast();
}

// Normalises the three axis rows in place and returns their former lengths. Lengths are never
// negative, so mirroring doesn't show in the result; FTransform::SetFromMatrix checks the
// determinant for that.
FVector FMatrix::ExtractScaling(double Tolerance)
{
    FVector Scale;
    for (int32 I = 0; I < 3; ++I)
    {
        const double SquareSum = M[I][0] * M[I][0] + M[I][1] * M[I][1] + M[I][2] * M[I][2];
        // Tolerance is compared with the squared length. A row at or below it is left as it is and
        // reports scale 0, which avoids dividing by almost zero.
        if (SquareSum > Tolerance)
        {
            // Row (0, 3, 4) has a square sum of 25, so it reports scale 5 and becomes (0, 0.6,
            // 0.8).
            const double Length = std::sqrt(SquareSum);
            Scale[I] = Length;
            const double Inv = 1.0 / Length;
            M[I][0] *= Inv;
            M[I][1] *= Inv;
            M[I][2] *= Inv;
        }
        else
        {
            Scale[I] = 0.0;
        }
    }
    return Scale;
}

FVector FMatrix::GetScaleVector(double Tolerance) const
{
    // Extraction changes the matrix it runs on, so this const method works on a copy.
    FMatrix Copy = *this;
    return Copy.ExtractScaling(Tolerance);
}

void FMatrix::RemoveScaling(double Tolerance)
{
    ExtractScaling(Tolerance);
}

// Infinities count as well as NaN, because the test is for finite values.
bool FMatrix::ContainsNaN() const
{
    for (const auto& Row : M)
        for (double V : Row)
            if (!std::isfinite(V))
                return true;
    return false;
}

// Pitch and yaw follow from the direction of the X axis alone; roll is what remains about that
// axis.
FRotator FMatrix::Rotator() const
{
    const FVector XAxis = GetScaledAxis(EAxis::X);
    const FVector YAxis = GetScaledAxis(EAxis::Y);
    const FVector ZAxis = GetScaledAxis(EAxis::Z);
    FRotator R(FMath::RadiansToDegrees(
                   std::atan2(XAxis.Z, std::sqrt(FMath::Square(XAxis.X) + FMath::Square(XAxis.Y)))),
               FMath::RadiansToDegrees(std::atan2(XAxis.Y, XAxis.X)), 0.0);
    // Builds the Y axis that this pitch and yaw would have without roll. The dot products of the
    // real Z and Y axes with it are the sine and cosine of the roll.
    const FVector SYAxis = FRotationMatrix(R).GetScaledAxis(EAxis::Y);
    R.Roll = FMath::RadiansToDegrees(std::atan2(ZAxis | SYAxis, YAxis | SYAxis));
    return R;
}

FRotationTranslationMatrix::FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin)
{
    const double P = FMath::DegreesToRadians(Rot.Pitch);
    const double Y = FMath::DegreesToRadians(Rot.Yaw);
    const double R = FMath::DegreesToRadians(Rot.Roll);
    const double SP = std::sin(P), CP = std::cos(P);
    const double SY = std::sin(Y), CY = std::cos(Y);
    const double SR = std::sin(R), CR = std::cos(R);
    // Each row is a rotated unit axis. With yaw 90 and no pitch or roll, row 0 is (0, 1, 0), so X
    // turns towards Y.
    M[0][0] = CP * CY;
    M[0][1] = CP * SY;
    M[0][2] = SP;
    M[0][3] = 0.0;
    M[1][0] = SR * SP * CY - CR * SY;
    M[1][1] = SR * SP * SY + CR * CY;
    M[1][2] = -SR * CP;
    M[1][3] = 0.0;
    M[2][0] = -(CR * SP * CY + SR * SY);
    M[2][1] = CY * SR - CR * SP * SY;
    M[2][2] = CR * CP;
    M[2][3] = 0.0;
    M[3][0] = Origin.X;
    M[3][1] = Origin.Y;
    M[3][2] = Origin.Z;
    M[3][3] = 1.0;
}

FScaleRotationTranslationMatrix::FScaleRotationTranslationMatrix(const FVector& Scale, const FRotator& Rot,
                                                                 const FVector& Origin)
    : FMatrix(FRotationTranslationMatrix(Rot, Origin))
{
    // Scaling whole rows applies the scale before the rotation, along the local axes, and leaves
    // the translation row alone.
    for (int32 I = 0; I < 3; ++I)
        for (int32 J = 0; J < 3; ++J)
            M[I][J] *= Scale[I];
}

FQuatRotationTranslationMatrix::FQuatRotationTranslationMatrix(const FQuat& Q, const FVector& Origin)
{
    // Q must be unit length for the rows to be orthonormal. For Z = W = 0.7071, ZZ and WZ are both
    // 1, so row 0 becomes (0, 1, 0), a 90-degree yaw.
    const double X2 = Q.X + Q.X, Y2 = Q.Y + Q.Y, Z2 = Q.Z + Q.Z;
    const double XX = Q.X * X2, XY = Q.X * Y2, XZ = Q.X * Z2;
    const double YY = Q.Y * Y2, YZ = Q.Y * Z2, ZZ = Q.Z * Z2;
    const double WX = Q.W * X2, WY = Q.W * Y2, WZ = Q.W * Z2;
    M[0][0] = 1.0 - (YY + ZZ);
    M[0][1] = XY + WZ;
    M[0][2] = XZ - WY;
    M[0][3] = 0.0;
    M[1][0] = XY - WZ;
    M[1][1] = 1.0 - (XX + ZZ);
    M[1][2] = YZ + WX;
    M[1][3] = 0.0;
    M[2][0] = XZ + WY;
    M[2][1] = YZ - WX;
    M[2][2] = 1.0 - (XX + YY);
    M[2][3] = 0.0;
    M[3][0] = Origin.X;
    M[3][1] = Origin.Y;
    M[3][2] = Origin.Z;
    M[3][3] = 1.0;
}

FMatrix FRotationMatrix::Make(const FQuat& Q)
{
    return FQuatRotationMatrix(Q);
}

// Builds a frame around one given axis, with the other two chosen from a helper up vector. The
// operand order sets the handedness: X = (1, 0, 0) gives Y = (0, 1, 0) and Z = (0, 0, 1).
FMatrix FRotationMatrix::MakeFromX(const FVector& XAxis)
{
    const FVector NewX = XAxis.GetSafeNormal();
    const FVector NewY = (UpFor(NewX) ^ NewX).GetSafeNormal();
    // Two perpendicular unit vectors have a unit cross product, so the last axis needs no
    // normalising.
    const FVector NewZ = NewX ^ NewY;
    return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromY(const FVector& YAxis)
{
    const FVector NewY = YAxis.GetSafeNormal();
    const FVector NewZ = (UpFor(NewY) ^ NewY).GetSafeNormal();
    const FVector NewX = NewY ^ NewZ;
    return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromZ(const FVector& ZAxis)
{
    const FVector NewZ = ZAxis.GetSafeNormal();
    const FVector NewX = (UpFor(NewZ) ^ NewZ).GetSafeNormal();
    const FVector NewY = NewZ ^ NewX;
    return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

// The first axis keeps its direction exactly; the second is only a hint for the plane and is
// rebuilt perpendicular to the first. The other two-axis versions follow the same rule.
FMatrix FRotationMatrix::MakeFromXY(const FVector& XAxis, const FVector& YAxis)
{
    const FVector NewX = XAxis.GetSafeNormal();
    const FVector Norm = NonParallelAxis(NewX, YAxis.GetSafeNormal());
    const FVector NewZ = (NewX ^ Norm).GetSafeNormal();
    const FVector NewY = NewZ ^ NewX;
    return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromXZ(const FVector& XAxis, const FVector& ZAxis)
{
    const FVector NewX = XAxis.GetSafeNormal();
    const FVector Norm = NonParallelAxis(NewX, ZAxis.GetSafeNormal());
    const FVector NewY = (Norm ^ NewX).GetSafeNormal();
    const FVector NewZ = NewX ^ NewY;
    return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromZX(const FVector& ZAxis, const FVector& XAxis)
{
    const FVector NewZ = ZAxis.GetSafeNormal();
    const FVector Norm = NonParallelAxis(NewZ, XAxis.GetSafeNormal());
    // Z cross X gives Y, and Y cross Z then gives an X perpendicular to both, as close to the
    // requested one as Z allows.
    const FVector NewY = (NewZ ^ Norm).GetSafeNormal();
    const FVector NewX = NewY ^ NewZ;
    return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FMatrix FRotationMatrix::MakeFromZY(const FVector& ZAxis, const FVector& YAxis)
{
    const FVector NewZ = ZAxis.GetSafeNormal();
    const FVector Norm = NonParallelAxis(NewZ, YAxis.GetSafeNormal());
    const FVector NewX = (Norm ^ NewZ).GetSafeNormal();
    const FVector NewY = NewZ ^ NewX;
    return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

// Builds a view matrix that puts Eye at the origin and looks along +Z. Up must not be parallel to
// the view direction, as their cross product would then define no X axis.
FLookAtMatrix::FLookAtMatrix(const FVector& Eye, const FVector& LookAt, const FVector& Up)
{
    const FVector ZAxis = (LookAt - Eye).GetSafeNormal();
    const FVector XAxis = (Up ^ ZAxis).GetSafeNormal();
    const FVector YAxis = ZAxis ^ XAxis;
    for (int32 I = 0; I < 3; ++I)
    {
        // The axes go into columns, not rows: this is the transposed rotation, which for
        // orthonormal axes is the inverse and so takes world space to view space.
        M[I][0] = XAxis[I];
        M[I][1] = YAxis[I];
        M[I][2] = ZAxis[I];
        M[I][3] = 0.0;
    }
    // Cancels the eye position along each view axis. With Eye at (5, 0, 0) looking at (15, 0, 0),
    // the Z entry is -5 and the target lands at depth 10.
    M[3][0] = -Eye | XAxis;
    M[3][1] = -Eye | YAxis;
    M[3][2] = -Eye | ZAxis;
    M[3][3] = 1.0;
}

namespace
{
// Overwrites the whole matrix, so the constructors must fill in their depth entries after calling
// it. The 1 in row 2 copies view depth into W for the perspective divide.
void SetProjectionXY(FMatrix& Out, double HalfFOVRad, double Width, double Height)
{
    // The angle is the horizontal half angle, and Y is scaled up by the aspect ratio: at 45
    // degrees and 16:9, X scales by 1 and Y by 1.778.
    const double InvTan = 1.0 / std::tan(HalfFOVRad);
    Out = FMatrix(FPlane(InvTan, 0, 0, 0), FPlane(0, InvTan * Width / Height, 0, 0), FPlane(0, 0, 0, 1),
                  FPlane(0, 0, 0, 0));
}
} // namespace

FPerspectiveMatrix::FPerspectiveMatrix(double HalfFOVRad, double Width, double Height, double MinZ,
                                       double MaxZ)
{
    SetProjectionXY(*this, HalfFOVRad, Width, Height);
    // After the divide by W, depth runs from 0 at MinZ to 1 at MaxZ. Equal planes mean no far
    // limit: depth is 1 - MinZ / z, so MinZ = 10 gives 0.5 at z = 20.
    M[2][2] = MinZ == MaxZ ? 1.0 : MaxZ / (MaxZ - MinZ);
    M[3][2] = MinZ == MaxZ ? -MinZ : -MinZ * MaxZ / (MaxZ - MinZ);
}

// Passing MinZ twice selects the branch without a far plane.
FPerspectiveMatrix::FPerspectiveMatrix(double HalfFOVRad, double Width, double Height, double MinZ)
    : FPerspectiveMatrix(HalfFOVRad, Width, Height, MinZ, MinZ)
{
}

FReversedZPerspectiveMatrix::FReversedZPerspectiveMatrix(double HalfFOVRad, double Width, double Height,
                                                         double MinZ, double MaxZ)
{
    SetProjectionXY(*this, HalfFOVRad, Width, Height);
    // Here depth runs from 1 at MinZ down to 0 at MaxZ. With equal planes it is MinZ / z, which
    // approaches 0 with distance.
    M[2][2] = MinZ == MaxZ ? 0.0 : MinZ / (MinZ - MaxZ);
    M[3][2] = MinZ == MaxZ ? MinZ : -MaxZ * MinZ / (MinZ - MaxZ);
}

FReversedZPerspectiveMatrix::FReversedZPerspectiveMatrix(double HalfFOVRad, double Width, double Height,
                                                         double MinZ)
    : FReversedZPerspectiveMatrix(HalfFOVRad, Width, Height, MinZ, MinZ)
{
}
