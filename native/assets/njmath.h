#pragma once
// The console graphics library's math in one include: angles and the sine
// table, NJS_VECTOR, the random generator, matrices and projection.
#include "assets/angles.h"
#include "assets/console_rand.h"
#include "assets/matrix.h"
#include "assets/saturate.h"
#include "assets/vector.h"
