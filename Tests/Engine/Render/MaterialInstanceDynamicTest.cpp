/*
 * Checks how a dynamic material instance finds a parameter: among its own values first, then up
 * through its parents to the base material. The fixture builds a material and a constant instance
 * on it, and the tests stack dynamic instances on top and compare values, owner and base. The
 * objects are made inside one package, so marking that package in teardown removes them and the
 * next test can build its own.
 */
#include "Kismet/KismetMaterialLibrary.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialInstanceDynamic.h"

#include <gtest/gtest.h>

namespace
{
// A material with two defaults, and a constant instance of it that overrides one of them.
class RenderMaterialInstanceDynamicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Package = CreatePackage("/Game/Materials/M_PortalTest");
        DefaultTexture = NewObject<UTexture>(Package);
        Material = NewObject<UMaterial>(Package, nullptr, FName("M_PortalTest"));
        // Opacity is set only here, while Glow is 3 here and 5 in the constant instance. A result
        // therefore tells which level answered.
        Material->ScalarParameterValues.Add(FName("Opacity"), 0.25f);
        Material->ScalarParameterValues.Add(FName("Glow"), 3.0f);
        Material->TextureParameterValues.Add(FName("RenderTexture"), DefaultTexture);
        Constant = NewObject<UMaterialInstanceConstant>(Package, nullptr, FName("MI_PortalTest"));
        Constant->Parent = Material;
        Constant->ScalarParameterValues.Add(FName("Glow"), 5.0f);
    }
    void TearDown() override
    {
        Package->MarkAsGarbage();
        CollectGarbage();
    }

    // Nothing in the fixture roots these objects, and plain pointers do not keep them. They stay
    // good because no test body runs a collection.
    UPackage* Package = nullptr;
    UMaterial* Material = nullptr;
    UMaterialInstanceConstant* Constant = nullptr;
    UTexture* DefaultTexture = nullptr;
};
} // namespace

TEST_F(RenderMaterialInstanceDynamicTest, ParametersComeFromTheInstanceThenItsParentChain)
{
    UMaterialInstanceDynamic* Dynamic = UMaterialInstanceDynamic::Create(Constant, Package);
    EXPECT_EQ(Dynamic->Parent.Get(), Constant);
    EXPECT_EQ(Dynamic->GetOuter(), Package);
    EXPECT_FLOAT_EQ(Dynamic->GetScalarParameterValue(FName("Glow")), 5.0f) << "the constant instance's";
    // Neither instance sets this value, so the search goes up to the material; the lower-case
    // spelling finds it too.
    EXPECT_FLOAT_EQ(Dynamic->GetScalarParameterValue(FName("opacity")), 0.25f) << "the material's default";
    EXPECT_EQ(Dynamic->GetTextureParameterValue(FName("RenderTexture")), DefaultTexture);
    EXPECT_EQ(Dynamic->GetBaseMaterial(), Material);

    UTexture* Picture = NewObject<UTexture>(Package);
    Dynamic->SetScalarParameterValue(FName("Opacity"), 1.0f);
    Dynamic->SetTextureParameterValue(FName("RenderTexture"), Picture);
    EXPECT_FLOAT_EQ(Dynamic->GetScalarParameterValue(FName("Opacity")), 1.0f);
    EXPECT_EQ(Dynamic->GetTextureParameterValue(FName("RenderTexture")), Picture);
    EXPECT_FLOAT_EQ(Material->ScalarParameterValues[FName("Opacity")], 0.25f) << "the parent is untouched";

    // A parameter no material in the chain has is not found, and the found-or-not form says so.
    float Untouched = 7.0f;
    // This form reports success and leaves the output as it was on failure, whereas the plain form
    // below gives 0, which could also be a real value.
    EXPECT_FALSE(Dynamic->GetScalarParameterValue(FName("Missing"), Untouched));
    EXPECT_FLOAT_EQ(Untouched, 7.0f);
    EXPECT_FLOAT_EQ(Dynamic->GetScalarParameterValue(FName("Missing")), 0.0f);
    EXPECT_EQ(Dynamic->GetTextureParameterValue(FName("Missing")), nullptr);

    // A dynamic instance of a dynamic instance reads through both.
    UMaterialInstanceDynamic* Nested = UMaterialInstanceDynamic::Create(Dynamic, Package);
    EXPECT_FLOAT_EQ(Nested->GetScalarParameterValue(FName("Opacity")), 1.0f);
    EXPECT_FLOAT_EQ(Nested->GetScalarParameterValue(FName("Glow")), 5.0f);

    // Nested follows its parent at lookup and holds no copy, so clearing Dynamic uncovers the
    // material's 0.25 again.
    Dynamic->ClearParameterValues();
    EXPECT_FLOAT_EQ(Nested->GetScalarParameterValue(FName("Opacity")), 0.25f);
}

TEST_F(RenderMaterialInstanceDynamicTest, KismetCreateRefusesANullParentAndNamesTheInstance)
{
    EXPECT_EQ(UKismetMaterialLibrary::CreateDynamicMaterialInstance(Package, nullptr), nullptr);
    UMaterialInstanceDynamic* Named =
        UKismetMaterialLibrary::CreateDynamicMaterialInstance(Package, Material, FName("PortalMID"));
    ASSERT_NE(Named, nullptr);
    EXPECT_EQ(Named->GetFName(), FName("PortalMID"));
    EXPECT_EQ(Named->GetOuter(), Package) << "the context object holds the instance";
    EXPECT_EQ(Named->Parent.Get(), Material);

    // Create accepts a null parent where the library function returns null. With no chain to
    // follow, textures read as null and the instance counts as its own base.
    UMaterialInstanceDynamic* Orphan = UMaterialInstanceDynamic::Create(nullptr, Package);
    EXPECT_EQ(Orphan->GetTextureParameterValue(FName("RenderTexture")), nullptr);
    EXPECT_EQ(Orphan->GetBaseMaterial(), Orphan);
}
