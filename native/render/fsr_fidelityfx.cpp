#include "render/fsr_fidelityfx.h"

#include <stdexcept>

#include "render/fsr_stage.h"

namespace orvek::fsr {

// The FidelityFX part is not built yet: each call says so. The destruction
// calls have nothing to release while nothing could be made.

namespace {

bool holds_nothing(const FsrFidelityFx& f) {
  return !f.upscaler_context && !f.swap_chain_context && !f.frame_generation_context;
}

}  // namespace

void load_fidelityfx(FsrStage&) { throw std::runtime_error("load_fidelityfx: not built yet"); }
bool create_frame_generation_swap_chain(FsrStage&, const d3d::SwapChainDesc&) {
  throw std::runtime_error("create_frame_generation_swap_chain: not built yet");
}
bool create_upscaler(FsrStage&) { throw std::runtime_error("create_upscaler: not built yet"); }
void create_frame_generation(FsrStage&) { throw std::runtime_error("create_frame_generation: not built yet"); }
void upscale(FsrStage&, const StageFrame&, bool) { throw std::runtime_error("upscale: not built yet"); }
void prepare_frame_generation(FsrStage&, const StageFrame&, bool) {
  throw std::runtime_error("prepare_frame_generation: not built yet");
}
void destroy_frame_generation(FsrStage& stage) {
  if (!holds_nothing(stage.ffx)) throw std::runtime_error("destroy_frame_generation: not built yet");
}
void destroy_fidelityfx(FsrStage& stage) {
  if (!holds_nothing(stage.ffx)) throw std::runtime_error("destroy_fidelityfx: not built yet");
}
void unload_fidelityfx(FsrStage&) {}

}  // namespace orvek::fsr
