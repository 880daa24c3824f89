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
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/vulkan_device.h"

namespace {

using orvek::vk::Device;
using orvek::vk::vk_check;

constexpr int kSkipped = 77;

struct HostBuffer {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  void* mapped = nullptr;
};

struct Image {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
};

HostBuffer host_buffer(Device& d, VkDeviceSize bytes, VkBufferUsageFlags usage) {
  HostBuffer b;
  VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
  info.size = bytes;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  vk_check(d.vkCreateBuffer(d.device, &info, nullptr, &b.buffer), "buffer");
  VkMemoryRequirements req;
  d.vkGetBufferMemoryRequirements(d.device, b.buffer, &req);
  VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  alloc.allocationSize = req.size;
  alloc.memoryTypeIndex =
      d.find_memory_type(req.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
  vk_check(d.vkAllocateMemory(d.device, &alloc, nullptr, &b.memory), "buffer memory");
  vk_check(d.vkBindBufferMemory(d.device, b.buffer, b.memory, 0), "bind buffer");
  vk_check(d.vkMapMemory(d.device, b.memory, 0, bytes, 0, &b.mapped), "map buffer");
  return b;
}

Image storage_image(Device& d, VkFormat format, std::uint32_t w, std::uint32_t h) {
  Image i;
  VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {w, h, 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  vk_check(d.vkCreateImage(d.device, &info, nullptr, &i.image), "image");
  VkMemoryRequirements req;
  d.vkGetImageMemoryRequirements(d.device, i.image, &req);
  VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  alloc.allocationSize = req.size;
  alloc.memoryTypeIndex = d.find_memory_type(req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
  vk_check(d.vkAllocateMemory(d.device, &alloc, nullptr, &i.memory), "image memory");
  vk_check(d.vkBindImageMemory(d.device, i.image, i.memory, 0), "bind image");
  VkImageViewCreateInfo view{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
  view.image = i.image;
  view.viewType = VK_IMAGE_VIEW_TYPE_2D;
  view.format = format;
  view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vk_check(d.vkCreateImageView(d.device, &view, nullptr, &i.view), "image view");
  return i;
}

void image_barrier(Device& d, VkCommandBuffer cmd, VkImage image, VkImageLayout from, VkImageLayout to,
                   VkAccessFlags src, VkAccessFlags dst, VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage) {
  VkImageMemoryBarrier b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
  b.srcAccessMask = src;
  b.dstAccessMask = dst;
  b.oldLayout = from;
  b.newLayout = to;
  b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = image;
  b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  d.vkCmdPipelineBarrier(cmd, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &b);
}

std::vector<char> read_all(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

int run(const char* spirv_path, const char* in_path, const char* out_path) {
  std::string error;
  const std::shared_ptr<Device> device = orvek::vk::create_vulkan_device(error);
  if (!device) {
    std::printf("d3d-resolve-run: no Vulkan device: %s\n", error.c_str());
    return kSkipped;
  }
  Device& d = *device;
  const std::vector<char> code = read_all(spirv_path);
  const std::vector<char> input = read_all(in_path);
  std::uint32_t size[3];
  if (input.size() < sizeof size) throw std::runtime_error("input too short");
  std::memcpy(size, input.data(), sizeof size);
  const std::uint32_t w = size[0], h = size[1], s = size[2], rw = w * s, rh = h * s;
  const VkDeviceSize picture = VkDeviceSize(rw) * rh * 4, out_bytes = VkDeviceSize(w) * h * 4;
  if (input.size() != sizeof size + 2 * picture) throw std::runtime_error("input of the wrong size");

  auto create_buffer_view = reinterpret_cast<PFN_vkCreateBufferView>(d.vkGetDeviceProcAddr(d.device, "vkCreateBufferView"));
  auto destroy_buffer_view =
      reinterpret_cast<PFN_vkDestroyBufferView>(d.vkGetDeviceProcAddr(d.device, "vkDestroyBufferView"));
  if (!create_buffer_view || !destroy_buffer_view) throw std::runtime_error("vkCreateBufferView missing");

  HostBuffer staging = host_buffer(d, 2 * picture, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
  std::memcpy(staging.mapped, input.data() + sizeof size, 2 * picture);
  HostBuffer constants = host_buffer(d, 16, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
  const std::uint32_t resolve_cb[4] = {w, h, s, 0};
  std::memcpy(constants.mapped, resolve_cb, sizeof resolve_cb);
  HostBuffer outputs[2] = {host_buffer(d, out_bytes, VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT),
                           host_buffer(d, out_bytes, VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT)};
  VkBufferView output_views[2];
  const VkFormat output_formats[2] = {VK_FORMAT_R32_UINT, VK_FORMAT_R32_SFLOAT};
  for (int k = 0; k < 2; ++k) {
    VkBufferViewCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO};
    info.buffer = outputs[k].buffer;
    info.format = output_formats[k];
    info.range = VK_WHOLE_SIZE;
    vk_check(create_buffer_view(d.device, &info, nullptr, &output_views[k]), "buffer view");
  }
  Image images[2] = {storage_image(d, VK_FORMAT_R32_UINT, rw, rh), storage_image(d, VK_FORMAT_R32_SFLOAT, rw, rh)};

  // Set 0: the module's registers as bindings.
  const VkDescriptorType types[5] = {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,
                                     VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER,
                                     VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER};
  const std::uint32_t numbers[5] = {0, 1, 2, 4, 5};
  VkDescriptorSetLayoutBinding bindings[5];
  for (int k = 0; k < 5; ++k) bindings[k] = {numbers[k], types[k], 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr};
  VkDescriptorSetLayoutCreateInfo set_info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
  set_info.bindingCount = 5;
  set_info.pBindings = bindings;
  VkDescriptorSetLayout set_layout;
  vk_check(d.vkCreateDescriptorSetLayout(d.device, &set_info, nullptr, &set_layout), "descriptor layout");
  VkPipelineLayoutCreateInfo layout_info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
  layout_info.setLayoutCount = 1;
  layout_info.pSetLayouts = &set_layout;
  VkPipelineLayout layout;
  vk_check(d.vkCreatePipelineLayout(d.device, &layout_info, nullptr, &layout), "pipeline layout");
  VkShaderModuleCreateInfo module_info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
  std::vector<std::uint32_t> words((code.size() + 3) / 4);
  std::memcpy(words.data(), code.data(), code.size());
  module_info.codeSize = code.size();
  module_info.pCode = words.data();
  VkShaderModule module;
  vk_check(d.vkCreateShaderModule(d.device, &module_info, nullptr, &module), "shader module");
  VkComputePipelineCreateInfo pipe{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
  pipe.stage = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
  pipe.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
  pipe.stage.module = module;
  pipe.stage.pName = "cs_resolve";
  pipe.layout = layout;
  VkPipeline pipeline;
  const VkResult made = d.vkCreateComputePipelines(d.device, VK_NULL_HANDLE, 1, &pipe, nullptr, &pipeline);
  d.vkDestroyShaderModule(d.device, module, nullptr);
  vk_check(made, "resolve pipeline");

  VkDescriptorPoolSize pool_sizes[3] = {{VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 2},
                                        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1},
                                        {VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER, 2}};
  VkDescriptorPoolCreateInfo pool_info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
  pool_info.maxSets = 1;
  pool_info.poolSizeCount = 3;
  pool_info.pPoolSizes = pool_sizes;
  VkDescriptorPool pool;
  vk_check(d.vkCreateDescriptorPool(d.device, &pool_info, nullptr, &pool), "descriptor pool");
  VkDescriptorSetAllocateInfo set_alloc{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
  set_alloc.descriptorPool = pool;
  set_alloc.descriptorSetCount = 1;
  set_alloc.pSetLayouts = &set_layout;
  VkDescriptorSet set;
  vk_check(d.vkAllocateDescriptorSets(d.device, &set_alloc, &set), "descriptor set");
  VkDescriptorImageInfo image_infos[2] = {{VK_NULL_HANDLE, images[0].view, VK_IMAGE_LAYOUT_GENERAL},
                                          {VK_NULL_HANDLE, images[1].view, VK_IMAGE_LAYOUT_GENERAL}};
  VkDescriptorBufferInfo constant_info{constants.buffer, 0, 16};
  VkWriteDescriptorSet writes[5];
  for (int k = 0; k < 5; ++k) {
    writes[k] = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    writes[k].dstSet = set;
    writes[k].dstBinding = numbers[k];
    writes[k].descriptorCount = 1;
    writes[k].descriptorType = types[k];
  }
  writes[0].pImageInfo = &image_infos[0];
  writes[1].pImageInfo = &image_infos[1];
  writes[2].pBufferInfo = &constant_info;
  writes[3].pTexelBufferView = &output_views[0];
  writes[4].pTexelBufferView = &output_views[1];
  d.vkUpdateDescriptorSets(d.device, 5, writes, 0, nullptr);

  VkCommandPoolCreateInfo pool_create{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
  pool_create.queueFamilyIndex = d.queue_family;
  VkCommandPool commands;
  vk_check(d.vkCreateCommandPool(d.device, &pool_create, nullptr, &commands), "command pool");
  VkCommandBufferAllocateInfo cmd_alloc{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
  cmd_alloc.commandPool = commands;
  cmd_alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  cmd_alloc.commandBufferCount = 1;
  VkCommandBuffer cmd;
  vk_check(d.vkAllocateCommandBuffers(d.device, &cmd_alloc, &cmd), "command buffer");
  VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
  vk_check(d.vkBeginCommandBuffer(cmd, &begin), "command begin");
  for (int k = 0; k < 2; ++k) {
    image_barrier(d, cmd, images[k].image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
                  VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkBufferImageCopy region{};
    region.bufferOffset = VkDeviceSize(k) * picture;
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {rw, rh, 1};
    d.vkCmdCopyBufferToImage(cmd, staging.buffer, images[k].image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    image_barrier(d, cmd, images[k].image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL,
                  VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT,
                  VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
  }
  d.vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline);
  d.vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &set, 0, nullptr);
  d.vkCmdDispatch(cmd, (w + 15) / 16, (h + 15) / 16, 1);
  VkMemoryBarrier host{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
  host.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
  host.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  d.vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &host, 0,
                         nullptr, 0, nullptr);
  vk_check(d.vkEndCommandBuffer(cmd), "command end");
  VkFenceCreateInfo fence_info{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
  VkFence fence;
  vk_check(d.vkCreateFence(d.device, &fence_info, nullptr, &fence), "fence");
  VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &cmd;
  vk_check(d.vkQueueSubmit(d.queue, 1, &submit, fence), "submit");
  vk_check(d.vkWaitForFences(d.device, 1, &fence, VK_TRUE, UINT64_MAX), "wait");

  std::ofstream out(out_path, std::ios::binary);
  out.write(static_cast<const char*>(outputs[0].mapped), std::streamsize(out_bytes));
  out.write(static_cast<const char*>(outputs[1].mapped), std::streamsize(out_bytes));
  if (!out) throw std::runtime_error(std::string("cannot write ") + out_path);

  d.vkDestroyFence(d.device, fence, nullptr);
  d.vkDestroyCommandPool(d.device, commands, nullptr);
  d.vkDestroyDescriptorPool(d.device, pool, nullptr);
  d.vkDestroyPipeline(d.device, pipeline, nullptr);
  d.vkDestroyPipelineLayout(d.device, layout, nullptr);
  d.vkDestroyDescriptorSetLayout(d.device, set_layout, nullptr);
  for (Image& i : images) {
    d.vkDestroyImageView(d.device, i.view, nullptr);
    d.vkDestroyImage(d.device, i.image, nullptr);
    d.vkFreeMemory(d.device, i.memory, nullptr);
  }
  for (VkBufferView v : output_views) destroy_buffer_view(d.device, v, nullptr);
  for (HostBuffer* b : {&staging, &constants, &outputs[0], &outputs[1]}) {
    d.vkDestroyBuffer(d.device, b->buffer, nullptr);
    d.vkFreeMemory(d.device, b->memory, nullptr);
  }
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
