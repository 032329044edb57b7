/*
 * Stores scalar and texture parameters by name and resolves them through chains of material
 * instances. A lookup starts at the instance asked, climbs through Parent, and stops at the first
 * one holding the name; only if none does is the material at the end of the chain asked. The
 * setters of a dynamic instance write to its own maps, so they override the parents without
 * changing them. WalkInstances does the climbing for the lookups and for GetBaseMaterial.
 */
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialInstanceDynamic.h"

IMPLEMENT_CLASS(UMaterial, "/Script/Engine")
IMPLEMENT_CLASS(UMaterialInstance, "/Script/Engine",
                [](FClassBuilder& B)
                { B.Property("Parent", &UMaterialInstance::Parent, CPF_VisibleAnywhere_BlueprintReadOnly); })
IMPLEMENT_CLASS(UMaterialInstanceConstant, "/Script/Engine")
IMPLEMENT_CLASS(UMaterialInstanceDynamic, "/Script/Engine",
                [](FClassBuilder& B)
                {
                    using MID = UMaterialInstanceDynamic;
                    // The getters are overloaded, so the casts below pick the one-argument forms,
                    // which return the value itself and not a found flag.
                    B.Function("SetTextureParameterValue", &MID::SetTextureParameterValue,
                               FUNC_BlueprintCallable, {"ParameterName", "Value"})
                        .Function("SetScalarParameterValue", &MID::SetScalarParameterValue,
                                  FUNC_BlueprintCallable, {"ParameterName", "Value"})
                        .Function(
                            "GetTextureParameterValue",
                            static_cast<UTexture* (MID::*)(FName) const>(&MID::GetTextureParameterValue),
                            FUNC_BlueprintCallable | FUNC_BlueprintPure, {"ParameterName"})
                        .Function("GetScalarParameterValue",
                                  static_cast<float (MID::*)(FName) const>(&MID::GetScalarParameterValue),
                                  FUNC_BlueprintCallable | FUNC_BlueprintPure, {"ParameterName"})
                        .Function("ClearParameterValues", &MID::ClearParameterValues, FUNC_BlueprintCallable);
                })

static FRegisterCompiledInInfo GMaterialsRecord("/Script/Engine", "Material.h",
                                                [](FCompiledInTypes& T)
                                                {
                                                    T.Class<UMaterial>();
                                                    T.Class<UMaterialInstance>();
                                                    T.Class<UMaterialInstanceConstant>();
                                                    T.Class<UMaterialInstanceDynamic>();
                                                });

namespace
{
// Leaves OutValue untouched when the name is absent, so a default set by the caller survives.
bool FindScalar(const TMap<FName, float>& Values, FName Name, float& OutValue)
{
    const float* Found = Values.Find(Name);
    if (Found)
        OutValue = *Found;
    return Found != nullptr;
}

// An entry holding a null texture still counts as found: the result is true and OutValue is null.
bool FindTexture(const TMap<FName, TObjectPtr<UTexture>>& Values, FName Name, UObject*& OutValue)
{
    const TObjectPtr<UTexture>* Found = Values.Find(Name);
    if (Found)
        OutValue = Found->Get();
    return Found != nullptr;
}

// Walks the instance chain without recursion; a parent cycle is a content error caught here.
constexpr int32 MaxParentDepth = 64;

// Calls FoundIn on each instance from Start upwards and stops when it returns true. Null comes
// back both then and when the chain ends without a parent, so a caller that must tell the two
// apart keeps its own flag.
template <typename Fn>
const UMaterialInterface* WalkInstances(const UMaterialInstance* Start, Fn&& FoundIn)
{
    const UMaterialInterface* Material = Start;
    int32 Depth = 0;
    while (const UMaterialInstance* Instance = Cast<UMaterialInstance>(Material))
    {
        // Depth is raised before the test, so 63 instances in a row pass and the 64th fails,
        // whether the chain is a cycle or just that long.
        checkf(++Depth < MaxParentDepth,
               "Material instance parents form a cycle: fix the instances' Parent.");
        if (FoundIn(Instance))
            return nullptr;
        Material = Instance->Parent.Get();
    }
    return Material; // the first non-instance of the chain (a UMaterial), or null
}
} // namespace

bool UMaterial::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
    return FindScalar(ScalarParameterValues, ParameterName, OutValue);
}

bool UMaterial::GetTextureParameterValue(FName ParameterName, UObject*& OutValue) const
{
    return FindTexture(TextureParameterValues, ParameterName, OutValue);
}

bool UMaterialInstance::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
    bool bFound = false;
    // The assignment inside the lambda is meant: it records the hit for the return below and stops
    // the walk. With 2.0 on the parent instance and 1.0 on the material, an instance without its
    // own entry gets 2.0.
    const UMaterialInterface* Base = WalkInstances(
        this, [&](const UMaterialInstance* Instance)
        { return bFound = FindScalar(Instance->ScalarParameterValues, ParameterName, OutValue); });
    // Base is not an instance, so this call cannot come back into this method.
    return bFound || (Base && Base->GetScalarParameterValue(ParameterName, OutValue));
}

bool UMaterialInstance::GetTextureParameterValue(FName ParameterName, UObject*& OutValue) const
{
    bool bFound = false;
    // A null texture stored on a nearer instance ends the search too, and so hides a texture set
    // further up.
    const UMaterialInterface* Base = WalkInstances(
        this, [&](const UMaterialInstance* Instance)
        { return bFound = FindTexture(Instance->TextureParameterValues, ParameterName, OutValue); });
    return bFound || (Base && Base->GetTextureParameterValue(ParameterName, OutValue));
}

UMaterialInterface* UMaterialInstance::GetBaseMaterial()
{
    const UMaterialInstance* Last = this;
    // The lambda never stops the walk, so here a null Base can only mean that the last instance
    // has no parent.
    const UMaterialInterface* Base = WalkInstances(this,
                                                   [&](const UMaterialInstance* Instance)
                                                   {
                                                       Last = Instance;
                                                       return false;
                                                   });
    // A chain that ends in an instance without a parent has that instance as its base.
    return Base ? const_cast<UMaterialInterface*>(Base)->GetBaseMaterial()
                : const_cast<UMaterialInstance*>(Last);
}

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* Parent, UObject* Outer,
                                                           FName Name)
{
    UMaterialInstanceDynamic* Instance = NewObject<UMaterialInstanceDynamic>(Outer, nullptr, Name);
    Instance->Parent = Parent;
    return Instance;
}

void UMaterialInstanceDynamic::SetTextureParameterValue(FName ParameterName, UTexture* Value)
{
    // Replaces an earlier value of the same name. Passing null stores a null override; it does not
    // remove the entry.
    TextureParameterValues.Add(ParameterName, Value);
}

void UMaterialInstanceDynamic::SetScalarParameterValue(FName ParameterName, float Value)
{
    ScalarParameterValues.Add(ParameterName, Value);
}

UTexture* UMaterialInstanceDynamic::GetTextureParameterValue(FName ParameterName) const
{
    // Stays null if nothing is found, so this form cannot tell an absent parameter from a null
    // texture; the two-argument form can.
    UObject* Value = nullptr;
    GetTextureParameterValue(ParameterName, Value);
    return Cast<UTexture>(Value);
}

float UMaterialInstanceDynamic::GetScalarParameterValue(FName ParameterName) const
{
    // Returned for an absent name, and so not to be told from a stored 0.
    float Value = 0.0f;
    GetScalarParameterValue(ParameterName, Value);
    return Value;
}

void UMaterialInstanceDynamic::ClearParameterValues()
{
    // Only this instance's own values go; Parent stays, so lookups fall through to the chain
    // again.
    TextureParameterValues.Empty();
    ScalarParameterValues.Empty();
}

void UMaterial::AddReferencedObjects(FReferenceCollector& Collector)
{
    // The texture map is not among the properties registered above, so its textures are reported
    // to the collector by hand. Scalars refer to no objects and need no such step.
    Super::AddReferencedObjects(Collector);
    for (const auto& Parameter : TextureParameterValues)
        Collector.AddReferencedObject(Parameter.Value);
}

void UMaterialInstance::AddReferencedObjects(FReferenceCollector& Collector)
{
    Super::AddReferencedObjects(Collector);
    // Covers this instance's own overrides only; textures inherited through Parent are reported by
    // the materials that hold them.
    for (const auto& Parameter : TextureParameterValues)
        Collector.AddReferencedObject(Parameter.Value);
}
