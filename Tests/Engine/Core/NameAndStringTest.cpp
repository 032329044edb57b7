/*
 * Pins down how names and strings compare, parse and format: where letter case matters, how a
 * numeric suffix is split off a name, and what happens to input that does not fit the expected
 * pattern.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

TEST(NameTest, CaseIsIgnoredAndTheNumberSuffixCounts)
{
    struct FCase
    {
        const char* A;
        const char* B;
        bool bEqual;
    };
    // A suffix with a leading zero is not taken as a number, so "Tag_01" stays distinct from
    // "Tag_1". An empty string gives the None name.
    const FCase Cases[] = {
        {"Cave", "cave", true},       {"Tag_2", "TAG_2", true},   {"Tag_2", "Tag_3", false},
        {"Tag", "Tag_0", false},      {"Tag_01", "Tag_1", false}, {"", "None", true},
        {"Portal_", "Portal_", true}, {"A_B", "a_b", true},
    };
    for (const FCase& Case : Cases)
        EXPECT_EQ(FName(Case.A) == FName(Case.B), Case.bEqual) << Case.A << " vs " << Case.B;

    // The stored number is the suffix plus one, so "_12" is held as 13. Zero is left to mean no
    // suffix, which keeps "Tag" apart from "Tag_0".
    EXPECT_EQ(FName("Tag_12").GetNumber(), 13);
    EXPECT_EQ(FName("Tag_12").ToString(), FString("Tag_12"));
    EXPECT_EQ(FName("Tag_01").ToString(), FString("Tag_01"));
    EXPECT_TRUE(FName().IsNone());
    EXPECT_EQ(FName().ToString(), FString("None"));
}

TEST(StringTest, CompareEndsWithAndFormat)
{
    EXPECT_TRUE(FString("Cave_QML") == FString("cave_qml"));
    // Unlike the == operator, Equals with its default arguments respects letter case.
    EXPECT_FALSE(FString("Cave").Equals("cave"));
    EXPECT_TRUE(FString("/Game/Maps/UEDPIE_1_Cave_QML").EndsWith("cave_qml"));
    // A suffix longer than the string itself must give false.
    EXPECT_FALSE(FString("ml").EndsWith("Cave_QML"));
    EXPECT_EQ(FString::Format("{0}_QML", {FString("Cave")}), FString("Cave_QML"));
    // Placeholders are filled by index, in whatever order they appear. An index without an
    // argument, a name that is not a number and an unclosed brace are copied through unchanged.
    EXPECT_EQ(FString::Format("{1}-{0}-{2}-{x}-{", {FString("a"), FString("b")}), FString("b-a-{2}-{x}-{"));
    FString Left, Right;
    // The last argument makes the split happen at the last dot; at the first one the parts would
    // be "a" and "b.c".
    EXPECT_TRUE(FString("a.b.c").Split(".", &Left, &Right, true));
    EXPECT_EQ(Left, FString("a.b"));
    EXPECT_EQ(Right, FString("c"));
    EXPECT_EQ(FString("/Game") / FString("Maps"), FString("/Game/Maps"));

    TMap<FString, int32> Map;
    Map.Add("Cave", 1);
    Map.Add("Hall", 2);
    // Keys ignore case as well, so this replaces the value 1 under "Cave" with 3 and the map stays
    // at two entries.
    Map.Add("CAVE", 3);
    EXPECT_EQ(Map.Num(), 2);
    EXPECT_EQ(*Map.Find("cave"), 3);
    Map.Remove("cave");
    EXPECT_EQ(Map.GetKeys(), TArray<FString>{FString("Hall")});
}
