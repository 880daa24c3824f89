#pragma once
// The Vulkan backend's SPIR-V 1.3 modules, compiled from vulkan_programs.cpp's
// GLSL by the build and kept in the program's read-only data.
#include <cstddef>
#include <string>

namespace orvek::vk {

struct SpirvModule {
  const char* name;            // vulkan_programs.h's program_file_name
  const unsigned char* code;   // four-byte aligned
  std::size_t size;            // bytes
};

// The module of that name, or null.
const SpirvModule* spirv_module(const std::string& name);

}  // namespace orvek::vk
