/*
 * Exercises the process-wide console manager through typed variables, console lines, change
 * notifications and unregistering, then the screen resolution that follows r.SetRes. Because the
 * manager and its variables outlive a single test, the fixture resets its values and the other
 * tests put back or unregister what they touched. Most checks drive a change through
 * ProcessConsoleLine and read the result back through the variable itself.
 */
#include "HAL/IConsoleManager.h"
#include "HAL/SystemResolution.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Registered at static initialisation, like the plug-in's own variable.
TAutoConsoleVariable<bool> CVarTestStaticBool(TEXT("qmtest.StaticBool"), true,
                                              TEXT("A variable made at static init."));

// Registers one variable of each type with known values, and takes them out of lookup afterwards.
class ConsoleManagerTest : public ::testing::Test
{
protected:
    // Registers the five variables anew for each test. The names were taken out of lookup by the
    // previous TearDown, but a name registered again returns its old variable with its old value,
    // so the values passed here count the first time and ResetValues does the rest.
    void SetUp() override
    {
        IConsoleManager& Manager = IConsoleManager::Get();
        Bool = Manager.RegisterConsoleVariable(TEXT("qmtest.Bool"), true, TEXT("bool"));
        Int = Manager.RegisterConsoleVariable(TEXT("qmtest.Int"), 3, TEXT("int"));
        Float = Manager.RegisterConsoleVariable(TEXT("qmtest.Float"), 0.5f, TEXT("float"));
        String = Manager.RegisterConsoleVariable(TEXT("qmtest.String"), TEXT("abc"), TEXT("string"));
        ReadOnly = Manager.RegisterConsoleVariable(TEXT("qmtest.ReadOnly"), 1, TEXT("ro"), ECVF_ReadOnly);
        ResetValues();
    }
    // A name registered before keeps its old value: start every test (and table case) from the same one.
    void ResetValues()
    {
        Bool->Set(true);
        Int->Set(3);
        Float->Set(0.5f);
        String->Set(TEXT("abc"));
        ReadOnly->Set(1);
    }
    // Takes the names out of lookup without destroying the variables, so a later SetUp can revive
    // them.
    void TearDown() override
    {
        for (IConsoleVariable* Variable : {Bool, Int, Float, String, ReadOnly})
            IConsoleManager::Get().UnregisterConsoleObject(Variable);
    }

    // The fixture holds plain pointers that SetUp fills and does not delete them; the variables
    // live on after being unregistered.
    IConsoleVariable* Bool = nullptr;
    IConsoleVariable* Int = nullptr;
    IConsoleVariable* Float = nullptr;
    IConsoleVariable* String = nullptr;
    IConsoleVariable* ReadOnly = nullptr;
};

// One console line with its expected outcome. Variable may differ from the name in Line: the
// unknown-name and empty-line rows read qmtest.Int back to show that it was left alone.
struct FLineCase
{
    const char* Line;
    bool bAccepted;
    const char* Variable; // read back as a string afterwards; unchanged when rejected
    const char* Expected;
};
} // namespace

TEST_F(ConsoleManagerTest, ProcessConsoleLineParsesEachTypeAndRejectsMalformedValues)
{
    // A rejected row expects the value from ResetValues: 1 for the bool, 3 for the int, 0.5 for
    // the float. 2147483647 is the largest int32, and one more is refused rather than clamped.
    // Numbers must use up the whole text, so "12abc" fails as an int although it starts with
    // digits.
    const FLineCase Cases[] = {
        {"qmtest.Bool 0", true, "qmtest.Bool", "0"},
        {"qmtest.Bool FALSE", true, "qmtest.Bool", "0"},
        {"qmtest.Bool True", true, "qmtest.Bool", "1"},
        {"qmtest.Bool 2", false, "qmtest.Bool", "1"},
        {"qmtest.Bool yes", false, "qmtest.Bool", "1"},
        {"qmtest.Bool 0.0", false, "qmtest.Bool", "1"},
        {"qmtest.Int 42", true, "qmtest.Int", "42"},
        {"qmtest.Int -7", true, "qmtest.Int", "-7"},
        {"qmtest.Int 2147483647", true, "qmtest.Int", "2147483647"},
        {"qmtest.Int 2147483648", false, "qmtest.Int", "3"},
        {"qmtest.Int 1.5", false, "qmtest.Int", "3"},
        {"qmtest.Int 12abc", false, "qmtest.Int", "3"},
        {"qmtest.Int true", false, "qmtest.Int", "3"},
        {"qmtest.Float 0.25", true, "qmtest.Float", "0.25"},
        {"qmtest.Float -2e3", true, "qmtest.Float", "-2000.0"},
        {"qmtest.Float 7", true, "qmtest.Float", "7.0"},
        {"qmtest.Float abc", false, "qmtest.Float", "0.5"},
        {"qmtest.Float nan", false, "qmtest.Float", "0.5"},
        {"qmtest.Float 1,5", false, "qmtest.Float", "0.5"},
        {"qmtest.String hello world", true, "qmtest.String", "hello world"},
        {"qmtest.String \"quoted\"", true, "qmtest.String", "quoted"},
        {"  QMTEST.INT   9  ", true, "qmtest.Int", "9"}, // name case and surrounding blanks ignored
        {"qmtest.Int", true, "qmtest.Int", "3"},         // a name alone only queries
        {"qmtest.ReadOnly 5", false, "qmtest.ReadOnly", "1"},
        {"qmtest.Unknown 1", false, "qmtest.Int", "3"},
        {"", false, "qmtest.Int", "3"},
    };
    for (const FLineCase& Case : Cases)
    {
        // Without this, a row would see the value left by the row before, and "qmtest.Int
        // 2147483648" would find 2147483647 instead of 3.
        ResetValues();
        SCOPED_TRACE(Case.Line);
        EXPECT_EQ(IConsoleManager::Get().ProcessConsoleLine(Case.Line), Case.bAccepted);
        IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Case.Variable);
        // Stops the test before a null pointer is read on the next line.
        ASSERT_NE(Variable, nullptr);
        EXPECT_EQ(Variable->GetString().ToStdString(), Case.Expected);
    }
}

TEST_F(ConsoleManagerTest, ReadsConvertBetweenTypes)
{
    // Reading a string as an int takes the leading digits and stops at the x, unlike a console
    // line for an int variable, which refuses trailing text.
    String->Set(TEXT("1920x1080"));
    EXPECT_EQ(String->GetInt(), 1920);
    EXPECT_FALSE(String->GetBool());
    Float->Set(-2.75f);
    // The conversion cuts towards zero: -2.75 gives -2, not -3.
    EXPECT_EQ(Float->GetInt(), -2);
    EXPECT_TRUE(Float->GetBool());
    Bool->Set(false);
    EXPECT_EQ(Bool->GetFloat(), 0.0f);
    EXPECT_EQ(Int->GetFloat(), 3.0f);
    EXPECT_EQ(Int->GetType(), EConsoleVariableType::Int);
    EXPECT_EQ(Int->GetHelp(), "int");
}

TEST_F(ConsoleManagerTest, ConsoleSetTakesEffectAtTheNextReadAndNotifies)
{
    // The lookup ignores case and must yield the very variable that the static object wraps, or
    // the console lines below would change something else.
    ASSERT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("QMTEST.staticbool")),
              CVarTestStaticBool.AsVariable());
    // Counted through a lambda that holds this local by reference, so the binding must be removed
    // before the test returns: the variable is static and lives longer.
    int32 Notified = 0;
    const FDelegateHandle Handle =
        CVarTestStaticBool->OnChangedDelegate().AddLambda([&](IConsoleVariable*) { ++Notified; });

    ASSERT_TRUE(IConsoleManager::Get().ProcessConsoleLine(TEXT("qmtest.StaticBool 0")));
    EXPECT_FALSE(CVarTestStaticBool.GetValueOnGameThread());
    // A refused line leaves the earlier false in place and does not notify. The sets to 0 and 1
    // make the two notifications expected below.
    EXPECT_FALSE(IConsoleManager::Get().ProcessConsoleLine(TEXT("qmtest.StaticBool maybe")));
    EXPECT_FALSE(CVarTestStaticBool.GetValueOnGameThread());
    // Also puts back the value the variable was created with.
    ASSERT_TRUE(IConsoleManager::Get().ProcessConsoleLine(TEXT("qmtest.StaticBool 1")));
    EXPECT_TRUE(CVarTestStaticBool.GetValueOnGameThread());
    EXPECT_EQ(Notified, 2) << "only successful sets notify";

    CVarTestStaticBool->OnChangedDelegate().Remove(Handle);
}

TEST(ConsoleManager, UnregisterKeepsTheVariablesState)
{
    IConsoleManager& Manager = IConsoleManager::Get();
    // Held by pointer so that the test can destroy the owner midway and look at the variable
    // afterwards.
    auto Auto = std::make_unique<TAutoConsoleVariable<int32>>(TEXT("qmtest.Scoped"), 1, TEXT("scoped"));
    IConsoleVariable* Variable = Auto->AsVariable();
    ASSERT_TRUE(Manager.ProcessConsoleLine(TEXT("qmtest.Scoped 7")));

    Manager.UnregisterConsoleObject(Variable);
    EXPECT_EQ(Manager.FindConsoleVariable(TEXT("qmtest.Scoped")), nullptr);
    // The name is gone for console lines too, so the 8 is refused and the owner still reads 7.
    EXPECT_FALSE(Manager.ProcessConsoleLine(TEXT("qmtest.Scoped 8")));
    EXPECT_FALSE(Variable->IsRegistered());
    EXPECT_EQ(Auto->GetValueOnGameThread(), 7);

    // Registering the name again revives the same variable with the value it had.
    EXPECT_EQ(Manager.RegisterConsoleVariable(TEXT("qmtest.Scoped"), 1, TEXT("again")), Variable);
    // The default of 1 given at the second registration does not replace the 7, but the help text
    // is replaced.
    EXPECT_EQ(Variable->GetInt(), 7);
    EXPECT_EQ(Variable->GetHelp(), "again");

    // Destroying the owner takes the name out of lookup although it was registered a second time
    // through the manager.
    Auto.reset(); // what happens to a static one at process exit
    EXPECT_EQ(Manager.FindConsoleVariable(TEXT("qmtest.Scoped")), nullptr);
    EXPECT_EQ(Variable->GetInt(), 7) << "the variable stays alive and readable after its owner is gone";
}

TEST(SystemResolution, FollowsSetResAndKeepsTheLastGoodValue)
{
    IConsoleManager& Manager = IConsoleManager::Get();
    IConsoleVariable* SetRes = Manager.FindConsoleVariable(TEXT("r.SetRes"));
    ASSERT_NE(SetRes, nullptr);
    EXPECT_EQ(SetRes->GetHelp(), "Set the display resolution for the current game view.");
    EXPECT_EQ(SetRes->GetType(), EConsoleVariableType::String);
    // r.SetRes is shared by the whole process, so its text is kept here and set again at the end.
    const FString Previous = SetRes->GetString();

    ASSERT_TRUE(Manager.ProcessConsoleLine(TEXT("r.SetRes 1280x720")));
    EXPECT_EQ(FSystemResolution::ResX, 1280);
    EXPECT_EQ(FSystemResolution::ResY, 720);

    struct FResCase
    {
        const char* Value;
        int32 ResX;
        int32 ResY;
    };
    // The rows run in order and depend on it. After "1x1" the malformed values up to "-640x480"
    // must leave 1 by 1 standing, and "1024x768w" then shows that good text still gets through.
    // The x may be upper case, and one trailing f or w is accepted.
    const FResCase Cases[] = {
        {"1920x1080", 1920, 1080}, {"800X600f", 800, 600}, {"1x1", 1, 1},       {"abc", 1, 1},
        {"0x720", 1, 1},           {"640x", 1, 1},         {"640x480x2", 1, 1}, {"-640x480", 1, 1},
        {"1024x768w", 1024, 768},
    };
    for (const FResCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Value);
        // The line succeeds even for "abc", since the variable is a string. Refusing bad text is
        // left to the resolution that follows it.
        EXPECT_TRUE(Manager.ProcessConsoleLine(FString(TEXT("r.SetRes ")) + Case.Value))
            << "a string takes any text";
        EXPECT_EQ(FSystemResolution::ResX, Case.ResX);
        EXPECT_EQ(FSystemResolution::ResY, Case.ResY);
    }

    // The other direction: the request is written into the variable as "1600x900", and the
    // resolution has followed by the time the call returns.
    FSystemResolution::RequestResolutionChange(1600, 900);
    EXPECT_EQ(SetRes->GetString().ToStdString(), "1600x900");
    EXPECT_EQ(FSystemResolution::ResX, 1600);

    SetRes->Set(Previous);
}
