/*
 * Builds a text snapshot of the engine's registries by querying them in turn: compiled-in records
 * of one package, modules, one console variable and the project name. It looks things up and
 * formats them, and something absent gets a line saying so rather than ending the report. Record
 * lines are indented under their package, and type lines under their record.
 */
#include "RegistrationReport.h"

#include "CoreUObject.h"
#include "HAL/IConsoleManager.h"
#include "Misc/App.h"
#include "Modules/ModuleManager.h"

namespace
{
FString JoinParams(const UFunction* Function)
{
    TArray<FString> Names;
    for (const FName& Param : Function->ParamNames)
        Names.Add(Param.ToString());
    return FString::Join(Names, ", ");
}

// Adds one line for a class, enum, script struct or function signature, found by trying the casts
// in turn. A type of another kind adds no line.
void DescribeType(const UField* Type, TArray<FString>& Out)
{
    if (const UClass* Class = Cast<UClass>(Type))
    {
        // The counts come from the class's own members, and the superclass is named beside it.
        Out.Add("    class " + Class->GetName() + " : " + UObject::GetNameSafe(Class->GetSuperClass()) +
                " (" + FString::FromInt(Class->GetOwnProperties().Num()) + " properties, " +
                FString::FromInt(Class->GetOwnFunctions().Num()) + " functions)");
    }
    else if (const UEnum* Enum = Cast<UEnum>(Type))
    {
        TArray<FString> Entries;
        for (const UEnum::FEntry& Entry : Enum->Entries)
            Entries.Add(Entry.Name.ToString() + "=" + FString::FromInt(Entry.Value));
        Out.Add("    enum " + Enum->GetName() + " {" + FString::Join(Entries, ", ") + "}");
    }
    else if (const UScriptStruct* Struct = Cast<UScriptStruct>(Type))
    {
        TArray<FString> Fields;
        for (const FProperty& Property : Struct->GetOwnProperties())
            Fields.Add(Property.CppType + " " + Property.Name.ToString());
        Out.Add("    struct " + Struct->GetName() + " {" + FString::Join(Fields, "; ") + "}");
    }
    else if (const UFunction* Signature = Cast<UFunction>(Type))
    {
        Out.Add("    delegate " + Signature->GetName() + "(" + JoinParams(Signature) + ") owned by " +
                UObject::GetNameSafe(Signature->OwnerClass));
    }
}
} // namespace

TArray<FString> DescribeRegistration(const FString& PackageName)
{
    TArray<FString> Out;
    const UPackage* Package = FindPackage(PackageName);
    // A missing package is marked here and its records are skipped, but the modules, the variable
    // and the project are still reported.
    Out.Add("package " + PackageName + (Package ? FString() : FString(" (missing)")));
    if (Package)
    {
        int32 Order = 0;
        for (const FRegisterCompiledInInfo* Record : GetCompiledInRecords())
        {
            // Records of other packages are passed over before Order is incremented, so the
            // numbers stay consecutive: the second matching record is "record 2" however many
            // others lie between.
            if (!FString(Record->PackageName).Equals(PackageName))
                continue;
            Out.Add("  record " + FString::FromInt(++Order) + ": " + FString(Record->HeaderName));
            for (const UField* Type : Record->Types)
                DescribeType(Type, Out);
        }
    }
    for (const FName& Module : FModuleManager::Get().GetRegisteredModuleNames())
    {
        // A registered module may have no instance yet. The null pointer then selects "not
        // loaded", and IsGameModule is not called.
        const IModuleInterface* Loaded = FModuleManager::Get().GetModule(Module);
        Out.Add("module " + Module.ToString() +
                (Loaded ? (Loaded->IsGameModule() ? " (game module, loaded)" : " (loaded)")
                        : FString(" (not loaded)")));
    }
    if (const IConsoleVariable* Variable =
            IConsoleManager::Get().FindConsoleVariable(TEXT("qmp.UseLocalProjectionData")))
        Out.Add("console variable qmp.UseLocalProjectionData = " + Variable->GetString() + " (\"" +
                Variable->GetHelp() + "\")");
    else
        Out.Add("console variable qmp.UseLocalProjectionData (missing)");
    Out.Add("project " + FString(FApp::GetProjectName()));
    return Out;
}
