#pragma once
// The GLSL 4.50 source of the Vulkan backend's seven programs: the shared
// pixel rules with storage-image fetches in front and the main functions
// behind. The build compiles them to SPIR-V 1.3 and embeds the modules
// (vulkan_spirv.h); the fragment programs come in two orderings: the ordered
// pixel interlock, and without it for devices whose draws are separated by
// pipeline barriers.
#include <string>

namespace orvek::vk {

enum class Program {
  raster_vertex,
  raster_fragment,
  mask_vertex,
  mask_fragment,
  composite_vertex,
  composite_fragment,
  resolve,
};
inline constexpr int kProgramCount = 7;

bool program_is_fragment(Program p);
// The file the build writes the source to: "<name>.vert", "<name>.frag"
// (interlock), "<name>_barrier.frag" or "resolve.comp".
std::string program_file_name(Program p, bool interlock);
std::string program_source(Program p, bool interlock);

}  // namespace orvek::vk
