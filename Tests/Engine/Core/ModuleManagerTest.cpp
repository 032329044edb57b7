/*
 * Runs modules through registration, loading and shut-down and compares the order of these steps
 * with the expected one. Tests built on the fixture use a manager of their own, whose factories
 * create recording modules that append to one shared log as they start and stop. Registration
 * stores a factory under a name, and a module object comes into being when its name is loaded. Two
 * further tests cover static registration with the process-wide manager and the registration of a
 * primary game module.
 */
#include "Misc/App.h"
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Registered into the process-wide manager by a static initialiser, as a plug-in module is.
IMPLEMENT_MODULE(FDefaultModuleImpl, QuillTestStaticModule)

namespace
{
// Records start-up and shut-down of the modules of one manager; a module may load another while starting.
struct FModuleLog
{
    std::vector<std::string> Events;
};

// Holds a reference to the log and a raw pointer to the manager and owns neither, so both have to
// outlive the module.
class FRecordingModule : public IModuleInterface
{
public:
    FRecordingModule(FModuleLog& InLog, std::string InName, FModuleManager* InManager, FName InLoadOnStartup)
        : Log(InLog), Name(std::move(InName)), Manager(InManager), LoadOnStartup(InLoadOnStartup)
    {
    }
    void StartupModule() override
    {
        // The entry is written before the nested load, so a loader shows up ahead of what it
        // loads: "start Game", then "start Core".
        Log.Events.push_back("start " + Name);
        if (!LoadOnStartup.IsNone())
            Manager->LoadModule(LoadOnStartup);
    }
    void ShutdownModule() override { Log.Events.push_back("stop " + Name); }

private:
    FModuleLog& Log;
    std::string Name;
    FModuleManager* Manager;
    FName LoadOnStartup;
};

class ModuleManagerTest : public ::testing::Test
{
protected:
    void Register(const char* Name, const char* LoadOnStartup = nullptr)
    {
        // The factory runs at load time, not here. It captures the fixture and the raw name
        // pointers, so names must stay valid until then, as string literals do. A null
        // LoadOnStartup has to become a name that reads as None, or start-up would try to load it.
        Manager.RegisterStaticallyLinkedModule(
            FName(Name), [this, Name, LoadOnStartup]
            { return std::make_unique<FRecordingModule>(Log, Name, &Manager, FName(LoadOnStartup)); });
    }

    // Declared before the manager so that it is destroyed after it: modules write to this log
    // through a reference when they stop.
    FModuleLog Log;
    FModuleManager Manager;
};
} // namespace

TEST(ModuleManager, StaticRegistrationReachesTheProcessWideManager)
{
    FModuleManager& Manager = FModuleManager::Get();
    EXPECT_TRUE(Manager.GetRegisteredModuleNames().Contains(FName("QuillTestStaticModule")));
    // The spelling differs from the registered one in letter case alone.
    IModuleInterface* Module = Manager.LoadModule(FName("quilltESTstaticmodule"));
    ASSERT_NE(Module, nullptr) << "module names ignore letter case";
    EXPECT_FALSE(Module->IsGameModule());
    EXPECT_TRUE(FDefaultGameModuleImpl().IsGameModule());
}

TEST_F(ModuleManagerTest, LoadsInRegistrationOrderOnceAndShutsDownInReverse)
{
    Register("A");
    Register("B");
    Register("C");
    EXPECT_EQ(Manager.GetRegisteredModuleNames(), (TArray<FName>{FName("A"), FName("B"), FName("C")}));
    EXPECT_EQ(Manager.GetModule(FName("A")), nullptr) << "registered is not loaded";
    EXPECT_EQ(Manager.LoadModule(FName("Missing")), nullptr);

    // Loading B by hand first separates load order from registration order. The bulk load then
    // skips B and adds A and C, giving B, A, C, and shut-down reverses that to C, A, B.
    IModuleInterface* B = Manager.LoadModule(FName("B"));
    Manager.LoadModulesForEnabledPlugins();
    EXPECT_EQ(Manager.LoadModule(FName("B")), B)
        << "loading again returns the same module, not started twice";
    EXPECT_TRUE(Manager.IsModuleLoaded(FName("C")));
    Manager.ShutdownAll();
    EXPECT_FALSE(Manager.IsModuleLoaded(FName("C")));

    EXPECT_EQ(Log.Events,
              (std::vector<std::string>{"start B", "start A", "start C", "stop C", "stop A", "stop B"}));
    EXPECT_EQ(Manager.GetRegisteredModuleNames().Num(), 3) << "registrations outlive shut-down";
}

TEST_F(ModuleManagerTest, ModuleLoadedDuringStartupShutsDownAfterItsLoader)
{
    // Game is registered first and pulls in Core during its own start-up. Core therefore finishes
    // starting before Game does, and shut-down reverses the order of finishing, not of the "start"
    // entries: Game stops while Core is still up.
    Register("Game", "Core");
    Register("Core");
    Manager.LoadModulesForEnabledPlugins();
    Manager.ShutdownAll();
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"start Game", "start Core", "stop Game", "stop Core"}));
}

TEST(ModuleManager, PrimaryGameModuleSetsTheProjectNameBeforeRegistering)
{
    // The project name is shared by the whole process, so a copy is kept here and put back at the
    // end for the tests that follow.
    const std::string Previous = FApp::GetProjectName();
    FModuleManager Manager;
    std::string NameSeenAtRegistration;
    // The handler has to be bound before the registration. It reads the project name while the
    // event is being raised, which shows whether the name was already set at that moment.
    Manager.OnModulesChanged().AddLambda(
        [&](FName, EModuleChangeReason Reason)
        {
            if (Reason == EModuleChangeReason::ModuleRegistered)
                NameSeenAtRegistration = FApp::GetProjectName();
        });

    QM::Modules::RegisterPrimaryGameModule(Manager, FName("TestGame"), TEXT("TestProject"),
                                           QM::Modules::MakeModuleFactory<FDefaultGameModuleImpl>());
    EXPECT_EQ(NameSeenAtRegistration, "TestProject");
    EXPECT_STREQ(FApp::GetProjectName(), "TestProject");
    EXPECT_TRUE(Manager.LoadModule(FName("TestGame"))->IsGameModule());

    FApp::SetProjectName(Previous.c_str());
}
