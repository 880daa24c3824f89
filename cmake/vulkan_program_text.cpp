// vulkan-program-text <folder>: writes the GLSL of the Vulkan backend's
// programs into the folder (one file per module, named for glslangValidator's
// stage rule), for the build to compile to SPIR-V and embed.
#include <fstream>
#include <iostream>
#include <string>

#include "render/vulkan_programs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vulkan-program-text <folder>\n";
    return 2;
  }
  using orvek::vk::Program;
  for (int k = 0; k < orvek::vk::kProgramCount; ++k) {
    const auto p = static_cast<Program>(k);
    for (bool interlock : {true, false}) {
      if (!interlock && !orvek::vk::program_is_fragment(p)) continue;
      const std::string path = std::string(argv[1]) + "/" + orvek::vk::program_file_name(p, interlock);
      std::ofstream out(path);
      out << orvek::vk::program_source(p, interlock);
      if (!out) {
        std::cerr << "vulkan-program-text: cannot write " << path << '\n';
        return 1;
      }
    }
  }
  return 0;
}
