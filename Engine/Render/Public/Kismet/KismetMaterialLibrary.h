#pragma once
// Blueprint-callable material helpers.

#include "CoreUObject.h"

class UMaterialInterface;
class UMaterialInstanceDynamic;

class UKismetMaterialLibrary : public UObject
{
    DECLARE_CLASS(UKismetMaterialLibrary, UObject)
public:
    /** A new dynamic instance of Parent whose outer is WorldContextObject (the transient package when
     *  null), named OptionalName when given; null for a null Parent. */
    static UMaterialInstanceDynamic* CreateDynamicMaterialInstance(UObject* WorldContextObject,
                                                                   UMaterialInterface* Parent,
                                                                   FName OptionalName = NAME_None);
};
