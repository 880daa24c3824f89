#pragma once
// Posing enemy models from their works.
#include "enemies/enemy_work.h"

// Computes the joint matrices of the work's model for this frame (the
// current world's entity that holds the work).
void gkCalcModel(ORVEK_ENEMY_WORK* work);
