#pragma once
// The object system: objects, classes and reflection, references, dynamic delegates.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/DynamicDelegate.h"
#include "UObject/GarbageCollection.h"
#include "UObject/Object.h"
#include "UObject/ObjectPtr.h"
#include "UObject/Reflection.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/SubclassOf.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"
#include "UObject/DelegateObjectTraits.h"
