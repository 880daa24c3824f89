/*
 * Runs a compute shader through Vulkan, from loading its SPIR-V to waiting for the GPU to finish.
 * The constructor opens a command buffer, and uploads, barriers and the dispatch are recorded into
 * it as they are called. Buffers, images and samplers can be made at any time before use, but
 * pipeline() must come before the descriptor writes, which need the set it allocates. The writes
 * are queued and reach the set in dispatch(), after which submit_and_wait() ends the recording.
 * The object owns the Vulkan handles it creates and releases them in its destructor.
 */
#include "vulkan_compute.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace vkcompute {

using orvek::vk::vk_check;

// Throws when the file cannot be opened; an empty file gives an empty vector.
std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Leaves the command buffer in the recording state, so upload, barrier and dispatch can record
// without any further preparation.
ComputeRun::ComputeRun(std::shared_ptr<orvek::vk::Device> device) : d_(std::move(device)) {
  VkCommandPoolCreateInfo pool{};
  pool.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
  pool.queueFamilyIndex = d_->queue_family;
  vk_check(d_->vkCreateCommandPool(d_->device, &pool, nullptr, &command_pool_), "create command pool");
  VkCommandBufferAllocateInfo alloc{};
  alloc.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
  alloc.commandPool = command_pool_;
  alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  alloc.commandBufferCount = 1;
  vk_check(d_->vkAllocateCommandBuffers(d_->device, &alloc, &cmd_), "allocate command buffer");
  VkCommandBufferBeginInfo begin{};
  begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  // Promises Vulkan a single submission of this recording, which fits one call of submit_and_wait
  // per object.
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vk_check(d_->vkBeginCommandBuffer(cmd_, &begin), "begin command buffer");
}

ComputeRun::~ComputeRun() {
  VkDevice dev = d_->device;
  // Nothing the GPU may still be using can be destroyed, so the device has to be idle first, also
  // when a run was submitted but its wait failed.
  d_->vkDeviceWaitIdle(dev);
  // The handles tested here stay unset when pipeline() or submit_and_wait() was not reached, so a
  // run abandoned early can still be torn down. Destroying the descriptor pool below also frees
  // set_.
  if (pipeline_) d_->vkDestroyPipeline(dev, pipeline_, nullptr);
  if (layout_) d_->vkDestroyPipelineLayout(dev, layout_, nullptr);
  if (set_layout_) d_->vkDestroyDescriptorSetLayout(dev, set_layout_, nullptr);
  if (pool_) d_->vkDestroyDescriptorPool(dev, pool_, nullptr);
  for (VkSampler s : samplers_) d_->vkDestroySampler(dev, s, nullptr);
  // The function pointer is set whenever this list has entries, because texel_view loads it before
  // it adds a view. The views go before the buffers they look into.
  for (VkBufferView v : buffer_views_) destroy_buffer_view_(dev, v, nullptr);
  for (Image& i : images_) {
    // A view refers to its image and the image to its memory, hence this order.
    d_->vkDestroyImageView(dev, i.view, nullptr);
    d_->vkDestroyImage(dev, i.image, nullptr);
    d_->vkFreeMemory(dev, i.memory, nullptr);
  }
  for (Buffer& b : buffers_) {
    d_->vkDestroyBuffer(dev, b.buffer, nullptr);
    // Freeing the memory also ends the mapping made in host_buffer, so no unmap call is needed.
    d_->vkFreeMemory(dev, b.memory, nullptr);
  }
  if (fence_) d_->vkDestroyFence(dev, fence_, nullptr);
  // Destroying the pool frees cmd_ with it.
  d_->vkDestroyCommandPool(dev, command_pool_, nullptr);
}

// Makes a buffer that stays mapped until the destructor runs. The caller fills or reads it through
// b.mapped, and as the memory is host coherent, no flush or invalidate calls are needed. The
// result refers to an entry of buffers_, which keeps ownership.
Buffer& ComputeRun::host_buffer(VkDeviceSize bytes, VkBufferUsageFlags usage) {
  VkBufferCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
  info.size = bytes;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  // The handles are created straight into the list entry, so the destructor can find them even if
  // a later step fails.
  Buffer& b = buffers_.emplace_back();
  vk_check(d_->vkCreateBuffer(d_->device, &info, nullptr, &b.buffer), "create buffer");
  VkMemoryRequirements req;
  d_->vkGetBufferMemoryRequirements(d_->device, b.buffer, &req);
  VkMemoryAllocateInfo alloc{};
  alloc.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
  // The driver may ask for more than the requested bytes, for alignment, so its figure is used and
  // not the caller's.
  alloc.allocationSize = req.size;
  alloc.memoryTypeIndex = d_->find_memory_type(
      req.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
  vk_check(d_->vkAllocateMemory(d_->device, &alloc, nullptr, &b.memory), "allocate buffer memory");
  vk_check(d_->vkBindBufferMemory(d_->device, b.buffer, b.memory, 0), "bind buffer memory");
  vk_check(d_->vkMapMemory(d_->device, b.memory, 0, VK_WHOLE_SIZE, 0, &b.mapped), "map buffer");
  return b;
}

// Makes a single-level 2D colour image with its view. Its memory is chosen for the GPU and is not
// mapped, so pixels get in through upload(), for which usage must include the transfer destination
// bit. The image starts in the undefined layout, and one that is not uploaded needs a barrier()
// before a shader uses it.
Image& ComputeRun::image(std::uint32_t w, std::uint32_t h, VkFormat format, VkImageUsageFlags usage) {
  VkImageCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {w, h, 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  Image& i = images_.emplace_back();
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
  return i;
}

// Lets a shader read or write the buffer as an array of texels of the given format. The buffer
// must have been created with a texel buffer usage bit, and the format must be one the device
// supports for that use. The view belongs to this object, so the caller must not destroy it.
VkBufferView ComputeRun::texel_view(const Buffer& b, VkFormat format) {
  // The backend's device table leaves out buffer views, which only these
  // runners use.
  if (!create_buffer_view_) {
    create_buffer_view_ =
        reinterpret_cast<PFN_vkCreateBufferView>(d_->vkGetDeviceProcAddr(d_->device, "vkCreateBufferView"));
    destroy_buffer_view_ =
        reinterpret_cast<PFN_vkDestroyBufferView>(d_->vkGetDeviceProcAddr(d_->device, "vkDestroyBufferView"));
    // The destroy function is tested as well, since the destructor calls it for the views made
    // here.
    if (!create_buffer_view_ || !destroy_buffer_view_) throw std::runtime_error("vkCreateBufferView missing");
  }
  VkBufferViewCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO;
  info.buffer = b.buffer;
  info.format = format;
  // With the offset left at zero, the view covers the buffer from its start to its end.
  info.range = VK_WHOLE_SIZE;
  VkBufferView view;
  vk_check(create_buffer_view_(d_->device, &info, nullptr, &view), "create buffer view");
  buffer_views_.push_back(view);
  return view;
}

// Coordinates outside the image take the colour of its edge. The linear choice also sets the
// mipmap mode, which makes no difference for images from image(), as they have one level.
VkSampler ComputeRun::sampler(bool linear) {
  VkSamplerCreateInfo s{};
  s.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
  s.magFilter = s.minFilter = linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
  s.mipmapMode = linear ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
  s.addressModeU = s.addressModeV = s.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  s.maxLod = 1000.0f;
  VkSampler sampler;
  vk_check(d_->vkCreateSampler(d_->device, &s, nullptr, &sampler), "create sampler");
  samplers_.push_back(sampler);
  return sampler;
}

// Builds all that the shader needs to be bound: set layout, pipeline layout, pipeline, and a pool
// with one descriptor set. The bindings must cover the ones the shader uses, with matching types,
// and entry must name a compute entry point in the module. Call it once per object, as each result
// is kept in a single member.
void ComputeRun::pipeline(const std::string& spirv_path, const char* entry,
                          const std::vector<std::pair<std::uint32_t, VkDescriptorType>>& bindings) {
  VkDevice dev = d_->device;
  std::vector<VkDescriptorSetLayoutBinding> layout_bindings;
  // Pool space is reserved per descriptor type and not per binding: two storage images and one
  // uniform buffer become two pool sizes, with counts 2 and 1.
  std::map<VkDescriptorType, std::uint32_t> counts;
  for (const auto& [binding, type] : bindings) {
    layout_bindings.push_back({binding, type, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr});
    ++counts[type];
  }
  VkDescriptorSetLayoutCreateInfo set_info{};
  set_info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
  set_info.bindingCount = static_cast<std::uint32_t>(layout_bindings.size());
  set_info.pBindings = layout_bindings.data();
  vk_check(d_->vkCreateDescriptorSetLayout(dev, &set_info, nullptr, &set_layout_), "create set layout");
  VkPipelineLayoutCreateInfo layout_info{};
  layout_info.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
  layout_info.setLayoutCount = 1;
  layout_info.pSetLayouts = &set_layout_;
  vk_check(d_->vkCreatePipelineLayout(dev, &layout_info, nullptr, &layout_), "create pipeline layout");

  const std::vector<std::uint8_t> code = read_file(spirv_path);
  // Vulkan takes the code as 32-bit words, and a byte vector does not promise that alignment. The
  // word count is rounded up, so 10 bytes would get 3 words with the tail left at zero. The size
  // passed on remains the byte count, which Vulkan requires to be a multiple of 4.
  std::vector<std::uint32_t> words((code.size() + 3) / 4);
  std::memcpy(words.data(), code.data(), code.size());
  VkShaderModuleCreateInfo module_info{};
  module_info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
  module_info.codeSize = code.size();
  module_info.pCode = words.data();
  VkShaderModule module;
  vk_check(d_->vkCreateShaderModule(dev, &module_info, nullptr, &module), "create shader module");
  VkComputePipelineCreateInfo pipe{};
  pipe.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO;
  pipe.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  pipe.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
  pipe.stage.module = module;
  pipe.stage.pName = entry;
  pipe.layout = layout_;
  // The result is kept and checked after the module is destroyed, so the module is released on
  // failure too. A finished pipeline no longer needs it.
  const VkResult made = d_->vkCreateComputePipelines(dev, VK_NULL_HANDLE, 1, &pipe, nullptr, &pipeline_);
  d_->vkDestroyShaderModule(dev, module, nullptr);
  vk_check(made, "create pipeline");

  std::vector<VkDescriptorPoolSize> sizes;
  for (const auto& [type, count] : counts) sizes.push_back({type, count});
  VkDescriptorPoolCreateInfo pool_info{};
  pool_info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
  // One set is all this object allocates. It is not freed singly but goes with the pool.
  pool_info.maxSets = 1;
  pool_info.poolSizeCount = static_cast<std::uint32_t>(sizes.size());
  pool_info.pPoolSizes = sizes.data();
  vk_check(d_->vkCreateDescriptorPool(dev, &pool_info, nullptr, &pool_), "create descriptor pool");
  VkDescriptorSetAllocateInfo set_alloc{};
  set_alloc.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
  set_alloc.descriptorPool = pool_;
  set_alloc.descriptorSetCount = 1;
  set_alloc.pSetLayouts = &set_layout_;
  vk_check(d_->vkAllocateDescriptorSets(dev, &set_alloc, &set_), "allocate descriptor set");
}

namespace {

// Fills in what the three kinds of write share. The caller must then set the one pointer that
// suits the type: image, buffer or texel view.
VkWriteDescriptorSet set_write(VkDescriptorSet set, std::uint32_t binding, VkDescriptorType type) {
  VkWriteDescriptorSet w{};
  w.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
  w.dstSet = set;
  w.dstBinding = binding;
  w.descriptorCount = 1;
  w.descriptorType = type;
  return w;
}

}  // namespace

// Queues a write without touching the set yet. The write points at the stored copy of info, so
// image_infos_ must keep its elements in place while it grows, until dispatch() has used them. The
// layout in info has to be the one the image is in when the shader runs.
void ComputeRun::write_image(std::uint32_t binding, VkDescriptorType type, VkDescriptorImageInfo info) {
  writes_.push_back(set_write(set_, binding, type));
  writes_.back().pImageInfo = &image_infos_.emplace_back(info);
}

// Works like write_image, with the copy in buffer_infos_. The offset and range come from the
// caller, so one buffer can serve several bindings.
void ComputeRun::write_buffer(std::uint32_t binding, VkDescriptorType type, VkDescriptorBufferInfo info) {
  writes_.push_back(set_write(set_, binding, type));
  writes_.back().pBufferInfo = &buffer_infos_.emplace_back(info);
}

// For the uniform and storage texel buffer types, with a view such as texel_view returns. Here the
// list holds the bare handle, as Vulkan takes a pointer to it.
void ComputeRun::write_texel(std::uint32_t binding, VkDescriptorType type, VkBufferView view) {
  writes_.push_back(set_write(set_, binding, type));
  writes_.back().pTexelBufferView = &texel_infos_.emplace_back(view);
}

// Records a layout change and the memory dependency that goes with it; nothing happens until
// submission. It covers the single level and layer that image() creates. Passing the undefined
// layout as from lets the driver discard the old contents, so use the real layout when they
// matter.
void ComputeRun::barrier(VkImage image, VkImageLayout from, VkImageLayout to, VkAccessFlags src_access,
                         VkAccessFlags dst_access, VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage) {
  VkImageMemoryBarrier b{};
  b.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  b.srcAccessMask = src_access;
  b.dstAccessMask = dst_access;
  b.oldLayout = from;
  b.newLayout = to;
  // No change of queue family takes place, as all work goes to one queue.
  b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = image;
  b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  d_->vkCmdPipelineBarrier(cmd_, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &b);
}

// Records a copy from the staging buffer that leaves the image ready for the compute shader in the
// given layout. The staging bytes are read when the GPU runs the copy, so they must be in place
// before submit_and_wait() and stay unchanged until it returns.
void ComputeRun::upload(const Buffer& staging, VkDeviceSize offset, const Image& image, std::uint32_t w,
                        std::uint32_t h, VkImageLayout layout, VkAccessFlags access) {
  barrier(image.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
          VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
  VkBufferImageCopy region{};
  // The row length is left at zero, which means tightly packed rows. Several images can share one
  // staging buffer: after a 64 x 32 image of 4-byte texels at offset 0, the next can start at
  // 8192.
  region.bufferOffset = offset;
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {w, h, 1};
  d_->vkCmdCopyBufferToImage(cmd_, staging.buffer, image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
  // Without this barrier the shader could run before the copy has landed, or read the image in the
  // wrong layout.
  barrier(image.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, layout, VK_ACCESS_TRANSFER_WRITE_BIT, access,
          VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
}

// Takes numbers of workgroups, not pixels: a shader with a local size of 8 x 8 needs 80 x 60
// groups to cover 640 x 480.
void ComputeRun::dispatch(std::uint32_t groups_x, std::uint32_t groups_y) {
  // The queued writes must go in before the set is bound, because changing an ordinary set after
  // binding it makes the recording invalid. Writes are applied in order, so the later of two for
  // the same binding counts.
  d_->vkUpdateDescriptorSets(d_->device, static_cast<std::uint32_t>(writes_.size()), writes_.data(), 0, nullptr);
  d_->vkCmdBindPipeline(cmd_, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline_);
  d_->vkCmdBindDescriptorSets(cmd_, VK_PIPELINE_BIND_POINT_COMPUTE, layout_, 0, 1, &set_, 0, nullptr);
  d_->vkCmdDispatch(cmd_, groups_x, groups_y, 1);
}

// Ends the recording, so all uploads, barriers and the dispatch must have been recorded by now.
void ComputeRun::submit_and_wait() {
  vk_check(d_->vkEndCommandBuffer(cmd_), "end command buffer");
  VkFenceCreateInfo fence_info{};
  fence_info.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
  vk_check(d_->vkCreateFence(d_->device, &fence_info, nullptr, &fence_), "create fence");
  VkSubmitInfo submit{};
  submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &cmd_;
  vk_check(d_->vkQueueSubmit(d_->queue, 1, &submit, fence_), "submit");
  // The wait has no practical time limit, so a shader that does not finish holds the caller here
  // unless the driver reports the device as lost.
  vk_check(d_->vkWaitForFences(d_->device, 1, &fence_, VK_TRUE, UINT64_MAX), "wait for fence");
}

}  // namespace vkcompute
