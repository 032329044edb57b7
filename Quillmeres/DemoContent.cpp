#include "DemoContent.h"

#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "StaticMesh.h"

namespace
{
// An asset object named after the text after the path's '.', in the package before it.
template <typename T>
T* MakeAsset(const FString& Path)
{
    FString PackageName, AssetName;
    Path.Split(".", &PackageName, &AssetName);
    return NewObject<T>(CreatePackage(PackageName), T::StaticClass(), FName(AssetName),
                        RF_Public | RF_Standalone);
}

UStaticMesh* MakeMesh(const FString& Path, const FVector& Extent)
{
    UStaticMesh* Mesh = MakeAsset<UStaticMesh>(Path);
    Mesh->SetBounds(FBoxSphereBounds(FVector::ZeroVector, Extent, Extent.Size()));
    Mesh->StaticMaterials.Add(nullptr);
    return Mesh;
}

UMaterialInstanceConstant* MakeInstance(const FString& Path, UMaterial* Parent)
{
    UMaterialInstanceConstant* Instance = MakeAsset<UMaterialInstanceConstant>(Path);
    Instance->Parent = Parent;
    return Instance;
}

// The parent material of the portal's pictures: it shows "RenderTexture" behind a cover whose
// "Opacity" fades it out.
UMaterial* PortalBaseMaterial()
{
    static const FString Path = "/Quillmere/Portals/Material/M_Portal.M_Portal";
    if (UMaterial* Existing = FindObject<UMaterial>(nullptr, Path))
        return Existing;
    UMaterial* Material = MakeAsset<UMaterial>(Path);
    Material->TextureParameterValues.Add(FName("RenderTexture"), nullptr);
    Material->ScalarParameterValues.Add(FName("Opacity"), 1.0f);
    return Material;
}
} // namespace

void RegisterPortalAssets()
{
    // A flat disc 100 units across in its own XY plane; the portal stands it up and scales it.
    RegisterAssetFactory(
        "/Quillmere/Portals/Mesh/Elipse.Elipse",
        [] { return MakeMesh("/Quillmere/Portals/Mesh/Elipse.Elipse", FVector(50.0, 50.0, 0.5)); });
    RegisterAssetFactory("/Quillmere/Portals/Mesh/PortalElipseWay.PortalElipseWay",
                         [] {
                             return MakeMesh("/Quillmere/Portals/Mesh/PortalElipseWay.PortalElipseWay",
                                             FVector(56.0, 56.0, 4.0));
                         });
    RegisterAssetFactory(
        "/Quillmere/Portals/Material/MI_Portal.MI_Portal",
        [] { return MakeInstance("/Quillmere/Portals/Material/MI_Portal.MI_Portal", PortalBaseMaterial()); });
    RegisterAssetFactory("/Quillmere/Portals/Material/MI_PortalCover.MI_PortalCover",
                         [] {
                             return MakeInstance("/Quillmere/Portals/Material/MI_PortalCover.MI_PortalCover",
                                                 PortalBaseMaterial());
                         });
    RegisterAssetFactory(
        "/Quillmere/Portals/Material/MI_PortalBorder.MI_PortalBorder",
        []
        {
            UMaterial* Border =
                MakeAsset<UMaterial>("/Quillmere/Portals/Material/M_PortalBorder.M_PortalBorder");
            return MakeInstance("/Quillmere/Portals/Material/MI_PortalBorder.MI_PortalBorder", Border);
        });
}

namespace
{
// The packaged content is there from the start, as a game's pak files are.
const bool bPortalAssetsRegistered = (RegisterPortalAssets(), true);
} // namespace
