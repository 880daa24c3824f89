// d3d-resolve-run: dispatches the Direct3D programs' cs_resolve, compiled to
// SPIR-V by glslang's HLSL front end, on the Vulkan device of the Vulkan
// backend (lavapipe in the tests), for d3d_resolve_check.py.
//   d3d-resolve-run <cs_resolve.spv> <in> <out>
// <in>: W, H, S as three little-endian u32, then the render-size colour
// (u32) and depth (f32) pictures, row by row. <out>: the W x H colour and
// depth outputs. The module's bindings are its registers: u0, u1 the colour
// and depth targets (storage images), b2 ResolveCB, u4, u5 the outputs
// (storage texel buffers). Ends with status 77 when there is no device.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vulkan_compute.h"

namespace {

using orvek::vk::Device;
using vkcompute::Buffer;
using vkcompute::ComputeRun;
using vkcompute::Image;

constexpr int kSkipped = 77;

int run(const char* spirv_path, const char* in_path, const char* out_path) {
  std::string error;
  const std::shared_ptr<Device> device = orvek::vk::create_vulkan_device(error);
  if (!device) {
    std::printf("d3d-resolve-run: no Vulkan device: %s\n", error.c_str());
    return kSkipped;
  }
  const std::vector<std::uint8_t> input = vkcompute::read_file(in_path);
  std::uint32_t size[3];
  if (input.size() < sizeof size) throw std::runtime_error("input too short");
  std::memcpy(size, input.data(), sizeof size);
  const std::uint32_t w = size[0], h = size[1], s = size[2], rw = w * s, rh = h * s;
  const VkDeviceSize picture = VkDeviceSize(rw) * rh * 4, out_bytes = VkDeviceSize(w) * h * 4;
  if (input.size() != sizeof size + 2 * picture) throw std::runtime_error("input of the wrong size");

  ComputeRun run(device);
  Buffer& staging = run.host_buffer(2 * picture, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
  std::memcpy(staging.mapped, input.data() + sizeof size, 2 * picture);
  Buffer& constants = run.host_buffer(16, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
  const std::uint32_t resolve_cb[4] = {w, h, s, 0};
  std::memcpy(constants.mapped, resolve_cb, sizeof resolve_cb);
  Buffer* outputs[2] = {&run.host_buffer(out_bytes, VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT),
                        &run.host_buffer(out_bytes, VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT)};
  const VkFormat formats[2] = {VK_FORMAT_R32_UINT, VK_FORMAT_R32_SFLOAT};

  // Set 0: the module's registers as bindings.
  run.pipeline(spirv_path, "cs_resolve",
               {{0, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE},
                {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE},
                {2, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER},
                {4, VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER},
                {5, VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER}});
  for (std::uint32_t k = 0; k < 2; ++k) {
    Image& target = run.image(rw, rh, formats[k], VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
    run.upload(staging, k * picture, target, rw, rh, VK_IMAGE_LAYOUT_GENERAL,
               VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT);
    run.write_image(k, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, {VK_NULL_HANDLE, target.view, VK_IMAGE_LAYOUT_GENERAL});
    run.write_texel(4 + k, VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER, run.texel_view(*outputs[k], formats[k]));
  }
  run.write_buffer(2, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, {constants.buffer, 0, 16});
  run.dispatch((w + 15) / 16, (h + 15) / 16);
  VkMemoryBarrier host{};
  host.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
  host.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
  host.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  device->vkCmdPipelineBarrier(run.commands(), VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1,
                               &host, 0, nullptr, 0, nullptr);
  run.submit_and_wait();

  std::ofstream out(out_path, std::ios::binary);
  out.write(static_cast<const char*>(outputs[0]->mapped), std::streamsize(out_bytes));
  out.write(static_cast<const char*>(outputs[1]->mapped), std::streamsize(out_bytes));
  if (!out) throw std::runtime_error(std::string("cannot write ") + out_path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: d3d-resolve-run <cs_resolve.spv> <in> <out>\n");
    return 1;
  }
  try {
    return run(argv[1], argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "d3d-resolve-run: %s\n", e.what());
    return 1;
  }
}
