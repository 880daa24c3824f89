// Runs one dispatch of a presentation compute program and writes what its
// unordered views hold afterwards, for present_shader_check.py.
//
//   present-shader-run vulkan|cpu <job file> <output folder>
//
// The job is a text of lines:
//   entry <name>                        the entry point
//   spirv <file>                        its SPIR-V (vulkan only)
//   groups <x> <y>                      the dispatch
//   srv <n> <format> <w> <h> <file>     t<n>, the texels in their stored format
//   uav <n> <format> <w> <h>            u<n>, zero at the start
//   cb <n> <file>                       b<n>, 32-bit words
// Formats: b8g8r8a8_unorm r8g8b8a8_unorm r32_float r16g16_float
// r16g16b16a16_float r8_unorm. Each u<n> is written to <folder>/u<n>.raw as
// 32-bit floats, the format's channels in r, g, b, a order. The Vulkan run
// goes through the backend's device on the machine's driver: its unordered
// views are 32-bit float images of the format's channel count (the HLSL
// compiler gives RWTexture2D<floatN> that format), so the rounding of the
// stored format is left to the reader. The processor run stores the format
// itself. Exits 77 when no Vulkan device can be had.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/present_kernels.h"
#include "vulkan_compute.h"

namespace {

using fixtures::TexelFormat;

struct View {
  int reg = 0;
  TexelFormat format = TexelFormat::b8g8r8a8_unorm;
  int width = 0, height = 0;
  std::vector<std::uint8_t> bytes;  // srv only
};

struct Job {
  std::string entry, spirv;
  unsigned groups_x = 1, groups_y = 1;
  std::vector<View> srv, uav;
  std::map<int, std::vector<std::uint32_t>> cb;
};

TexelFormat format_named(const std::string& name) {
  static const std::map<std::string, TexelFormat> names = {
      {"b8g8r8a8_unorm", TexelFormat::b8g8r8a8_unorm},         {"r8g8b8a8_unorm", TexelFormat::r8g8b8a8_unorm},
      {"r32_float", TexelFormat::r32_float},                   {"r16g16_float", TexelFormat::r16g16_float},
      {"r16g16b16a16_float", TexelFormat::r16g16b16a16_float}, {"r8_unorm", TexelFormat::r8_unorm}};
  const auto it = names.find(name);
  if (it == names.end()) throw std::runtime_error("unknown format " + name);
  return it->second;
}

int channels(TexelFormat f) {
  switch (f) {
    case TexelFormat::r32_float:
    case TexelFormat::r8_unorm:
      return 1;
    case TexelFormat::r16g16_float:
      return 2;
    default:
      return 4;
  }
}

Job read_job(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  Job job;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind)) continue;
    if (kind == "entry") {
      words >> job.entry;
    } else if (kind == "spirv") {
      words >> job.spirv;
    } else if (kind == "groups") {
      words >> job.groups_x >> job.groups_y;
    } else if (kind == "srv" || kind == "uav") {
      View v;
      std::string format, file;
      words >> v.reg >> format >> v.width >> v.height;
      v.format = format_named(format);
      if (kind == "srv") {
        words >> file;
        v.bytes = vkcompute::read_file(file);
        if (v.bytes.size() != static_cast<std::size_t>(v.width * v.height) * fixtures::texel_bytes(v.format))
          throw std::runtime_error("texels of t" + std::to_string(v.reg) + " do not fill it");
        job.srv.push_back(std::move(v));
      } else {
        job.uav.push_back(std::move(v));
      }
    } else if (kind == "cb") {
      int reg = 0;
      std::string file;
      words >> reg >> file;
      const std::vector<std::uint8_t> bytes = vkcompute::read_file(file);
      std::vector<std::uint32_t> wordsv(bytes.size() / 4);
      std::memcpy(wordsv.data(), bytes.data(), wordsv.size() * 4);
      job.cb[reg] = std::move(wordsv);
    } else {
      throw std::runtime_error("unknown job line: " + line);
    }
  }
  return job;
}

void write_output(const std::string& folder, int reg, const std::vector<float>& values) {
  const std::string path = folder + "/u" + std::to_string(reg) + ".raw";
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * 4));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// ---------------------------------------------------------------------------

void run_cpu(const Job& job, const std::string& folder) {
  std::vector<fixtures::KernelTexture> srv, uav;
  srv.reserve(job.srv.size());
  uav.reserve(job.uav.size());
  fixtures::KernelBindings b;
  for (const View& v : job.srv) {
    srv.emplace_back(v.width, v.height, v.format);
    srv.back().bytes = v.bytes;
    b.srv.at(static_cast<std::size_t>(v.reg)) = &srv.back();
  }
  for (const View& v : job.uav) {
    uav.emplace_back(v.width, v.height, v.format);
    b.uav.at(static_cast<std::size_t>(v.reg)) = &uav.back();
  }
  for (const auto& [reg, words] : job.cb) b.constants.at(static_cast<std::size_t>(reg)) = words;
  fixtures::run_present_kernel(job.entry, b, job.groups_x, job.groups_y);
  for (std::size_t i = 0; i < job.uav.size(); ++i) {
    const fixtures::KernelTexture& t = uav[i];
    const int n = channels(t.format);
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(t.width * t.height * n));
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < t.width; ++x) {
        const std::array<float, 4> texel = t.load(x, y);
        values.insert(values.end(), texel.begin(), texel.begin() + n);
      }
    write_output(folder, job.uav[i].reg, values);
  }
}

// ---------------------------------------------------------------------------
// Bindings of the SPIR-V: t<n> at n, s0 and s1 at 10 and 11, u<n> at 20 + n,
// b<n> at 30 + n (the check compiles with those shifts).

using vkcompute::Buffer;
using vkcompute::Image;

VkFormat sampled_format(TexelFormat f) {
  switch (f) {
    case TexelFormat::b8g8r8a8_unorm: return VK_FORMAT_B8G8R8A8_UNORM;
    case TexelFormat::r8g8b8a8_unorm: return VK_FORMAT_R8G8B8A8_UNORM;
    case TexelFormat::r32_float: return VK_FORMAT_R32_SFLOAT;
    case TexelFormat::r16g16_float: return VK_FORMAT_R16G16_SFLOAT;
    case TexelFormat::r16g16b16a16_float: return VK_FORMAT_R16G16B16A16_SFLOAT;
    case TexelFormat::r8_unorm: return VK_FORMAT_R8_UNORM;
  }
  return VK_FORMAT_UNDEFINED;
}

VkFormat storage_format(TexelFormat f) {
  switch (channels(f)) {
    case 1: return VK_FORMAT_R32_SFLOAT;
    case 2: return VK_FORMAT_R32G32_SFLOAT;
    default: return VK_FORMAT_R32G32B32A32_SFLOAT;
  }
}

void run_vulkan(std::shared_ptr<orvek::vk::Device> device, const Job& job, const std::string& folder) {
  auto copy_image_to_buffer = reinterpret_cast<PFN_vkCmdCopyImageToBuffer>(
      device->vkGetDeviceProcAddr(device->device, "vkCmdCopyImageToBuffer"));
  if (!copy_image_to_buffer) throw std::runtime_error("Vulkan function vkCmdCopyImageToBuffer missing");

  vkcompute::ComputeRun run(device);
  std::vector<std::pair<std::uint32_t, VkDescriptorType>> bindings;
  for (const View& v : job.srv) bindings.emplace_back(static_cast<std::uint32_t>(v.reg), VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE);
  bindings.emplace_back(10, VK_DESCRIPTOR_TYPE_SAMPLER);
  bindings.emplace_back(11, VK_DESCRIPTOR_TYPE_SAMPLER);
  for (const View& v : job.uav)
    bindings.emplace_back(20 + static_cast<std::uint32_t>(v.reg), VK_DESCRIPTOR_TYPE_STORAGE_IMAGE);
  for (const auto& [reg, words] : job.cb)
    bindings.emplace_back(30 + static_cast<std::uint32_t>(reg), VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
  run.pipeline(job.spirv, job.entry.c_str(), bindings);

  for (const View& v : job.srv) {
    const auto w = static_cast<std::uint32_t>(v.width), h = static_cast<std::uint32_t>(v.height);
    Image& img = run.image(w, h, sampled_format(v.format), VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
    Buffer& staging = run.host_buffer(v.bytes.size(), VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    std::memcpy(staging.mapped, v.bytes.data(), v.bytes.size());
    run.upload(staging, 0, img, w, h, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_SHADER_READ_BIT);
    run.write_image(static_cast<std::uint32_t>(v.reg), VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE,
                    {VK_NULL_HANDLE, img.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL});
  }
  for (std::uint32_t i = 0; i < 2; ++i)
    run.write_image(10 + i, VK_DESCRIPTOR_TYPE_SAMPLER, {run.sampler(i == 0), VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED});
  std::vector<Image*> targets;
  for (const View& v : job.uav) {
    Image& img = run.image(static_cast<std::uint32_t>(v.width), static_cast<std::uint32_t>(v.height),
                           storage_format(v.format),
                           VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
    run.barrier(img.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT,
                VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    const VkClearColorValue zero{};
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    device->vkCmdClearColorImage(run.commands(), img.image, VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &range);
    run.barrier(img.image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_GENERAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
    run.write_image(20 + static_cast<std::uint32_t>(v.reg), VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,
                    {VK_NULL_HANDLE, img.view, VK_IMAGE_LAYOUT_GENERAL});
    targets.push_back(&img);
  }
  for (const auto& [reg, words] : job.cb) {
    const VkDeviceSize size = std::max<VkDeviceSize>(256, words.size() * 4);
    Buffer& b = run.host_buffer(size, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
    std::memset(b.mapped, 0, size);
    std::memcpy(b.mapped, words.data(), words.size() * 4);
    run.write_buffer(30 + static_cast<std::uint32_t>(reg), VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, {b.buffer, 0, size});
  }
  run.dispatch(job.groups_x, job.groups_y);

  std::vector<Buffer*> readbacks;
  for (std::size_t i = 0; i < job.uav.size(); ++i) {
    const View& v = job.uav[i];
    run.barrier(targets[i]->image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                VK_PIPELINE_STAGE_TRANSFER_BIT);
    Buffer& b = run.host_buffer(static_cast<VkDeviceSize>(v.width * v.height * channels(v.format) * 4),
                                VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {static_cast<std::uint32_t>(v.width), static_cast<std::uint32_t>(v.height), 1};
    copy_image_to_buffer(run.commands(), targets[i]->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, b.buffer, 1, &region);
    readbacks.push_back(&b);
  }
  run.submit_and_wait();

  for (std::size_t i = 0; i < job.uav.size(); ++i) {
    const View& v = job.uav[i];
    const std::size_t count = static_cast<std::size_t>(v.width * v.height * channels(v.format));
    std::vector<float> values(count);
    std::memcpy(values.data(), readbacks[i]->mapped, count * 4);
    write_output(folder, v.reg, values);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: present-shader-run vulkan|cpu <job> <output folder>\n";
    return 2;
  }
  try {
    const std::string backend = argv[1];
    const Job job = read_job(argv[2]);
    if (backend == "cpu") {
      run_cpu(job, argv[3]);
      return 0;
    }
    if (backend != "vulkan") throw std::runtime_error("unknown backend " + backend);
    // The machine's software driver lacks the ordered interlock that the
    // raster needs, which compute programs do not use.
    setenv("ORVEK_VULKAN_ORDERING", "barrier", 0);
    // Its fast path filters 8-bit textures with 8-bit weights and 8-bit
    // results; hardware filters them in floating point, as the check's model.
    setenv("GALLIVM_PERF", "no_aos_sampling", 0);
    std::string error;
    std::shared_ptr<orvek::vk::Device> device = orvek::vk::create_vulkan_device(error);
    if (!device) {
      std::cerr << "no Vulkan device: " << error << "\n";
      return 77;
    }
    run_vulkan(device, job, argv[3]);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "present-shader-run: " << e.what() << "\n";
    return 1;
  }
}
