#pragma once
// Axis selectors for matrix and transform axis queries.

#include "CoreTypes.h"

namespace EAxis
{
enum Type : uint8
{
    None,
    X,
    Y,
    Z,
};
} // namespace EAxis
