#pragma once
// The everyday engine types: integers, containers, strings, names and math.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "NameTypes.h"
#include "CoreMath.h"
