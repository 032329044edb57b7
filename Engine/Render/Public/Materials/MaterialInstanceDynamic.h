#pragma once
// UMaterialInstanceDynamic: a material instance made at run time whose parameters code sets; every
// parameter it does not set comes from its parent (a material, a constant instance or another dynamic one).
//   UMaterialInstanceDynamic* MID = UMaterialInstanceDynamic::Create(Mesh->GetMaterial(0), Level);
//   MID->SetTextureParameterValue(FName("RenderTexture"), RenderTarget);
//   Mesh->SetMaterial(0, MID);

#include "Materials/MaterialInstance.h"

class UMaterialInstanceDynamic : public UMaterialInstance
{
    DECLARE_CLASS(UMaterialInstanceDynamic, UMaterialInstance)
public:
    /** A new instance of Parent inside Outer (the transient package when null), named Name (unique when
     *  empty or taken). A null Parent gives an instance whose unset parameters are never found. */
    static UMaterialInstanceDynamic* Create(UMaterialInterface* Parent, UObject* Outer,
                                            FName Name = NAME_None);

    /** Sets the texture parameter on this instance; a null Value is stored and read back as null. */
    void SetTextureParameterValue(FName ParameterName, UTexture* Value);
    /** Sets the scalar parameter on this instance. */
    void SetScalarParameterValue(FName ParameterName, float Value);

    /** This instance's value, else the parent chain's; null when no material in the chain has it. */
    UTexture* GetTextureParameterValue(FName ParameterName) const;
    /** This instance's value, else the parent chain's; 0 when no material in the chain has it. */
    float GetScalarParameterValue(FName ParameterName) const;
    // The found-or-not forms of UMaterialInstance stay callable next to these.
    using UMaterialInstance::GetScalarParameterValue;
    using UMaterialInstance::GetTextureParameterValue;

    /** Removes every parameter set on this instance, so all come from the parent again. */
    void ClearParameterValues();
};
