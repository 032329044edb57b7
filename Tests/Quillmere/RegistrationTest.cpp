// The plug-in's registration as content sees it: the package, its types and names, the modules, the
// console variable and the project name.
#include "CoreUObject.h"
#include "HAL/IConsoleManager.h"
#include "Misc/App.h"
#include "Modules/ModuleManager.h"
#include "QM_PortalActorComponent.h"
#include "QM_PortalCameraManagerComponent.h"
#include "QM_PortalHub.h"
#include "QM_PortalLevelStreamManager.h"
#include "QM_PortalPlayerComponent.h"

#include <gtest/gtest.h>

namespace
{
// Finds the package by name on each call. The tests below that look up types dereference the
// result at once, so the plug-in must already be registered when they run.
UPackage* QuillmerePackage()
{
    return FindPackage("/Script/Quillmere");
}

// Keeps the order of the given list, so comparing its result with an expected array checks
// sequence and number as well as the names themselves.
TArray<FString> TypeNames(const TArray<UField*>& Types)
{
    TArray<FString> Names;
    for (const UField* Type : Types)
        Names.Add(Type->GetName());
    return Names;
}
} // namespace

// Compares the start-up records with a fixed table, by position. A header added to the plug-in
// needs its row at the place where its record is registered, and the count of 8 below has to grow
// with it.
TEST(QuillmereRegistration, RecordsComeInHeaderOrderWithTheirTypes)
{
    ASSERT_NE(QuillmerePackage(), nullptr);
    EXPECT_TRUE(QuillmerePackage()->PackageFlags & UPackage::PKG_CompiledIn);

    struct FExpected
    {
        const char* Header;
        TArray<FString> Types;
    };
    // Type names stand without the U, A or F prefix of the C++ class or struct, while enums keep
    // their E. In each row the class comes first, followed by the delegate signatures, enums or
    // structs registered with it.
    const FExpected Expected[] = {
        {"QM_BlueprintLibrary.h", {"QM_BlueprintLibrary"}},
        {"QM_PortalActor.h", {"QM_PortalActor"}},
        {"QM_PortalActorComponent.h",
         {"QM_PortalActorComponent", "QM_ActivePortalCallBack__DelegateSignature",
          "QM_PostTeleportCallBack__DelegateSignature", "QM_PreTeleportCallBack__DelegateSignature"}},
        {"QM_PortalCameraManagerComponent.h",
         {"QM_PortalCameraManagerComponent", "QM_ActivatePortalCallBack__DelegateSignature",
          "QM_TeleportCallBack__DelegateSignature"}},
        {"QM_PortalHub.h", {"QM_PortalHub", "EQM_LightChannels", "EQM_RTQuality"}},
        {"QM_PortalLevelStreamManager.h", {"QM_PortalLevelStreamManager", "QM_PortalPairs"}},
        {"QM_PortalNetPlayerComponent.h", {"QM_PortalNetPlayerComponent"}},
        {"QM_PortalPlayerComponent.h", {"QM_PortalPlayerComponent"}},
    };
    TArray<const FRegisterCompiledInInfo*> Records;
    // The records cover more than this plug-in, so they are filtered by package name. The loop
    // appends as it goes, which keeps the registration order that the comparison relies on.
    for (const FRegisterCompiledInInfo* Record : GetCompiledInRecords())
    {
        if (FString(Record->PackageName).Equals("/Script/Quillmere"))
            Records.Add(Record);
    }
    // Has to stop the test on a mismatch: the loop indexes both arrays up to 7, and a shorter
    // record list would be read past its end.
    ASSERT_EQ(Records.Num(), 8);
    for (int32 I = 0; I < 8; ++I)
    {
        // Compares the characters of the two C strings; a plain equality check would compare their
        // addresses.
        EXPECT_STREQ(Records[I]->HeaderName, Expected[I].Header);
        EXPECT_EQ(TypeNames(Records[I]->Types), Expected[I].Types) << Expected[I].Header;
    }
}

TEST(QuillmereRegistration, ClassesDeriveFromTheirEngineBases)
{
    struct FCase
    {
        UClass* Class;
        const char* Super;
    };
    // The player component derives from the traveller component and not directly from the engine's
    // base, so it takes over the traveller's properties and delegates.
    const FCase Cases[] = {
        {UQM_PortalActorComponent::StaticClass(), "ActorComponent"},
        {UQM_PortalPlayerComponent::StaticClass(), "QM_PortalActorComponent"},
        {UQM_PortalCameraManagerComponent::StaticClass(), "ActorComponent"},
        {AQM_PortalHub::StaticClass(), "Actor"},
        {AQM_PortalLevelStreamManager::StaticClass(), "Actor"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Case.Class->GetSuperClass()->GetName(), FString(Case.Super)) << *Case.Class->GetName();
        // An abstract class could not be spawned or added to an actor.
        EXPECT_FALSE(Case.Class->HasAnyClassFlags(CLASS_Abstract));
    }
}

// Goes through the reflection data by name, as content does, so renaming an enumerator or a struct
// member in C++ shows up here even if all the code still compiles.
TEST(QuillmereRegistration, EnumsAndStructKeepTheirRegisteredNames)
{
    const UEnum* Channels = Cast<UEnum>(QuillmerePackage()->FindType("EQM_LightChannels"));
    ASSERT_NE(Channels, nullptr);
    // The registered name includes the enum's own name and the two colons; the short form alone is
    // not what the lookup returns.
    EXPECT_EQ(Channels->GetNameByValue(2), FName("EQM_LightChannels::Channel2"));
    const UEnum* Quality = Cast<UEnum>(QuillmerePackage()->FindType("EQM_RTQuality"));
    ASSERT_NE(Quality, nullptr);
    EXPECT_EQ(Quality->NumEnums(), 5);
    EXPECT_EQ(Quality->GetValueByName("EQM_RTQuality::VeryHigh"), 3);
    // A number with no entry gives NAME_None. With five entries and VeryHigh at 3, the value 5
    // lies outside the enum.
    EXPECT_EQ(Quality->GetNameByValue(5), NAME_None);

    const UScriptStruct* Pairs = Cast<UScriptStruct>(QuillmerePackage()->FindType("QM_PortalPairs"));
    ASSERT_NE(Pairs, nullptr);
    const FProperty* Exit = Pairs->FindPropertyByName("Exit");
    ASSERT_NE(Exit, nullptr);
    // Every bit of the combined mask must be set; the check for any bit would pass with just one
    // of them.
    EXPECT_TRUE(Exit->HasAllPropertyFlags(CPF_EditAnywhere_BlueprintReadWrite));
    // A real instance is needed because the property computes the member's address from the start
    // of its container.
    FQM_PortalPairs Value;
    EXPECT_NE(Exit->ContainerPtrToValuePtr<TSoftObjectPtr<AQM_PortalActor>>(&Value), nullptr);
}

// Content refers to these properties by text, so the exact spelling is part of the interface.
// Changing a letter in the C++ member makes the lookup return null here.
TEST(QuillmereRegistration, DelegatePropertiesAreSpelledAsContentBindsThem)
{
    const char* Names[] = {"OnPreTelelportCallBack", "OnPostTelelportCallBack", "OnActivePortalCallBack"};
    for (const char* Name : Names)
    {
        const FProperty* Property = UQM_PortalActorComponent::StaticClass()->FindPropertyByName(Name);
        ASSERT_NE(Property, nullptr) << Name;
        EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_BlueprintAssignable));
        // The conversion to bool asks just whether an accessor was registered; the accessor itself
        // is not called.
        EXPECT_TRUE(bool(Property->AccessDelegate)) << Name;
    }
    for (const char* Name : {"OnTelelportCallBack", "OnActivatePortalCallBack"})
        EXPECT_NE(UQM_PortalCameraManagerComponent::StaticClass()->FindPropertyByName(Name), nullptr) << Name;

    const auto* Signature =
        Cast<UFunction>(QuillmerePackage()->FindType("QM_TeleportCallBack__DelegateSignature"));
    ASSERT_NE(Signature, nullptr);
    // The signature is found through the package but belongs to the class that declares the
    // delegate.
    EXPECT_EQ(Signature->OwnerClass, UQM_PortalCameraManagerComponent::StaticClass());
    // Order counts as well as spelling, because the arrays are compared element by element.
    EXPECT_EQ(Signature->ParamNames,
              (TArray<FName>{"IsAtTargetPortal", "TargetMesh", "NewLocation", "NewRotation"}));
}

TEST(QuillmereRegistration, ModulesAndProjectName)
{
    const TArray<FName> Modules = FModuleManager::Get().GetRegisteredModuleNames();
    // Find gives the position in registration order, which the comparison below uses.
    const int32 Plugin = Modules.Find(FName("Quillmere"));
    const int32 Game = Modules.Find(FName("Quillmeres"));
    // Both names must be found first. INDEX_NONE is -1, so a plug-in that was not registered would
    // otherwise pass as coming before the game module.
    ASSERT_NE(Plugin, INDEX_NONE);
    ASSERT_NE(Game, INDEX_NONE);
    EXPECT_LT(Plugin, Game) << "the plug-in registers before the primary game module";
    ASSERT_TRUE(FModuleManager::Get().IsModuleLoaded("Quillmere"));
    EXPECT_FALSE(FModuleManager::Get().GetModule("Quillmere")->IsGameModule());
    EXPECT_TRUE(FModuleManager::Get().GetModule("Quillmeres")->IsGameModule());
    EXPECT_EQ(FApp::GetProjectName(), FString("Quillmeres"));
}

TEST(QuillmereRegistration, ConsoleVariableSetFromALineTakesEffectAtTheNextRead)
{
    // The variable belongs to the process-wide console manager, so a value set here outlives the
    // test.
    IConsoleVariable* Variable =
        IConsoleManager::Get().FindConsoleVariable(TEXT("qmp.UseLocalProjectionData"));
    ASSERT_NE(Variable, nullptr);
    EXPECT_EQ(Variable->GetFlags(), uint32(ECVF_Default));
    EXPECT_TRUE(Variable->GetHelp().StartsWith("Gets the LocalPlayer's Projection Data"));
    EXPECT_TRUE(Variable->GetBool()) << "defaults to true";
    ASSERT_TRUE(IConsoleManager::Get().ProcessConsoleLine("qmp.UseLocalProjectionData 0"));
    EXPECT_FALSE(Variable->GetBool());
    // Besides testing the way back, this restores the default for tests that run later in the same
    // process.
    ASSERT_TRUE(IConsoleManager::Get().ProcessConsoleLine("qmp.UseLocalProjectionData 1"));
    EXPECT_TRUE(Variable->GetBool());
}
