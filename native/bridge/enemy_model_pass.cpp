// Enemy models are posed by the enemy model pass, which comes with its own
// part of the bridge; until then a work's model keeps its node matrices and
// the call is filed among the gaps.
#include "bridge/enemy_model_pass.h"

#include "bridge/current_world.h"

void gkCalcModel(ORVEK_ENEMY_WORK* work) {
  if (work) orvek::report_not_built("gkCalcModel");
}
