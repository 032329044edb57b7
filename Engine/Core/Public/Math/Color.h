/*
 * Colour values for computing in float and storing in bytes, with the conversions between them.
 * Arithmetic and tolerance comparison belong to the float type, whose channels may leave [0, 1];
 * the byte type offers exact comparison and packing into one 32-bit word. Bytes become floats
 * either through the sRGB decode or by plain division by 255, and ToFColor leads back, clamping on
 * the way. Neither type records which curve was applied, so callers must pair the decoding call
 * with the matching bSRGB argument.
 */
#pragma once
// Colours: FColor is 8-bit sRGB-encoded, FLinearColor is float linear RGB.

#include "CoreTypes.h"

#include <string>

// The declaration is enough for the references and return types below; FColor itself comes second
// because its inline ReinterpretAsLinear needs the complete FLinearColor.
struct FColor;

struct FLinearColor
{
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    // Zero by default, so a default-constructed colour equals Transparent, while the three-channel
    // constructor call gives an opaque one.
    float A = 0.0f;

    // Only declared here, since the type is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const FLinearColor White;
    static const FLinearColor Gray;
    static const FLinearColor Black;
    static const FLinearColor Transparent;
    static const FLinearColor Red;
    static const FLinearColor Green;
    static const FLinearColor Blue;
    static const FLinearColor Yellow;

    constexpr FLinearColor() = default;
    constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA)
    {
    }
    // Decodes sRGB (same as FromSRGBColor).
    explicit FLinearColor(const FColor& C);

    // sRGB-decoded: C <= 0.04045 ? C / 12.92 : ((C + 0.055) / 1.055)^2.4; alpha linear.
    static FLinearColor FromSRGBColor(const FColor& C);
    // No curve: each channel / 255.
    static FLinearColor FromPow22Color(const FColor& C);
    // Channels clamped to [0, 1], sRGB-encoded when bSRGB, then floor(x * 255.999).
    FColor ToFColor(bool bSRGB) const;
    // Hue in degrees in R, saturation in G, value in B -> linear RGB.
    FLinearColor HSVToLinearRGB() const;
    FLinearColor LinearRGBToHSV() const;
    static FLinearColor MakeFromHSV8(uint8 H, uint8 S, uint8 V);
    // Random hue from FMath::FRand with full saturation and value.
    static FLinearColor MakeRandomColor();

    // The operators treat alpha like the other channels and clamp nothing: White + White has alpha
    // 2.
    constexpr FLinearColor operator+(const FLinearColor& C) const
    {
        return {R + C.R, G + C.G, B + C.B, A + C.A};
    }
    constexpr FLinearColor operator-(const FLinearColor& C) const
    {
        return {R - C.R, G - C.G, B - C.B, A - C.A};
    }
    constexpr FLinearColor operator*(const FLinearColor& C) const
    {
        return {R * C.R, G * C.G, B * C.B, A * C.A};
    }
    // Fades alpha too; to dim a colour at constant opacity, follow with CopyWithNewOpacity.
    constexpr FLinearColor operator*(float S) const { return {R * S, G * S, B * S, A * S}; }
    constexpr bool operator==(const FLinearColor& C) const
    {
        return R == C.R && G == C.G && B == C.B && A == C.A;
    }
    constexpr bool operator!=(const FLinearColor& C) const { return !(*this == C); }
    constexpr bool Equals(const FLinearColor& C, float Tolerance = 1.e-4f) const
    {
        // Testing both signs of the difference replaces an absolute value. The limit is inclusive,
        // and a NaN channel makes the result false.
        return (R - C.R <= Tolerance && C.R - R <= Tolerance) &&
               (G - C.G <= Tolerance && C.G - G <= Tolerance) &&
               (B - C.B <= Tolerance && C.B - B <= Tolerance) &&
               (A - C.A <= Tolerance && C.A - A <= Tolerance);
    }
    constexpr FLinearColor CopyWithNewOpacity(float NewA) const { return {R, G, B, NewA}; }
    std::string ToString() const;
};

inline constexpr FLinearColor FLinearColor::White(1.f, 1.f, 1.f);
// Half in linear light, which is not the middle byte: ToFColor(true) encodes 0.5 to about 0.735,
// giving 188.
inline constexpr FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f);
inline constexpr FLinearColor FLinearColor::Black(0.f, 0.f, 0.f);
inline constexpr FLinearColor FLinearColor::Transparent(0.f, 0.f, 0.f, 0.f);
inline constexpr FLinearColor FLinearColor::Red(1.f, 0.f, 0.f);
inline constexpr FLinearColor FLinearColor::Green(0.f, 1.f, 0.f);
inline constexpr FLinearColor FLinearColor::Blue(0.f, 0.f, 1.f);
inline constexpr FLinearColor FLinearColor::Yellow(1.f, 1.f, 0.f);

struct FColor
{
    uint8 R = 0;
    uint8 G = 0;
    uint8 B = 0;
    uint8 A = 0;

    static const FColor White;
    static const FColor Black;
    static const FColor Transparent;
    static const FColor Red;
    static const FColor Green;
    static const FColor Blue;
    static const FColor Yellow;
    static const FColor Cyan;
    static const FColor Magenta;
    static const FColor Orange;

    constexpr FColor() = default;
    constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : R(InR), G(InG), B(InB), A(InA) {}

    // Random fully saturated, full-value hue (FLinearColor::MakeRandomColor, sRGB-encoded).
    static FColor MakeRandomColor();
    // Skips the sRGB curve, so byte 128 gives about 0.502, where FromSRGBColor gives about 0.216.
    FLinearColor ReinterpretAsLinear() const { return {R / 255.f, G / 255.f, B / 255.f, A / 255.f}; }
    constexpr uint32 ToPackedARGB() const
    {
        // The casts come before the shifts because uint8 promotes to signed int, which 255 << 24
        // would not fit. Orange (243, 156, 18, 255) packs to 0xFFF39C12.
        return (uint32(A) << 24) | (uint32(R) << 16) | (uint32(G) << 8) | B;
    }
    constexpr bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
    constexpr bool operator!=(const FColor& C) const { return !(*this == C); }
    constexpr FColor WithAlpha(uint8 NewA) const { return {R, G, B, NewA}; }
    // "(R=1,G=2,B=3,A=4)".
    std::string ToString() const;
};

inline constexpr FColor FColor::White(255, 255, 255);
inline constexpr FColor FColor::Black(0, 0, 0);
inline constexpr FColor FColor::Transparent(0, 0, 0, 0);
inline constexpr FColor FColor::Red(255, 0, 0);
inline constexpr FColor FColor::Green(0, 255, 0);
inline constexpr FColor FColor::Blue(0, 0, 255);
inline constexpr FColor FColor::Yellow(255, 255, 0);
inline constexpr FColor FColor::Cyan(0, 255, 255);
inline constexpr FColor FColor::Magenta(255, 0, 255);
inline constexpr FColor FColor::Orange(243, 156, 18);
