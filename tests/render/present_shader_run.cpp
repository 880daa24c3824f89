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
#include <deque>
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
#include "render/vulkan_device.h"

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

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
        v.bytes = read_file(file);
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
      const std::vector<std::uint8_t> bytes = read_file(file);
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

using orvek::vk::vk_check;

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

struct Buffer {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  void* mapped = nullptr;
};

struct Image {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
};

class VulkanRun {
 public:
  explicit VulkanRun(std::shared_ptr<orvek::vk::Device> device) : d_(std::move(device)) {}
  ~VulkanRun() {
    VkDevice dev = d_->device;
    d_->vkDeviceWaitIdle(dev);
    if (pipeline_) d_->vkDestroyPipeline(dev, pipeline_, nullptr);
    if (layout_) d_->vkDestroyPipelineLayout(dev, layout_, nullptr);
    if (set_layout_) d_->vkDestroyDescriptorSetLayout(dev, set_layout_, nullptr);
    if (pool_) d_->vkDestroyDescriptorPool(dev, pool_, nullptr);
    if (module_) d_->vkDestroyShaderModule(dev, module_, nullptr);
    for (VkSampler s : samplers_) d_->vkDestroySampler(dev, s, nullptr);
    for (Image& i : images_) {
      d_->vkDestroyImageView(dev, i.view, nullptr);
      d_->vkDestroyImage(dev, i.image, nullptr);
      d_->vkFreeMemory(dev, i.memory, nullptr);
    }
    for (Buffer& b : buffers_) {
      d_->vkDestroyBuffer(dev, b.buffer, nullptr);
      d_->vkFreeMemory(dev, b.memory, nullptr);
    }
    if (fence_) d_->vkDestroyFence(dev, fence_, nullptr);
    if (commands_) d_->vkDestroyCommandPool(dev, commands_, nullptr);
  }

  void run(const Job& job, const std::string& folder);

 private:
  Buffer& make_buffer(VkDeviceSize size, VkBufferUsageFlags usage) {
    VkBufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    Buffer b;
    vk_check(d_->vkCreateBuffer(d_->device, &info, nullptr, &b.buffer), "create buffer");
    VkMemoryRequirements req;
    d_->vkGetBufferMemoryRequirements(d_->device, b.buffer, &req);
    VkMemoryAllocateInfo alloc{};
    alloc.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = d_->find_memory_type(
        req.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    vk_check(d_->vkAllocateMemory(d_->device, &alloc, nullptr, &b.memory), "allocate buffer memory");
    vk_check(d_->vkBindBufferMemory(d_->device, b.buffer, b.memory, 0), "bind buffer memory");
    vk_check(d_->vkMapMemory(d_->device, b.memory, 0, VK_WHOLE_SIZE, 0, &b.mapped), "map buffer");
    buffers_.push_back(b);
    return buffers_.back();
  }

  Image& make_image(int w, int h, VkFormat format, VkImageUsageFlags usage) {
    VkImageCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    info.extent = {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = usage;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    Image i;
    vk_check(d_->vkCreateImage(d_->device, &info, nullptr, &i.image), "create image");
    VkMemoryRequirements req;
    d_->vkGetImageMemoryRequirements(d_->device, i.image, &req);
    VkMemoryAllocateInfo alloc{};
    alloc.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = d_->find_memory_type(req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    vk_check(d_->vkAllocateMemory(d_->device, &alloc, nullptr, &i.memory), "allocate image memory");
    vk_check(d_->vkBindImageMemory(d_->device, i.image, i.memory, 0), "bind image memory");
    VkImageViewCreateInfo view{};
    view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    view.image = i.image;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = format;
    view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vk_check(d_->vkCreateImageView(d_->device, &view, nullptr, &i.view), "create image view");
    images_.push_back(i);
    return images_.back();
  }

  void barrier(VkCommandBuffer cb, VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags src_access,
               VkAccessFlags dst_access, VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage) {
    VkImageMemoryBarrier b{};
    b.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    b.srcAccessMask = src_access;
    b.dstAccessMask = dst_access;
    b.oldLayout = from;
    b.newLayout = to;
    b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = image;
    b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    d_->vkCmdPipelineBarrier(cb, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &b);
  }

  std::shared_ptr<orvek::vk::Device> d_;
  std::deque<Buffer> buffers_;  // deques: references to them stay valid
  std::deque<Image> images_;
  std::vector<VkSampler> samplers_;
  VkShaderModule module_ = VK_NULL_HANDLE;
  VkDescriptorSetLayout set_layout_ = VK_NULL_HANDLE;
  VkPipelineLayout layout_ = VK_NULL_HANDLE;
  VkPipeline pipeline_ = VK_NULL_HANDLE;
  VkDescriptorPool pool_ = VK_NULL_HANDLE;
  VkCommandPool commands_ = VK_NULL_HANDLE;
  VkFence fence_ = VK_NULL_HANDLE;
};

void VulkanRun::run(const Job& job, const std::string& folder) {
  VkDevice dev = d_->device;
  auto copy_image_to_buffer =
      reinterpret_cast<PFN_vkCmdCopyImageToBuffer>(d_->vkGetDeviceProcAddr(dev, "vkCmdCopyImageToBuffer"));
  if (!copy_image_to_buffer) throw std::runtime_error("Vulkan function vkCmdCopyImageToBuffer missing");

  const std::vector<std::uint8_t> code = read_file(job.spirv);
  VkShaderModuleCreateInfo module_info{};
  module_info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
  module_info.codeSize = code.size();
  module_info.pCode = reinterpret_cast<const std::uint32_t*>(code.data());
  vk_check(d_->vkCreateShaderModule(dev, &module_info, nullptr, &module_), "create shader module");

  for (const bool linear : {true, false}) {
    VkSamplerCreateInfo s{};
    s.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    s.magFilter = s.minFilter = linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    s.mipmapMode = linear ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    s.addressModeU = s.addressModeV = s.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    s.maxLod = 1000.0f;
    VkSampler sampler;
    vk_check(d_->vkCreateSampler(dev, &s, nullptr, &sampler), "create sampler");
    samplers_.push_back(sampler);
  }

  std::vector<VkDescriptorSetLayoutBinding> bindings;
  auto add_binding = [&](std::uint32_t binding, VkDescriptorType type) {
    VkDescriptorSetLayoutBinding b{};
    b.binding = binding;
    b.descriptorType = type;
    b.descriptorCount = 1;
    b.stageFlags = VK_SHADER_STAGE_COMPUTE_BIT;
    bindings.push_back(b);
  };
  for (const View& v : job.srv) add_binding(static_cast<std::uint32_t>(v.reg), VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE);
  add_binding(10, VK_DESCRIPTOR_TYPE_SAMPLER);
  add_binding(11, VK_DESCRIPTOR_TYPE_SAMPLER);
  for (const View& v : job.uav) add_binding(20 + static_cast<std::uint32_t>(v.reg), VK_DESCRIPTOR_TYPE_STORAGE_IMAGE);
  for (const auto& [reg, words] : job.cb) add_binding(30 + static_cast<std::uint32_t>(reg), VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
  VkDescriptorSetLayoutCreateInfo set_info{};
  set_info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
  set_info.bindingCount = static_cast<std::uint32_t>(bindings.size());
  set_info.pBindings = bindings.data();
  vk_check(d_->vkCreateDescriptorSetLayout(dev, &set_info, nullptr, &set_layout_), "create set layout");
  VkPipelineLayoutCreateInfo layout_info{};
  layout_info.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
  layout_info.setLayoutCount = 1;
  layout_info.pSetLayouts = &set_layout_;
  vk_check(d_->vkCreatePipelineLayout(dev, &layout_info, nullptr, &layout_), "create pipeline layout");
  VkComputePipelineCreateInfo pipe{};
  pipe.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO;
  pipe.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  pipe.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
  pipe.stage.module = module_;
  pipe.stage.pName = job.entry.c_str();
  pipe.layout = layout_;
  vk_check(d_->vkCreateComputePipelines(dev, VK_NULL_HANDLE, 1, &pipe, nullptr, &pipeline_), "create pipeline");

  const VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 8},
                                        {VK_DESCRIPTOR_TYPE_SAMPLER, 2},
                                        {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 8},
                                        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 4}};
  VkDescriptorPoolCreateInfo pool_info{};
  pool_info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
  pool_info.maxSets = 1;
  pool_info.poolSizeCount = 4;
  pool_info.pPoolSizes = sizes;
  vk_check(d_->vkCreateDescriptorPool(dev, &pool_info, nullptr, &pool_), "create descriptor pool");
  VkDescriptorSetAllocateInfo set_alloc{};
  set_alloc.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
  set_alloc.descriptorPool = pool_;
  set_alloc.descriptorSetCount = 1;
  set_alloc.pSetLayouts = &set_layout_;
  VkDescriptorSet set;
  vk_check(d_->vkAllocateDescriptorSets(dev, &set_alloc, &set), "allocate descriptor set");

  VkCommandPoolCreateInfo pool{};

  pool.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
  pool.queueFamilyIndex = d_->queue_family;
  vk_check(d_->vkCreateCommandPool(dev, &pool, nullptr, &commands_), "create command pool");
  VkCommandBufferAllocateInfo cb_alloc{};
  cb_alloc.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
  cb_alloc.commandPool = commands_;
  cb_alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  cb_alloc.commandBufferCount = 1;
  VkCommandBuffer cb;
  vk_check(d_->vkAllocateCommandBuffers(dev, &cb_alloc, &cb), "allocate command buffer");
  VkCommandBufferBeginInfo begin{};
  begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vk_check(d_->vkBeginCommandBuffer(cb, &begin), "begin command buffer");

  std::vector<VkDescriptorImageInfo> image_infos;
  std::vector<VkDescriptorBufferInfo> buffer_infos;
  image_infos.reserve(32);
  buffer_infos.reserve(8);
  std::vector<VkWriteDescriptorSet> writes;
  auto write = [&](std::uint32_t binding, VkDescriptorType type, const VkDescriptorImageInfo* image,
                   const VkDescriptorBufferInfo* buffer) {
    VkWriteDescriptorSet w{};
    w.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    w.dstSet = set;
    w.dstBinding = binding;
    w.descriptorCount = 1;
    w.descriptorType = type;
    w.pImageInfo = image;
    w.pBufferInfo = buffer;
    writes.push_back(w);
  };

  for (const View& v : job.srv) {
    Image& img = make_image(v.width, v.height, sampled_format(v.format),
                            VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
    Buffer& staging = make_buffer(v.bytes.size(), VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    std::memcpy(staging.mapped, v.bytes.data(), v.bytes.size());
    barrier(cb, img.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
            VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {static_cast<std::uint32_t>(v.width), static_cast<std::uint32_t>(v.height), 1};
    d_->vkCmdCopyBufferToImage(cb, staging.buffer, img.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    barrier(cb, img.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
            VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
            VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
    image_infos.push_back({VK_NULL_HANDLE, img.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL});
    write(static_cast<std::uint32_t>(v.reg), VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, &image_infos.back(), nullptr);
  }
  for (std::uint32_t i = 0; i < 2; ++i) {
    image_infos.push_back({samplers_[i], VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED});
    write(10 + i, VK_DESCRIPTOR_TYPE_SAMPLER, &image_infos.back(), nullptr);
  }
  std::vector<Image*> targets;
  for (const View& v : job.uav) {
    Image& img = make_image(v.width, v.height, storage_format(v.format),
                            VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                                VK_IMAGE_USAGE_TRANSFER_DST_BIT);
    barrier(cb, img.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, 0, VK_ACCESS_TRANSFER_WRITE_BIT,
            VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    const VkClearColorValue zero{};
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    d_->vkCmdClearColorImage(cb, img.image, VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &range);
    barrier(cb, img.image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_GENERAL, VK_ACCESS_TRANSFER_WRITE_BIT,
            VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
            VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
    image_infos.push_back({VK_NULL_HANDLE, img.view, VK_IMAGE_LAYOUT_GENERAL});
    write(20 + static_cast<std::uint32_t>(v.reg), VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, &image_infos.back(), nullptr);
    targets.push_back(&img);
  }
  for (const auto& [reg, words] : job.cb) {
    const VkDeviceSize size = std::max<VkDeviceSize>(256, words.size() * 4);
    Buffer& b = make_buffer(size, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
    std::memset(b.mapped, 0, size);
    std::memcpy(b.mapped, words.data(), words.size() * 4);
    buffer_infos.push_back({b.buffer, 0, size});
    write(30 + static_cast<std::uint32_t>(reg), VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, nullptr, &buffer_infos.back());
  }
  d_->vkUpdateDescriptorSets(dev, static_cast<std::uint32_t>(writes.size()), writes.data(), 0, nullptr);

  d_->vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline_);
  d_->vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_COMPUTE, layout_, 0, 1, &set, 0, nullptr);
  d_->vkCmdDispatch(cb, job.groups_x, job.groups_y, 1);

  std::vector<Buffer*> readbacks;
  for (std::size_t i = 0; i < job.uav.size(); ++i) {
    const View& v = job.uav[i];
    barrier(cb, targets[i]->image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
            VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
            VK_PIPELINE_STAGE_TRANSFER_BIT);
    Buffer& b = make_buffer(static_cast<VkDeviceSize>(v.width * v.height * channels(v.format) * 4),
                            VK_BUFFER_USAGE_TRANSFER_DST_BIT);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {static_cast<std::uint32_t>(v.width), static_cast<std::uint32_t>(v.height), 1};
    copy_image_to_buffer(cb, targets[i]->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, b.buffer, 1, &region);
    readbacks.push_back(&b);
  }
  vk_check(d_->vkEndCommandBuffer(cb), "end command buffer");
  VkFenceCreateInfo fence_info{};
  fence_info.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
  vk_check(d_->vkCreateFence(dev, &fence_info, nullptr, &fence_), "create fence");
  VkSubmitInfo submit{};
  submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &cb;
  vk_check(d_->vkQueueSubmit(d_->queue, 1, &submit, fence_), "submit");
  vk_check(d_->vkWaitForFences(dev, 1, &fence_, VK_TRUE, UINT64_MAX), "wait for fence");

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
    VulkanRun(device).run(job, argv[3]);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "present-shader-run: " << e.what() << "\n";
    return 1;
  }
}
