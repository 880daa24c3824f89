#include "render/fsr_passes.h"

#include <stdexcept>

#include "render/fsr_stage.h"

namespace orvek::fsr {

// The passes are not built yet: each says so.

void create_pass_objects(FsrStage&) { throw std::runtime_error("create_pass_objects: not built yet"); }
void bind_frame_tables(FsrStage&) { throw std::runtime_error("bind_frame_tables: not built yet"); }
void upload_inputs(FsrStage&) { throw std::runtime_error("upload_inputs: not built yet"); }
void motion_pass(FsrStage&, const StageFrame&, bool) { throw std::runtime_error("motion_pass: not built yet"); }
d3d::Resource& fsr1_pass(FsrStage&) { throw std::runtime_error("fsr1_pass: not built yet"); }
void present_pass(FsrStage&, d3d::Resource&, std::int32_t, std::int32_t) {
  throw std::runtime_error("present_pass: not built yet");
}
void make_output_readable(FsrStage&, d3d::Resource&) {
  throw std::runtime_error("make_output_readable: not built yet");
}
void recreate_size_textures(FsrStage&) { throw std::runtime_error("recreate_size_textures: not built yet"); }

}  // namespace orvek::fsr
