// One compute dispatch on the Vulkan backend's device, for the test runners
// that check a compute program on the machine's driver: host-visible buffers,
// device-local 2D images, one descriptor set, one command buffer. Everything
// made through a ComputeRun is destroyed with it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "render/vulkan_device.h"

namespace vkcompute {

struct Buffer {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  void* mapped = nullptr;  // mapped for the whole run
};

struct Image {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
};

std::vector<std::uint8_t> read_file(const std::string& path);

class ComputeRun {
 public:
  explicit ComputeRun(std::shared_ptr<orvek::vk::Device> device);
  ~ComputeRun();
  ComputeRun(const ComputeRun&) = delete;
  ComputeRun& operator=(const ComputeRun&) = delete;

  orvek::vk::Device& device() { return *d_; }

  // Host-visible, coherent and mapped.
  Buffer& host_buffer(VkDeviceSize bytes, VkBufferUsageFlags usage);
  // Device-local, optimal tiling, one level, with a 2D view.
  Image& image(std::uint32_t w, std::uint32_t h, VkFormat format, VkImageUsageFlags usage);
  VkBufferView texel_view(const Buffer& b, VkFormat format);
  VkSampler sampler(bool linear);

  // The compute pipeline of `entry` in the SPIR-V file, with one set laid
  // out as `bindings` (one descriptor each, compute stage), and that set.
  void pipeline(const std::string& spirv_path, const char* entry,
                const std::vector<std::pair<std::uint32_t, VkDescriptorType>>& bindings);

  // Descriptor writes to the set, made at dispatch.
  void write_image(std::uint32_t binding, VkDescriptorType type, VkDescriptorImageInfo info);
  void write_buffer(std::uint32_t binding, VkDescriptorType type, VkDescriptorBufferInfo info);
  void write_texel(std::uint32_t binding, VkDescriptorType type, VkBufferView view);

  // The command buffer, begun; record into it between here and submit.
  VkCommandBuffer commands() const { return cmd_; }
  void barrier(VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags src_access,
               VkAccessFlags dst_access, VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage);
  // Copies w x h texels at `offset` of `staging` into `image`, which ends in
  // `layout`, visible to compute programs through `access`.
  void upload(const Buffer& staging, VkDeviceSize offset, const Image& image, std::uint32_t w, std::uint32_t h,
              VkImageLayout layout, VkAccessFlags access);
  // Writes the pending descriptors, binds the pipeline and its set, dispatches.
  void dispatch(std::uint32_t groups_x, std::uint32_t groups_y);
  // Ends the command buffer, submits it and waits for it.
  void submit_and_wait();

 private:
  std::shared_ptr<orvek::vk::Device> d_;
  std::deque<Buffer> buffers_;  // deques: references to them stay valid
  std::deque<Image> images_;
  std::vector<VkBufferView> buffer_views_;
  std::vector<VkSampler> samplers_;
  PFN_vkCreateBufferView create_buffer_view_ = nullptr;
  PFN_vkDestroyBufferView destroy_buffer_view_ = nullptr;
  VkDescriptorSetLayout set_layout_ = VK_NULL_HANDLE;
  VkPipelineLayout layout_ = VK_NULL_HANDLE;
  VkPipeline pipeline_ = VK_NULL_HANDLE;
  VkDescriptorPool pool_ = VK_NULL_HANDLE;
  VkDescriptorSet set_ = VK_NULL_HANDLE;
  std::deque<VkDescriptorImageInfo> image_infos_;
  std::deque<VkDescriptorBufferInfo> buffer_infos_;
  std::deque<VkBufferView> texel_infos_;
  std::vector<VkWriteDescriptorSet> writes_;
  VkCommandPool command_pool_ = VK_NULL_HANDLE;
  VkCommandBuffer cmd_ = VK_NULL_HANDLE;
  VkFence fence_ = VK_NULL_HANDLE;
};

}  // namespace vkcompute
