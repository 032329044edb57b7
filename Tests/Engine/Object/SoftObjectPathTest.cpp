// What a soft reference's path names: its package, and the asset inside it when the path names one.
#include "Misc/PackageName.h"
#include "UObject/SoftObjectPtr.h"

#include <gtest/gtest.h>

TEST(SoftObjectPathTest, PackageAndAssetNamesOfAPath)
{
    struct FCase
    {
        const char* Path;
        const char* Package;
        const char* Asset;
    };
    const FCase Cases[] = {
        {"/Game/Maps/Cave.Cave", "/Game/Maps/Cave", "Cave"},
        {"/Game/Maps/Cave_QML.Cave", "/Game/Maps/Cave_QML", "Cave"},
        {"/Game/Maps/Cave_QML.Cave:PersistentLevel.Portal_2", "/Game/Maps/Cave_QML", "Cave"},
        {"/Game/Maps/Grotto", "/Game/Maps/Grotto", ""}, // a package alone names no asset
        {"Grotto", "Grotto", ""},
        {"", "", ""},
    };
    for (const FCase& Case : Cases)
    {
        const FSoftObjectPath Path(Case.Path);
        EXPECT_EQ(Path.GetLongPackageName(), FString(Case.Package)) << Case.Path;
        EXPECT_EQ(Path.GetAssetName(), FString(Case.Asset)) << Case.Path;
        EXPECT_EQ(TSoftObjectPtr<UObject>(Path).GetAssetName(), FString(Case.Asset)) << Case.Path;
    }
    EXPECT_EQ(FPackageName::GetShortName("/Game/Maps/Grotto"), FString("Grotto"));
    EXPECT_EQ(FPackageName::GetShortName("Grotto"), FString("Grotto"));
    EXPECT_EQ(FPackageName::GetShortName("/Game/Maps/"), FString());
}
