#pragma once
// The presentation stage's FidelityFX part: the libraries loaded at run time
// from the SDK directory, the upscaler and frame-generation contexts, the
// per-frame upscale and frame-generation calls, and their tear-down. Missing
// libraries or providers never fail the stage; they add notes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d_present.h"

namespace orvek::fsr {

struct FsrStage;
struct StageFrame;

struct FsrFidelityFx {
  bool upscaler_provider = false;          // a FidelityFX upscaler provider was found
  bool frame_generation_provider = false;  // a frame-generation provider was found
  bool int8 = false;                       // the INT8 upscaler model was loaded
  bool frame_generation_reset = false;     // the next prepare call resets
  void* upscaler_context = nullptr;
  void* swap_chain_context = nullptr;
  void* frame_generation_context = nullptr;
  std::uint64_t frame_id = 0;
  std::vector<std::uint64_t> versions;
  std::vector<std::string> version_names;
  std::string upscaler_name;
};

// Construction, before the swap chain: loads the libraries and queries the
// providers.
void load_fidelityfx(FsrStage& stage);

// Construction, with a frame-generation provider: the frame-generation swap
// chain for the window. True when it became the stage's swap chain.
bool create_frame_generation_swap_chain(FsrStage& stage, const d3d::SwapChainDesc& desc);

// Every rebuild, once the fit rectangle is known; false when no upscaler
// version could be created.
bool create_upscaler(FsrStage& stage);
// At the end of every rebuild.
void create_frame_generation(FsrStage& stage);

// Each rendered frame while the context exists.
void upscale(FsrStage& stage, const StageFrame& frame, bool reset);
void prepare_frame_generation(FsrStage& stage, const StageFrame& frame, bool reset);

// Before a swap-chain resize, at every frame-generation setup, at destruction.
void destroy_frame_generation(FsrStage& stage);

// Destruction, once the GPU is idle: the upscaler context, frame generation
// and the frame-generation swap chain's context.
void destroy_fidelityfx(FsrStage& stage);
// Destruction, after the swap chain was released: the libraries.
void unload_fidelityfx(FsrStage& stage);

}  // namespace orvek::fsr
