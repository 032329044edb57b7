/*
 * Converts colours between 8-bit and float channels, and between RGB and HSV. Decoding sRGB goes
 * through a table of 256 entries, while encoding computes the curve for each channel. HSV travels
 * in the same float type, with hue in degrees in R, saturation in G and value in B. The random
 * colours are built from a random hue at full saturation and value, then encoded as sRGB for the
 * 8-bit type.
 */
#include "Math/Color.h"

#include "Math/MathUtility.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace
{
// Decoded value of every 8-bit sRGB level, built once.
const std::array<float, 256>& SRGBToLinearTable()
{
    // A function-local static is built on first use, so static initialisers elsewhere can convert
    // colours too.
    static const std::array<float, 256> Table = []
    {
        std::array<float, 256> T{};
        for (int32 I = 0; I < 256; ++I)
        {
            const double C = I / 255.0;
            T[I] = static_cast<float>(C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4));
        }
        return T;
    }();
    return Table;
}
} // namespace

FLinearColor::FLinearColor(const FColor& C)
{
    *this = FromSRGBColor(C);
}

FLinearColor FLinearColor::FromSRGBColor(const FColor& C)
{
    const auto& T = SRGBToLinearTable();
    // Alpha is coverage rather than light, so it skips the sRGB curve and is only scaled.
    return {T[C.R], T[C.G], T[C.B], C.A / 255.0f};
}

FLinearColor FLinearColor::FromPow22Color(const FColor& C)
{
    return {C.R / 255.0f, C.G / 255.0f, C.B / 255.0f, C.A / 255.0f};
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
    // Clamping comes before the curve and the cast, because values outside 0 to 1 would not fit a
    // uint8.
    float Channels[3] = {FMath::Clamp(R, 0.0f, 1.0f), FMath::Clamp(G, 0.0f, 1.0f),
                         FMath::Clamp(B, 0.0f, 1.0f)};
    if (bSRGB)
    {
        for (float& C : Channels)
            C = C <= 0.0031308f ? C * 12.92f : std::pow(C, 1.0f / 2.4f) * 1.055f - 0.055f;
    }
    const float Alpha = FMath::Clamp(A, 0.0f, 1.0f);
    // The factor just under 256 gives the 256 levels nearly equal shares and still maps 1.0 to
    // 255; 0.5 gives 127.9995, which floors to 127.
    auto Quantise = [](float V) { return static_cast<uint8>(FMath::FloorToInt(V * 255.999f)); };
    return FColor(Quantise(Channels[0]), Quantise(Channels[1]), Quantise(Channels[2]), Quantise(Alpha));
}

FLinearColor FLinearColor::HSVToLinearRGB() const
{
    const float Hue = R, Sat = G, Val = B;
    const float HDiv60 = Hue / 60.0f;
    const float HDiv60Floor = std::floor(HDiv60);
    const float Frac = HDiv60 - HDiv60Floor;
    // The entries are the highest channel, the lowest, the one falling across this 60-degree
    // sector and the one rising across it.
    const float Values[4] = {Val, Val * (1.0f - Sat), Val * (1.0f - Frac * Sat),
                             Val * (1.0f - (1.0f - Frac) * Sat)};
    // Each row picks the entries for R, G and B in one sector. Hue 120 at full saturation and
    // value has sector 2 and entries {1, 0, 1, 0}, so row {1, 0, 3} gives green (0, 1, 0).
    static constexpr uint8 Swizzle[6][3] = {{0, 3, 1}, {2, 0, 1}, {1, 0, 3}, {1, 2, 0}, {3, 1, 0}, {0, 1, 2}};
    // The modulo wraps hue 360 to sector 0, which MakeFromHSV8 reaches with H = 255. Hue must not
    // be negative.
    const uint32 Index = static_cast<uint32>(HDiv60Floor) % 6;
    return {Values[Swizzle[Index][0]], Values[Swizzle[Index][1]], Values[Swizzle[Index][2]], A};
}

FLinearColor FLinearColor::LinearRGBToHSV() const
{
    const float RGBMin = FMath::Min3(R, G, B);
    const float RGBMax = FMath::Max3(R, G, B);
    const float Range = RGBMax - RGBMin;
    float Hue = 0.0f;
    // Greys have no range to divide by and keep hue 0.
    if (Range != 0.0f)
    {
        if (RGBMax == R)
            Hue = (G - B) / Range * 60.0f;
        else if (RGBMax == G)
            Hue = (B - R) / Range * 60.0f + 120.0f;
        else
            Hue = (R - G) / Range * 60.0f + 240.0f;
        // Reds leaning to blue come out negative: (1, 0, 0.5) gives -30, which becomes 330.
        if (Hue < 0.0f)
            Hue += 360.0f;
    }
    const float Sat = RGBMax == 0.0f ? 0.0f : Range / RGBMax;
    return {Hue, Sat, RGBMax, A};
}

FLinearColor FLinearColor::MakeFromHSV8(uint8 H, uint8 S, uint8 V)
{
    return FLinearColor(H * 360.0f / 255.0f, S / 255.0f, V / 255.0f).HSVToLinearRGB();
}

FLinearColor FLinearColor::MakeRandomColor()
{
    const uint8 Hue = static_cast<uint8>(FMath::FRand() * 255.0f);
    return MakeFromHSV8(Hue, 255, 255);
}

std::string FLinearColor::ToString() const
{
    char Buffer[128];
    std::snprintf(Buffer, sizeof(Buffer), "(R=%f,G=%f,B=%f,A=%f)", R, G, B, A);
    return Buffer;
}

FColor FColor::MakeRandomColor()
{
    return FLinearColor::MakeRandomColor().ToFColor(true);
}

std::string FColor::ToString() const
{
    char Buffer[64];
    std::snprintf(Buffer, sizeof(Buffer), "(R=%d,G=%d,B=%d,A=%d)", R, G, B, A);
    return Buffer;
}
