#pragma once
// Scalar math helpers and the engine's numeric tolerances.
// The tolerances are single-precision values on purpose: double code compares against the float
// value of 1e-8 / 1e-4, which is what decides boundary cases such as a scale of exactly 0.0001.

#include "CoreTypes.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

inline constexpr double UE_DOUBLE_PI = 3.141592653589793238462643383279502884;
inline constexpr double UE_PI = UE_DOUBLE_PI;
inline constexpr double PI = UE_DOUBLE_PI;
inline constexpr double UE_HALF_PI = UE_DOUBLE_PI / 2.0;
inline constexpr double HALF_PI = UE_HALF_PI;
inline constexpr double UE_TWO_PI = UE_DOUBLE_PI * 2.0;
inline constexpr float UE_SMALL_NUMBER = 1.e-8f;
inline constexpr float SMALL_NUMBER = UE_SMALL_NUMBER;
inline constexpr float UE_KINDA_SMALL_NUMBER = 1.e-4f;
inline constexpr float KINDA_SMALL_NUMBER = UE_KINDA_SMALL_NUMBER;
inline constexpr float UE_BIG_NUMBER = 3.4e+38f;
inline constexpr float BIG_NUMBER = UE_BIG_NUMBER;
inline constexpr double UE_DOUBLE_SMALL_NUMBER = 1.e-8;
inline constexpr double UE_DOUBLE_KINDA_SMALL_NUMBER = 1.e-4;
inline constexpr double UE_DOUBLE_BIG_NUMBER = 3.4e+38;
inline constexpr float UE_DELTA = 0.00001f;
inline constexpr float DELTA = UE_DELTA;
// Points closer than this are the same point; normals within this dot of 1 are parallel.
inline constexpr float UE_THRESH_POINTS_ARE_SAME = 0.00002f;
inline constexpr float UE_THRESH_NORMALS_ARE_PARALLEL = 0.999845f;

struct FMath
{
    static constexpr double PI = UE_DOUBLE_PI;
    static constexpr float SMALL_NUMBER = UE_SMALL_NUMBER;
    static constexpr float KINDA_SMALL_NUMBER = UE_KINDA_SMALL_NUMBER;
    static constexpr double DOUBLE_SMALL_NUMBER = UE_DOUBLE_SMALL_NUMBER;

    template <typename T>
    static constexpr T Abs(T A)
    {
        return A < T(0) ? -A : A;
    }
    template <typename T>
    static constexpr T Min(T A, T B)
    {
        return A <= B ? A : B;
    }
    template <typename T>
    static constexpr T Max(T A, T B)
    {
        return A >= B ? A : B;
    }
    template <typename T>
    static constexpr T Min3(T A, T B, T C)
    {
        return Min(Min(A, B), C);
    }
    template <typename T>
    static constexpr T Max3(T A, T B, T C)
    {
        return Max(Max(A, B), C);
    }
    // Clamp(X, Lo, Hi): Lo when X < Lo, Hi when X > Hi.
    template <typename T>
    static constexpr T Clamp(T X, T Lo, T Hi)
    {
        return X < Lo ? Lo : (X < Hi ? X : Hi);
    }
    template <typename T>
    static constexpr T Square(T A)
    {
        return A * A;
    }
    template <typename T>
    static constexpr T Sign(T A)
    {
        return A > T(0) ? T(1) : (A < T(0) ? T(-1) : T(0));
    }
    template <typename T, typename U>
    static constexpr T Lerp(const T& A, const T& B, const U& Alpha)
    {
        return static_cast<T>(A + Alpha * (B - A));
    }

    static double Sqrt(double V) { return std::sqrt(V); }
    static float Sqrt(float V) { return std::sqrt(V); }
    // 1/sqrt(V); infinite for 0.
    static double InvSqrt(double V) { return 1.0 / std::sqrt(V); }
    static float InvSqrt(float V) { return 1.0f / std::sqrt(V); }
    static double Sin(double V) { return std::sin(V); }
    static double Cos(double V) { return std::cos(V); }
    static double Tan(double V) { return std::tan(V); }
    static double Asin(double V) { return std::asin(Clamp(V, -1.0, 1.0)); }
    // Acos of V clamped to [-1, 1], so rounding past 1 gives 0 instead of NaN.
    static double Acos(double V) { return std::acos(Clamp(V, -1.0, 1.0)); }
    static double Atan(double V) { return std::atan(V); }
    // Atan2(0, 0) is 0.
    static double Atan2(double Y, double X) { return std::atan2(Y, X); }
    static void SinCos(double* S, double* C, double V)
    {
        *S = std::sin(V);
        *C = std::cos(V);
    }
    static double Pow(double A, double B) { return std::pow(A, B); }
    static float Pow(float A, float B) { return std::pow(A, B); }
    static double Exp(double V) { return std::exp(V); }
    static double Loge(double V) { return std::log(V); }
    static double Fmod(double X, double Y) { return Y == 0.0 ? 0.0 : std::fmod(X, Y); }
    static double Frac(double V) { return V - std::floor(V); }
    static double FloorToDouble(double V) { return std::floor(V); }
    static int32 FloorToInt(double V) { return static_cast<int32>(std::floor(V)); }
    static int32 FloorToInt(float V) { return static_cast<int32>(std::floor(V)); }
    static int32 CeilToInt(double V) { return static_cast<int32>(std::ceil(V)); }
    static int32 RoundToInt(double V) { return static_cast<int32>(std::floor(V + 0.5)); }
    static int32 TruncToInt(double V) { return static_cast<int32>(V); }
    static bool IsNaN(double V) { return std::isnan(V); }
    static bool IsFinite(double V) { return std::isfinite(V); }

    static constexpr double DegreesToRadians(double Deg) { return Deg * (UE_DOUBLE_PI / 180.0); }
    static constexpr double RadiansToDegrees(double Rad) { return Rad * (180.0 / UE_DOUBLE_PI); }

    // |A - B| <= Tolerance (inclusive).
    static constexpr bool IsNearlyEqual(double A, double B, double Tolerance = UE_SMALL_NUMBER)
    {
        return Abs(A - B) <= Tolerance;
    }
    // |V| <= Tolerance (inclusive).
    static constexpr bool IsNearlyZero(double V, double Tolerance = UE_SMALL_NUMBER)
    {
        return Abs(V) <= Tolerance;
    }

    // Value mapped from the input range to the output range, clamped to the output range.
    static double GetMappedRangeValueClamped(double InA, double InB, double OutA, double OutB, double V)
    {
        const double Div = InB - InA;
        const double Pct = Div == 0.0 ? (V >= InB ? 1.0 : 0.0) : Clamp((V - InA) / Div, 0.0, 1.0);
        return OutA + Pct * (OutB - OutA);
    }

    // Seeds the generator behind FRand.
    static void RandInit(int32 Seed) { std::srand(static_cast<unsigned>(Seed)); }
    // Uniform in [0, 1], both ends included.
    static float FRand() { return static_cast<float>(std::rand() & 0x7fff) / 32767.0f; }
    // Uniform in [Lo, Hi].
    static float FRandRange(float Lo, float Hi) { return Lo + (Hi - Lo) * FRand(); }
    static double FRandRange(double Lo, double Hi) { return Lo + (Hi - Lo) * static_cast<double>(FRand()); }
    // Integer in [0, A - 1]; 0 when A <= 0.
    static int32 RandHelper(int32 A)
    {
        return A > 0 ? Min(TruncToInt(static_cast<double>(FRand()) * A), A - 1) : 0;
    }
    // Integer in [Lo, Hi], both included.
    static int32 RandRange(int32 Lo, int32 Hi) { return Lo + RandHelper(Hi - Lo + 1); }
    static bool RandBool() { return RandRange(0, 1) == 1; }
};
