#pragma once
// Every engine math type.

#include "Math/MathUtility.h"
#include "Math/Axis.h"
#include "Math/Vector2D.h"
#include "Math/IntPoint.h"
#include "Math/Vector.h"
#include "Math/Vector4.h"
#include "Math/Plane.h"
#include "Math/Rotator.h"
#include "Math/Quat.h"
#include "Math/Matrix.h"
#include "Math/Transform.h"
#include "Math/Box.h"
#include "Math/BoxSphereBounds.h"
#include "Math/Color.h"
