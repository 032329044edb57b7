// The game's command line: accepted forms and the refusals that print the usage line.
#include "GameOptions.h"

#include <gtest/gtest.h>

// The ASSERT on each result guards the reads that follow, because an empty optional must not be
// dereferenced.
TEST(GameOptionsTest, AcceptsTheDocumentedForms)
{
    FString Error;
    const auto Defaults = ParseGameOptions({}, Error);
    ASSERT_TRUE(Defaults.has_value());
    EXPECT_EQ(Defaults->NetMode, EGameNetMode::Standalone);
    EXPECT_EQ(Defaults->Clients, 0);

    const auto Listen = ParseGameOptions({"--net", "listen", "--seconds", "12.5"}, Error);
    ASSERT_TRUE(Listen.has_value());
    EXPECT_EQ(Listen->NetMode, EGameNetMode::ListenServer);
    EXPECT_EQ(Listen->Clients, 1) << "a networked game has one client unless told otherwise";
    EXPECT_FLOAT_EQ(Listen->Seconds, 12.5f);

    // The client count comes before the mode here, so whether clients are allowed can be judged
    // only after the whole line is read. Leading zeros are accepted and read as decimal: 007 is 7.
    const auto Dedicated =
        ParseGameOptions({"--clients", "3", "--net", "dedicated", "--seconds", "007"}, Error);
    ASSERT_TRUE(Dedicated.has_value());
    EXPECT_EQ(Dedicated->NetMode, EGameNetMode::DedicatedServer);
    EXPECT_EQ(Dedicated->Clients, 3);
    EXPECT_FLOAT_EQ(Dedicated->Seconds, 7.0f);

    // An explicit zero is fine without a server; the next test shows it refused with one.
    const auto Standalone = ParseGameOptions({"--clients", "0"}, Error);
    ASSERT_TRUE(Standalone.has_value());
    EXPECT_EQ(Standalone->Clients, 0);
}

TEST(GameOptionsTest, ANetworkedGameWithoutClientsIsRefusedSayingWhy)
{
    // Leaving the option out gives one client, so only a zero that was typed leads to this
    // refusal.
    for (const char* Mode : {"listen", "dedicated"})
    {
        FString Error;
        EXPECT_FALSE(ParseGameOptions({"--net", Mode, "--clients", "0"}, Error).has_value()) << Mode;
        EXPECT_NE(Error.Find("at least one client"), INDEX_NONE) << *Error;
    }
}

TEST(GameOptionsTest, RefusesUnknownOptionsAndMalformedValues)
{
    // The rows with a bad client count also name a server mode, so that the count itself is the
    // reason for refusal and not a missing server. The values 65 and 4000 are well-formed but too
    // large.
    const TArray<FString> Refused[] = {
        {"--bogus"},
        {"--net"},
        {"--net", "lan"},
        {"--clients", "-1", "--net", "listen"},
        {"--clients", "2x", "--net", "listen"},
        {"--clients", "65", "--net", "listen"},
        {"--seconds", "0"},
        {"--seconds", "nan"},
        {"--seconds", "4000"},
        {"--seconds", "3s"},
        {"--seconds", "0x10"}, // only plain decimal numbers are values
        {"--seconds", " 5"},
        {"--seconds", "5 "},
        {"--seconds", "+5"},
        {"--seconds", "1e3"},
        {"--seconds", "5."},
        {"--seconds", ".5"},
        {"--seconds", "inf"},
        {"--seconds", ""},
        {"--clients", " 2", "--net", "listen"},
        {"--clients", "+2", "--net", "listen"},
        {"--clients", "0x2", "--net", "listen"},
        {"--clients", "2"}, // clients without a server
        {"listen"},
    };
    for (const TArray<FString>& Args : Refused)
    {
        // Fresh for each row, so a message left by an earlier refusal cannot satisfy the check
        // below.
        FString Error;
        EXPECT_FALSE(ParseGameOptions(Args, Error).has_value()) << *FString::Join(Args, " ");
        EXPECT_FALSE(Error.IsEmpty());
        EXPECT_EQ(Error.Find("\n"), INDEX_NONE) << "one line";
    }
}
