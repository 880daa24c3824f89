#pragma once
// The GPU passes of the presentation stage: its descriptor heaps, root
// signatures, compute pipelines, textures and upload buffers, and the passes
// of a frame (input upload, motion vectors, FSR 1 EASU and RCAS, bloom and
// the present pass into the back buffer). All run on the stage's one command
// list, inside a frame the stage has begun.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/d3d12_device.h"

namespace orvek::fsr {

struct FsrStage;
struct StageFrame;

struct FsrPassResources {
  std::unique_ptr<d3d::DescriptorHeap> views;     // two frame slots of 14, then each slot's blur views
  std::unique_ptr<d3d::DescriptorHeap> samplers;  // linear, point
  std::uint32_t view_increment = 0;
  std::unique_ptr<d3d::RootSignature> general_root, fsr1_root;
  std::unique_ptr<d3d::PipelineState> easu, rcas, motion, present, bloom_down, bloom_blur;
  // Made at construction.
  std::shared_ptr<d3d::Resource> colour_input, scene_input, depth_input, motion_vectors, fsr_depth, reactive;
  std::array<std::shared_ptr<d3d::Resource>, 2> upload;  // one per frame slot
  // Made at rebuilds while the settings need them.
  std::shared_ptr<d3d::Resource> upscaled, easu_output, rcas_output, bloom_a, bloom_b;
  std::shared_ptr<d3d::Resource> blank;  // made at the first rebuild, kept
};

// Construction: heaps, samplers, root signatures, pipelines, the fixed-size
// textures and the upload buffers. Throws the stage's failure texts.
void create_pass_objects(FsrStage& stage);

// At the start of every frame (and after the FSR 1 pass and the upscaler,
// which change the list's state): both heaps, the general root signature and
// the current slot's tables.
void bind_frame_tables(FsrStage& stage);

// Copies the current slot's upload buffer into the three input textures.
void upload_inputs(FsrStage& stage);

// Motion vectors, depth for FSR and the reactive mask of the frame.
void motion_pass(FsrStage& stage, const StageFrame& frame, bool reset);

// EASU and RCAS of the colour input to the fit size (called while the FSR 1
// textures exist): the RCAS output.
d3d::Resource& fsr1_pass(FsrStage& stage);

// The bloom chain when needed, then the present shader from the source (its
// size given) into the current back buffer.
void present_pass(FsrStage& stage, d3d::Resource& source, std::int32_t width, std::int32_t height);

// Brings a last output that a compute pass wrote back into the state the
// present pass reads; nothing for the colour input.
void make_output_readable(FsrStage& stage, d3d::Resource& output);

// A rebuild's textures of the fit and upscale sizes (upscaled output, FSR 1
// outputs, bloom pair; the blank texture once).
void recreate_size_textures(FsrStage& stage);

}  // namespace orvek::fsr
