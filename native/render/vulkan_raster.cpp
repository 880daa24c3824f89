// The Vulkan backend: its objects, buffers, images and texture uploads, and
// the frame: uploads, clears, one render pass per segment and shadow pass,
// the compute resolve into host-visible buffers, one submission, read-back.
#include "render/vulkan_raster.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include "render/gpu_setup.h"
#include "render/triangle_setup.h"
#include "render/vulkan_device.h"
#include "render/vulkan_spirv.h"

namespace orvek {

namespace {

using vk::vk_check;

// The steady clock does not jump when the system time is set, so differences cannot turn negative.
double vulkan_seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A host-visible buffer that stays mapped from ensure_buffer until destroy_buffer. All members
// null or zero means there is none.
struct VulkanBuffer {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  void* mapped = nullptr;
  VkDeviceSize capacity = 0;
};

// Three handles owned together: destroy_image frees them, or vulkan_release_texture passes them to
// the device's released list.
struct VulkanImage {
  VkImage image = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
};

// One uploaded sampling kind, held by a texture's view slot; its deleter
// only queues the image for destruction.
struct VulkanTexture {
  VulkanImage image;
  // Keeps the device, and with it the release lock and list, alive for as long as a texture cache
  // holds this image, even after the raster that uploaded it is gone.
  std::shared_ptr<vk::Device> device;
};

// Deleter of the shared pointer in a texture slot, run on whichever thread drops the last
// reference. A frame may still be using the image, so it is only queued here and drain_released
// destroys it later.
void vulkan_release_texture(void* p) {
  auto* t = static_cast<VulkanTexture*>(p);
  {
    std::lock_guard<std::mutex> lock(t->device->release_lock);
    t->device->released.push_back({t->image.view, t->image.image, t->image.memory});
  }
  // Has to come after the lock's scope: t may hold the last reference to the device, whose
  // destructor would then destroy the mutex while it was still locked.
  delete t;
}

// A copy found while the setups are built and recorded once the frame's commands begin. `staging`
// is an index into staging_, looked up at recording time.
struct VulkanUpload {
  VkImage image = VK_NULL_HANDLE;
  std::size_t staging = 0;
  std::uint32_t levels = 1;
  std::vector<VkBufferImageCopy> regions;
};

// Names a slot filled during the current frame. Sharing the cache keeps the slot valid until the
// frame commits or drops it.
struct VulkanTouched {
  std::shared_ptr<TextureFilterCache> cache;
  gpu::TextureKind kind;
};

// The C++ side of the GLSL push block. The eight words before `rect` put it at offset 32, which
// satisfies the 16-byte alignment of a vec4, so no hidden padding separates the two layouts.
struct VulkanPush {
  float size[2];
  std::uint32_t fog_pixel, wireframe, background, mask_w, mask_h, layer;
  float rect[4];
  std::uint32_t fog_power, scale, out_w, out_h, mask_scale, soft;
  float reach, pad0;
};
// Twenty 4-byte fields. Vulkan guarantees 128 bytes of push constants, so the block fits on every
// device.
static_assert(sizeof(VulkanPush) == 80, "the push block is 80 bytes");

// Used for both the range in the pipeline layout and vkCmdPushConstants: an update must name all
// stages of the range it overlaps.
constexpr VkShaderStageFlags kVulkanAllStages =
    VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT | VK_SHADER_STAGE_COMPUTE_BIT;

// Draws without attachments: vertex programs fetch records from storage buffers, and fragment
// programs read and write storage images, doing their own depth test and blending. render wraps
// render_frame, which holds the device's queue lock from its first command to the read-back. Every
// submission is waited for before the next begins, so one fence, one frame command buffer and one
// set of buffers can be reused without tracking what is in flight.
class VulkanRaster : public GpuRaster {
 public:
  explicit VulkanRaster(std::shared_ptr<vk::Device> device);
  ~VulkanRaster() override;

  bool render(const GpuFrame& frame, const ShadowWorkCallback& shadows, std::vector<std::uint32_t>& color,
              std::vector<float>& depth) override;
  std::string description() const override {
    return "Vulkan " + d_->name + (d_->barrier_ordering ? " [barrier]" : "");
  }
  std::uint32_t draw_count() const override { return draws_; }
  std::uint32_t composite_count() const override { return composites_; }
  GpuTimings& timings() override { return timings_; }

 private:
  vk::Device& d() const { return *d_; }
  void construct();
  void destroy_all();
  VkShaderModule module(const char* name) const;
  VkPipeline graphics_pipeline(const char* vertex, const char* fragment) const;
  VulkanImage create_image(VkFormat format, std::uint32_t w, std::uint32_t h, std::uint32_t layers,
                           std::uint32_t levels, VkImageUsageFlags usage, VkImageViewType type) const;
  void destroy_image(VulkanImage& image) const;
  void ensure_buffer(VulkanBuffer& b, VkDeviceSize n, VkBufferUsageFlags usage) const;
  void destroy_buffer(VulkanBuffer& b) const;
  void begin_commands(VkCommandBuffer cmd) const;
  void submit_and_wait(VkCommandBuffer cmd) const;
  void transition_to_general(std::initializer_list<std::pair<VkImage, std::uint32_t>> images) const;
  void record_upload(VkCommandBuffer cmd, const VulkanUpload& upload, VkBuffer staging) const;
  VulkanImage upload_levels(VkFormat format, std::uint32_t w, std::uint32_t h, const void* data, std::size_t bytes);
  VkDescriptorSet allocate_set(VkDescriptorSetLayout layout);
  void write_frame_set();
  VkImageView texture_view(const SceneTexture& texture, gpu::TextureKind kind);
  void build_setups(const GpuFrame& frame);
  void ensure_targets(std::uint32_t w, std::uint32_t h);
  void ensure_mask(std::uint32_t layers, std::int32_t scale);
  void universal_barrier(VkPipelineStageFlags from, VkPipelineStageFlags to) const;
  void ordering_barrier() const;
  void begin_pass(VkFramebuffer framebuffer, std::uint32_t w, std::uint32_t h) const;
  void push(const VulkanPush& block) const;
  void flush_frame();
  void shadow_pass(const GpuFrame& frame, const std::vector<raster::ShadowWork>& works);
  void render_frame(const GpuFrame& frame, const ShadowWorkCallback& shadows, std::vector<std::uint32_t>& color,
                    std::vector<float>& depth);
  void drop_frame_uploads();

  std::shared_ptr<vk::Device> d_;
  VkCommandPool pool_ = VK_NULL_HANDLE;
  VkCommandBuffer frame_cmd_ = VK_NULL_HANDLE, oneshot_cmd_ = VK_NULL_HANDLE;
  // Shared by both command buffers, which is enough because submit_and_wait returns only after its
  // submission has finished.
  VkFence fence_ = VK_NULL_HANDLE;
  VkDescriptorSetLayout set0_ = VK_NULL_HANDLE, set1_ = VK_NULL_HANDLE;
  VkPipelineLayout layout_ = VK_NULL_HANDLE;
  // Names no attachments, so the one pass is compatible with both the main and the mask
  // framebuffer.
  VkRenderPass render_pass_ = VK_NULL_HANDLE;
  VkPipeline raster_ = VK_NULL_HANDLE, mask_ = VK_NULL_HANDLE, composite_ = VK_NULL_HANDLE,
             resolve_ = VK_NULL_HANDLE;
  // Indexed by three bits: 4 for base level only, 2 for clamping u, 1 for clamping v.
  // gpu::sampler_index has to use the same coding.
  VkSampler samplers_[8] = {};
  VkSampler point_sampler_ = VK_NULL_HANDLE;
  // 1 by 1 textures of value zero, bound where a draw leaves one of its two texture bindings
  // unused.
  VulkanImage blank_filtered_, blank_point_;
  VulkanImage color_, depth_, transported_, mask_image_;
  // Layers the mask image was made with, which can be more than a pass uses.
  std::uint32_t mask_layers_ = 0;
  VkFramebuffer main_framebuffer_ = VK_NULL_HANDLE, mask_framebuffer_ = VK_NULL_HANDLE;
  std::uint32_t target_w_ = 0, target_h_ = 0;
  std::int32_t mask_scale_ = 0;
  VulkanBuffer setup_buffer_, tri_buffer_, color_out_, depth_out_;
  // Has to outlive the submission that copies from it; emptied at the start of the next frame.
  std::vector<VulkanBuffer> staging_;
  std::vector<VulkanUpload> uploads_;
  std::vector<VkDescriptorPool> pools_;
  // The pool sets are now taken from. It only moves forward during a frame and returns to 0 when
  // the next one resets the pools.
  std::size_t pool_index_ = 0;
  // Names the views and buffers current when it was written, so it has to be written anew after
  // one of them is recreated and before further use.
  VkDescriptorSet frame_set_ = VK_NULL_HANDLE;
  // Byte position of the first free record in tri_buffer_. Several shadow passes of one submission
  // lie behind one another, because the GPU reads them only after the submit.
  VkDeviceSize tri_offset_ = 0;
  std::vector<gpu::Setup> setups_;
  std::vector<gpu::DrawBatch> batches_;
  std::vector<gpu::ShadowTri> tris_;
  std::vector<VkImageView> batch_views_;  // per batch
  std::vector<VulkanTouched> touched_;
  // Provisional owner of slots filled in the running frame. On success render replaces it with
  // owner_token(); on failure it marks the slots to be emptied.
  std::shared_ptr<const GpuOwnerToken> frame_token_;
  VulkanPush push_{};
  std::uint32_t draws_ = 0, composites_ = 0;
  GpuTimings timings_;
};

// A constructor that throws gets no destructor call, so the handles made so far are destroyed here
// before the exception goes on.
VulkanRaster::VulkanRaster(std::shared_ptr<vk::Device> device) : d_(std::move(device)) {
  try {
    construct();
  } catch (...) {
    destroy_all();
    throw;
  }
}

VulkanRaster::~VulkanRaster() { destroy_all(); }

// Each step uses handles of the steps before: set layouts, pipeline layout, render pass, then
// pipelines. Every handle goes into its member as soon as it exists, which lets destroy_all clean
// up after a failure at whatever step.
void VulkanRaster::construct() {
  frame_token_ = std::make_shared<GpuOwnerToken>();
  VkCommandPoolCreateInfo pool{};
  pool.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
  // Lets begin_commands reset one command buffer on its own rather than the whole pool.
  pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  pool.queueFamilyIndex = d().queue_family;
  vk_check(d().vkCreateCommandPool(d().device, &pool, nullptr, &pool_), "command pool");
  VkCommandBufferAllocateInfo alloc{};
  alloc.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
  alloc.commandPool = pool_;
  alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  alloc.commandBufferCount = 2;
  VkCommandBuffer buffers[2] = {};
  vk_check(d().vkAllocateCommandBuffers(d().device, &alloc, buffers), "command buffer");
  frame_cmd_ = buffers[0];
  oneshot_cmd_ = buffers[1];
  VkFenceCreateInfo fence{};
  fence.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
  vk_check(d().vkCreateFence(d().device, &fence, nullptr, &fence_), "fence");

  // Set 0 holds the frame's buffers and storage images, set 1 the two
  // textures a draw samples; every binding is a single descriptor.
  const auto set_layout = [&](std::uint32_t count, VkShaderStageFlags stages, auto type_of,
                              VkDescriptorSetLayout* out, const char* what) {
    VkDescriptorSetLayoutBinding bindings[8] = {};
    for (std::uint32_t b = 0; b < count; ++b) {
      bindings[b].binding = b;
      bindings[b].descriptorCount = 1;
      bindings[b].stageFlags = stages;
      bindings[b].descriptorType = type_of(b);
    }
    VkDescriptorSetLayoutCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    info.bindingCount = count;
    info.pBindings = bindings;
    vk_check(d().vkCreateDescriptorSetLayout(d().device, &info, nullptr, out), what);
  };
  // Bindings 2 to 5 are the images and 0, 1, 6 and 7 the buffers, as the GLSL declares them and
  // write_frame_set fills them.
  set_layout(8, kVulkanAllStages, [](std::uint32_t b) {
    return (b >= 2 && b <= 5) ? VK_DESCRIPTOR_TYPE_STORAGE_IMAGE : VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
  }, &set0_, "descriptor layout");
  set_layout(2, VK_SHADER_STAGE_FRAGMENT_BIT, [](std::uint32_t) {
    return VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
  }, &set1_, "texture layout");
  const VkDescriptorSetLayout sets[2] = {set0_, set1_};
  VkPushConstantRange range{kVulkanAllStages, 0, sizeof(VulkanPush)};
  VkPipelineLayoutCreateInfo pipeline_layout{};
  pipeline_layout.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
  pipeline_layout.setLayoutCount = 2;
  pipeline_layout.pSetLayouts = sets;
  pipeline_layout.pushConstantRangeCount = 1;
  pipeline_layout.pPushConstantRanges = &range;
  vk_check(d().vkCreatePipelineLayout(d().device, &pipeline_layout, nullptr, &layout_), "pipeline layout");

  // One subpass without attachments. The barrier ordering separates the
  // draws of a pass inside it, which needs the subpass's self-dependency.
  VkSubpassDescription subpass{};
  subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
  VkSubpassDependency self{};
  // ordering_barrier has to stay within these stages and accesses and use the same by-region flag,
  // or it is not valid inside the pass.
  self.srcSubpass = self.dstSubpass = 0;
  self.srcStageMask = self.dstStageMask = VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
  self.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
  self.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
  self.dependencyFlags = VK_DEPENDENCY_BY_REGION_BIT;
  VkRenderPassCreateInfo pass{};
  pass.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
  pass.subpassCount = 1;
  pass.pSubpasses = &subpass;
  if (d().barrier_ordering) {
    pass.dependencyCount = 1;
    pass.pDependencies = &self;
  }
  vk_check(d().vkCreateRenderPass(d().device, &pass, nullptr, &render_pass_), "render pass");

  const bool interlock = !d().barrier_ordering;
  raster_ = graphics_pipeline("raster.vert", interlock ? "raster.frag" : "raster_barrier.frag");
  mask_ = graphics_pipeline("mask.vert", interlock ? "mask.frag" : "mask_barrier.frag");
  composite_ = graphics_pipeline("composite.vert", interlock ? "composite.frag" : "composite_barrier.frag");
  VkComputePipelineCreateInfo compute{};
  compute.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO;
  compute.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  compute.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
  compute.stage.module = module("resolve.comp");
  compute.stage.pName = "main";
  compute.layout = layout_;
  // The result is checked only after the shader module is destroyed, so a failed pipeline does not
  // leak it.
  const VkResult made = d().vkCreateComputePipelines(d().device, VK_NULL_HANDLE, 1, &compute, nullptr, &resolve_);
  d().vkDestroyShaderModule(d().device, compute.stage.module, nullptr);
  vk_check(made, "resolve pipeline");

  // Index 5, for example, is 4 + 1: base level only, u repeating and v clamped.
  for (std::uint32_t i = 0; i < 8; ++i) {
    const bool linear_only = (i & 4) != 0, clamp_u = (i & 2) != 0, clamp_v = (i & 1) != 0;
    VkSamplerCreateInfo s{};
    s.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    s.magFilter = s.minFilter = VK_FILTER_LINEAR;
    s.addressModeU = clamp_u ? VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE : VK_SAMPLER_ADDRESS_MODE_REPEAT;
    s.addressModeV = clamp_v ? VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE : VK_SAMPLER_ADDRESS_MODE_REPEAT;
    s.addressModeW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    if (!linear_only) {
      s.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
      // Larger than the last level of any real mip chain, so every uploaded level can be used.
      s.maxLod = 1000.0f;
      s.anisotropyEnable = d().anisotropy ? VK_TRUE : VK_FALSE;
      s.maxAnisotropy = std::min(d().max_anisotropy, 4.0f);
    } else {
      s.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
      s.maxLod = 0.0f;
    }
    vk_check(d().vkCreateSampler(d().device, &s, nullptr, &samplers_[i]), "sampler");
  }
  // The point texture holds unsigned integers, which Vulkan cannot filter linearly. maxLod stays
  // 0, so only the base level is read.
  VkSamplerCreateInfo point{};
  point.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
  point.magFilter = point.minFilter = VK_FILTER_NEAREST;
  point.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
  point.addressModeU = point.addressModeV = point.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  vk_check(d().vkCreateSampler(d().device, &point, nullptr, &point_sampler_), "point sampler");

  // The uploads submit to the queue all rasters share. Should one throw, unwinding releases this
  // lock before the constructor's handler calls destroy_all, which takes it again.
  std::lock_guard<std::mutex> queue(d().queue_lock);
  const std::uint32_t zero = 0;
  // The formats differ because binding 1 is declared as an integer sampler and binding 0 as a
  // floating-point one.
  blank_point_ = upload_levels(VK_FORMAT_R32_UINT, 1, 1, &zero, 4);
  blank_filtered_ = upload_levels(VK_FORMAT_B8G8R8A8_UNORM, 1, 1, &zero, 4);
}

// Serves the destructor and a half-finished construct alike, hence the null tests. Uploaded scene
// textures are not touched: their slots own them and hand them to the device when released.
void VulkanRaster::destroy_all() {
  if (!d_ || !d_->device) return;
  vk::Device& v = d();
  std::lock_guard<std::mutex> queue(v.queue_lock);
  // Nothing below may be destroyed while commands still use it. The wait needs exclusive access to
  // the device's queue, so the queue lock is taken first.
  v.vkDeviceWaitIdle(v.device);
  for (VkSampler& s : samplers_) {
    if (s) v.vkDestroySampler(v.device, s, nullptr);
    s = VK_NULL_HANDLE;
  }
  if (point_sampler_) v.vkDestroySampler(v.device, point_sampler_, nullptr);
  point_sampler_ = VK_NULL_HANDLE;
  for (VulkanImage* i : {&blank_filtered_, &blank_point_, &color_, &depth_, &transported_, &mask_image_})
    destroy_image(*i);
  for (VulkanBuffer* b : {&setup_buffer_, &tri_buffer_, &color_out_, &depth_out_}) destroy_buffer(*b);
  for (VulkanBuffer& b : staging_) destroy_buffer(b);
  staging_.clear();
  for (VkFramebuffer* f : {&main_framebuffer_, &mask_framebuffer_}) {
    if (*f) v.vkDestroyFramebuffer(v.device, *f, nullptr);
    *f = VK_NULL_HANDLE;
  }
  // Destroying a pool frees its descriptor sets, so frame_set_ and the texture sets need no call
  // of their own.
  for (VkDescriptorPool p : pools_) v.vkDestroyDescriptorPool(v.device, p, nullptr);
  pools_.clear();
  for (VkPipeline* p : {&raster_, &mask_, &composite_, &resolve_}) {
    if (*p) v.vkDestroyPipeline(v.device, *p, nullptr);
    *p = VK_NULL_HANDLE;
  }
  if (render_pass_) v.vkDestroyRenderPass(v.device, render_pass_, nullptr);
  if (layout_) v.vkDestroyPipelineLayout(v.device, layout_, nullptr);
  if (set1_) v.vkDestroyDescriptorSetLayout(v.device, set1_, nullptr);
  if (set0_) v.vkDestroyDescriptorSetLayout(v.device, set0_, nullptr);
  if (fence_) v.vkDestroyFence(v.device, fence_, nullptr);
  // Frees both command buffers with the pool.
  if (pool_) v.vkDestroyCommandPool(v.device, pool_, nullptr);
  render_pass_ = VK_NULL_HANDLE;
  layout_ = VK_NULL_HANDLE;
  set0_ = set1_ = VK_NULL_HANDLE;
  fence_ = VK_NULL_HANDLE;
  pool_ = VK_NULL_HANDLE;
}

// Looks the SPIR-V up by file name and throws if there is none. The size is in bytes although the
// code is passed as 32-bit words. The caller owns the module and destroys it once the pipeline is
// made.
VkShaderModule VulkanRaster::module(const char* name) const {
  const vk::SpirvModule* m = vk::spirv_module(name);
  if (!m) throw std::runtime_error(std::string("Vulkan program missing: ") + name);
  VkShaderModuleCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
  info.codeSize = m->size;
  info.pCode = reinterpret_cast<const std::uint32_t*>(m->code);
  VkShaderModule out = VK_NULL_HANDLE;
  vk_check(d().vkCreateShaderModule(d().device, &info, nullptr, &out), "shader module");
  return out;
}

// Builds a pipeline whose fixed-function state does almost nothing; the programs do the work
// through storage images. Both shader modules are destroyed on every path, since a finished
// pipeline no longer needs them.
VkPipeline VulkanRaster::graphics_pipeline(const char* vertex, const char* fragment) const {
  VkPipelineShaderStageCreateInfo stages[2] = {};
  stages[0].sType = stages[1].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
  stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
  stages[0].pName = stages[1].pName = "main";
  stages[0].module = module(vertex);
  try {
    stages[1].module = module(fragment);
  } catch (...) {
    // Frees the vertex module when the fragment module could not be made.
    d().vkDestroyShaderModule(d().device, stages[0].module, nullptr);
    throw;
  }
  // Left empty, as the vertex programs compute positions from gl_VertexIndex and the records.
  VkPipelineVertexInputStateCreateInfo input{};
  input.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
  VkPipelineInputAssemblyStateCreateInfo assembly{};
  assembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
  assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
  VkPipelineViewportStateCreateInfo viewport{};
  viewport.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
  viewport.viewportCount = viewport.scissorCount = 1;
  VkPipelineRasterizationStateCreateInfo raster{};
  raster.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
  raster.polygonMode = VK_POLYGON_MODE_FILL;
  // With culling off, the winding of the box corners does not matter.
  raster.cullMode = VK_CULL_MODE_NONE;
  raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
  raster.lineWidth = 1.0f;
  VkPipelineMultisampleStateCreateInfo samples{};
  samples.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
  samples.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
  // Depth test and writes stay disabled; the raster fragment program compares against the DepthBuf
  // image itself.
  VkPipelineDepthStencilStateCreateInfo depth{};
  depth.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
  VkPipelineColorBlendStateCreateInfo blend{};
  blend.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
  // Size is not baked in, so the pipelines survive a change of render size; begin_pass has to set
  // both states.
  const VkDynamicState dynamic_states[2] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
  VkPipelineDynamicStateCreateInfo dynamic{};
  dynamic.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
  dynamic.dynamicStateCount = 2;
  dynamic.pDynamicStates = dynamic_states;
  VkGraphicsPipelineCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
  info.stageCount = 2;
  info.pStages = stages;
  info.pVertexInputState = &input;
  info.pInputAssemblyState = &assembly;
  info.pViewportState = &viewport;
  info.pRasterizationState = &raster;
  info.pMultisampleState = &samples;
  info.pDepthStencilState = &depth;
  info.pColorBlendState = &blend;
  info.pDynamicState = &dynamic;
  info.layout = layout_;
  info.renderPass = render_pass_;
  VkPipeline out = VK_NULL_HANDLE;
  const VkResult made = d().vkCreateGraphicsPipelines(d().device, VK_NULL_HANDLE, 1, &info, nullptr, &out);
  d().vkDestroyShaderModule(d().device, stages[0].module, nullptr);
  d().vkDestroyShaderModule(d().device, stages[1].module, nullptr);
  vk_check(made, "graphics pipeline");
  return out;
}

// Creates image, memory and view as a unit, or destroys what exists and throws.
VulkanImage VulkanRaster::create_image(VkFormat format, std::uint32_t w, std::uint32_t h, std::uint32_t layers,
                                       std::uint32_t levels, VkImageUsageFlags usage, VkImageViewType type) const {
  VulkanImage out;
  VkImageCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {w, h, 1};
  info.mipLevels = levels;
  info.arrayLayers = layers;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  // The image is unusable until transition_to_general or record_upload has moved it to the GENERAL
  // layout, the one every descriptor, clear and copy here names.
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  vk_check(d().vkCreateImage(d().device, &info, nullptr, &out.image), "image");
  try {
    VkMemoryRequirements needs{};
    d().vkGetImageMemoryRequirements(d().device, out.image, &needs);
    VkMemoryAllocateInfo alloc{};
    alloc.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    alloc.allocationSize = needs.size;
    alloc.memoryTypeIndex = d().find_memory_type(needs.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    vk_check(d().vkAllocateMemory(d().device, &alloc, nullptr, &out.memory), "image memory");
    vk_check(d().vkBindImageMemory(d().device, out.image, out.memory, 0), "bind image");
    VkImageViewCreateInfo view{};
    view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    view.image = out.image;
    view.viewType = type;
    view.format = format;
    view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, levels, 0, layers};
    vk_check(d().vkCreateImageView(d().device, &view, nullptr, &out.view), "image view");
  } catch (...) {
    destroy_image(out);
    throw;
  }
  return out;
}

// Accepts partly made images. The view goes before the image it refers to and the image before its
// memory; clearing the struct makes a second call do nothing.
void VulkanRaster::destroy_image(VulkanImage& i) const {
  if (i.view) d().vkDestroyImageView(d().device, i.view, nullptr);
  if (i.image) d().vkDestroyImage(d().device, i.image, nullptr);
  if (i.memory) d().vkFreeMemory(d().device, i.memory, nullptr);
  i = {};
}

// Makes `b` hold at least n bytes, possibly losing its contents and changing its handle. A buffer
// of 256 bytes asked for 300 becomes one of 450, which then also serves a request for 400. The GPU
// must be done with the old buffer, and descriptor sets naming it must be rewritten.
void VulkanRaster::ensure_buffer(VulkanBuffer& b, VkDeviceSize n, VkBufferUsageFlags usage) const {
  const VkDeviceSize capacity = vk::grown_buffer_capacity(b.buffer ? b.capacity : 0, n);
  if (b.buffer && capacity == b.capacity) return;
  destroy_buffer(b);
  VkBufferCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
  info.size = capacity;
  info.usage = usage | VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  vk_check(d().vkCreateBuffer(d().device, &info, nullptr, &b.buffer), "buffer");
  VkMemoryRequirements needs{};
  d().vkGetBufferMemoryRequirements(d().device, b.buffer, &needs);
  VkMemoryAllocateInfo alloc{};
  alloc.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
  alloc.allocationSize = needs.size;
  // Coherent memory makes plain memcpy enough in both directions, without flushing or invalidating
  // ranges.
  alloc.memoryTypeIndex = d().find_memory_type(
      needs.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
  vk_check(d().vkAllocateMemory(d().device, &alloc, nullptr, &b.memory), "buffer memory");
  vk_check(d().vkBindBufferMemory(d().device, b.buffer, b.memory, 0), "bind buffer");
  vk_check(d().vkMapMemory(d().device, b.memory, 0, VK_WHOLE_SIZE, 0, &b.mapped), "map buffer");
  // Stored last: after a failure above, the capacity is still 0 and the next call replaces the
  // half-made buffer instead of using it.
  b.capacity = capacity;
}

// Freeing mapped memory also unmaps it, so no separate unmap is needed.
void VulkanRaster::destroy_buffer(VulkanBuffer& b) const {
  if (b.buffer) d().vkDestroyBuffer(d().device, b.buffer, nullptr);
  if (b.memory) d().vkFreeMemory(d().device, b.memory, nullptr);
  b = {};
}

// The command buffer must not be pending, which holds because its last submission was waited for.
// Resetting also discards commands left over from a frame that threw midway.
void VulkanRaster::begin_commands(VkCommandBuffer cmd) const {
  vk_check(d().vkResetCommandBuffer(cmd, 0), "command reset");
  VkCommandBufferBeginInfo begin{};
  begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  vk_check(d().vkBeginCommandBuffer(cmd, &begin), "command begin");
}

// Ends, submits and blocks without a time limit, so afterwards the buffers can be reused or read.
// Callers hold the queue lock. The fence is reset first because a submission needs it unsignalled.
void VulkanRaster::submit_and_wait(VkCommandBuffer cmd) const {
  vk_check(d().vkEndCommandBuffer(cmd), "command end");
  vk_check(d().vkResetFences(d().device, 1, &fence_), "fence reset");
  VkSubmitInfo submit{};
  submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &cmd;
  vk_check(d().vkQueueSubmit(d().queue, 1, &submit, fence_), "submit");
  vk_check(d().vkWaitForFences(d().device, 1, &fence_, VK_TRUE, UINT64_MAX), "wait");
}

// Moves new images, given with their layer counts, out of the undefined layout on the one-shot
// commands. Old contents are discarded. Only level 0 is covered, which suffices because these
// images have one level.
void VulkanRaster::transition_to_general(std::initializer_list<std::pair<VkImage, std::uint32_t>> images) const {
  begin_commands(oneshot_cmd_);
  std::vector<VkImageMemoryBarrier> barriers;
  for (const auto& [image, layers] : images) {
    VkImageMemoryBarrier b{};
    b.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    b.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT | VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
    b.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    b.newLayout = VK_IMAGE_LAYOUT_GENERAL;
    b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = image;
    b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, layers};
    barriers.push_back(b);
  }
  d().vkCmdPipelineBarrier(oneshot_cmd_, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0,
                           nullptr, 0, nullptr, static_cast<std::uint32_t>(barriers.size()), barriers.data());
  submit_and_wait(oneshot_cmd_);
}

// Starting from UNDEFINED discards old texels, which is fine as the regions fill the new image.
// The copies are not followed by a barrier here; render_frame records one after its uploads and
// clears.
void VulkanRaster::record_upload(VkCommandBuffer cmd, const VulkanUpload& u, VkBuffer staging) const {
  VkImageMemoryBarrier b{};
  b.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  b.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  b.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  b.newLayout = VK_IMAGE_LAYOUT_GENERAL;
  b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = u.image;
  b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, u.levels, 0, 1};
  d().vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0,
                           nullptr, 1, &b);
  d().vkCmdCopyBufferToImage(cmd, staging, u.image, VK_IMAGE_LAYOUT_GENERAL,
                             static_cast<std::uint32_t>(u.regions.size()), u.regions.data());
}

// One level of one texel kind, uploaded at once on the one-shot commands
// (the blank textures).
VulkanImage VulkanRaster::upload_levels(VkFormat format, std::uint32_t w, std::uint32_t h, const void* data,
                                        std::size_t bytes) {
  VulkanImage image = create_image(format, w, h, 1, 1, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                                   VK_IMAGE_VIEW_TYPE_2D);
  VulkanBuffer staging;
  try {
    ensure_buffer(staging, bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    std::memcpy(staging.mapped, data, bytes);
    VulkanUpload u;
    u.image = image.image;
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {w, h, 1};
    u.regions.push_back(region);
    begin_commands(oneshot_cmd_);
    record_upload(oneshot_cmd_, u, staging.buffer);
    submit_and_wait(oneshot_cmd_);
  } catch (...) {
    destroy_buffer(staging);
    destroy_image(image);
    throw;
  }
  // The copy has finished by now, as submit_and_wait returned, so the staging buffer can go.
  destroy_buffer(staging);
  return image;
}

// Takes a set from the current pool and moves on to the next when it is full, creating pools on
// demand and keeping them for later frames. A new pool has room for 1024 / 2 = 512 texture sets,
// the same as maxSets, or for 64 / 4 = 16 frame sets, so the retry ends.
VkDescriptorSet VulkanRaster::allocate_set(VkDescriptorSetLayout layout) {
  for (;;) {
    if (pool_index_ >= pools_.size()) {
      const VkDescriptorPoolSize sizes[3] = {{VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 64},
                                             {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 64},
                                             {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1024}};
      VkDescriptorPoolCreateInfo info{};
      info.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
      info.maxSets = 512;
      info.poolSizeCount = 3;
      info.pPoolSizes = sizes;
      VkDescriptorPool pool = VK_NULL_HANDLE;
      vk_check(d().vkCreateDescriptorPool(d().device, &info, nullptr, &pool), "descriptor pool");
      pools_.push_back(pool);
    }
    VkDescriptorSetAllocateInfo alloc{};
    alloc.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
    alloc.descriptorPool = pools_[pool_index_];
    alloc.descriptorSetCount = 1;
    alloc.pSetLayouts = &layout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    const VkResult r = d().vkAllocateDescriptorSets(d().device, &alloc, &set);
    if (r == VK_SUCCESS) return set;
    // Only a full or fragmented pool is worth another try; other errors throw here.
    if (r != VK_ERROR_OUT_OF_POOL_MEMORY && r != VK_ERROR_FRAGMENTED_POOL) vk_check(r, "descriptor set");
    ++pool_index_;
  }
}

// Takes a fresh set each time and fills all eight bindings from the current handles. It has to run
// after the last ensure_ call before a draw, since those calls may replace buffers and images.
void VulkanRaster::write_frame_set() {
  frame_set_ = allocate_set(set0_);
  const VulkanBuffer* buffers[4] = {&setup_buffer_, &tri_buffer_, &color_out_, &depth_out_};
  const std::uint32_t buffer_bindings[4] = {0, 1, 6, 7};
  VkDescriptorBufferInfo buffer_info[4];
  const VkImageView views[4] = {color_.view, depth_.view, transported_.view, mask_image_.view};
  VkDescriptorImageInfo image_info[4];
  VkWriteDescriptorSet writes[8] = {};
  for (int k = 0; k < 4; ++k) {
    buffer_info[k] = {buffers[k]->buffer, 0, VK_WHOLE_SIZE};
    writes[k].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    writes[k].dstSet = frame_set_;
    writes[k].dstBinding = buffer_bindings[k];
    writes[k].descriptorCount = 1;
    writes[k].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    writes[k].pBufferInfo = &buffer_info[k];
    image_info[k] = {VK_NULL_HANDLE, views[k], VK_IMAGE_LAYOUT_GENERAL};
    writes[4 + k].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    writes[4 + k].dstSet = frame_set_;
    // The order of `views` matters: colour, depth, transported and mask go to bindings 2, 3, 4 and
    // 5.
    writes[4 + k].dstBinding = static_cast<std::uint32_t>(2 + k);
    writes[4 + k].descriptorCount = 1;
    writes[4 + k].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    writes[4 + k].pImageInfo = &image_info[k];
  }
  d().vkUpdateDescriptorSets(d().device, 8, writes, 0, nullptr);
}

// Returns the cached view of a texture for one sampling kind, or creates the image and queues its
// upload. Slots are indexed by the kind's value minus one, so the kind must be one that samples
// something.
VkImageView VulkanRaster::texture_view(const SceneTexture& texture, gpu::TextureKind kind) {
  const std::uint64_t key = texture_key_hash(texture);
  GpuTextureSlot& slot = texture.filter_cache->gpu_views[static_cast<std::size_t>(kind) - 1];
  // A hit needs an unchanged key and an image of this raster: either from a finished frame, under
  // owner_token(), or from earlier in this frame, under frame_token_.
  if (slot.view && (slot.owner == owner_token() || slot.owner == frame_token_) && slot.key == key)
    return static_cast<VulkanTexture*>(slot.view.get())->image.view;
  ++timings_.textures;
  const auto start = std::chrono::steady_clock::now();
  const std::vector<gpu::TextureLevel> levels = gpu::texture_levels(texture, kind);
  const VkFormat format = kind == gpu::TextureKind::point           ? VK_FORMAT_R32_UINT
                          : kind == gpu::TextureKind::premultiplied ? VK_FORMAT_R16G16B16A16_UNORM
                                                                    : VK_FORMAT_B8G8R8A8_UNORM;
  const auto count = static_cast<std::uint32_t>(levels.size());
  auto* made = new VulkanTexture{create_image(format, texture.width, texture.height, 1, count,
                                              VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                                              VK_IMAGE_VIEW_TYPE_2D),
                                 d_};
  // Owned from here on, so a later throw cannot leak the image. The texture that was in the slot,
  // if this drops its last reference, goes to the released list rather than being destroyed at
  // once.
  slot.view = std::shared_ptr<void>(made, vulkan_release_texture);
  slot.key = key;
  slot.owner = frame_token_;
  // Noted before the staging work, so that a failure there still empties the slot.
  touched_.push_back({texture.filter_cache, kind});

  const std::size_t texel = kind == gpu::TextureKind::premultiplied ? 8 : 4;
  std::size_t total = 0;
  // All levels share one staging buffer, packed without gaps. Levels of 4x4, 2x2 and 1x1 with
  // 4-byte texels take 64 + 16 + 4 = 84 bytes, at offsets 0, 64 and 80.
  for (const gpu::TextureLevel& l : levels) total += std::size_t(l.width) * l.height * texel;
  staging_.emplace_back();
  ensure_buffer(staging_.back(), total, VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
  VulkanUpload u;
  u.image = made->image.image;
  u.staging = staging_.size() - 1;
  u.levels = count;
  auto* bytes = static_cast<unsigned char*>(staging_.back().mapped);
  std::size_t offset = 0;
  for (std::uint32_t j = 0; j < count; ++j) {
    const gpu::TextureLevel& l = levels[j];
    const std::size_t size = std::size_t(l.width) * l.height * texel;
    // The premultiplied kind has 16 bits per channel and keeps its texels in `wide`; the other
    // kinds use 32-bit `words`.
    std::memcpy(bytes + offset, texel == 8 ? static_cast<const void*>(l.wide.data()) : l.words, size);
    VkBufferImageCopy region{};
    region.bufferOffset = offset;
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, j, 0, 1};
    region.imageExtent = {l.width, l.height, 1};
    u.regions.push_back(region);
    offset += size;
  }
  // Recorded later: this runs while the setups are built, before the frame's commands begin.
  uploads_.push_back(std::move(u));
  timings_.upload += vulkan_seconds_since(start);
  return made->image.view;
}

// Turns each triangle into the record of the same index, so a batch's range of triangles is also
// its range of records in the buffer.
void VulkanRaster::build_setups(const GpuFrame& frame) {
  const std::vector<TriangleSetup>& triangles = *frame.triangles;
  setups_.resize(triangles.size());
  batch_views_.clear();
  gpu::BatchBuilder batches(batches_, frame, d().barrier_ordering);
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const TriangleSetup& t = triangles[i];
    gpu::TextureKind kind = gpu::TextureKind::none;
    // make_setup also sets `kind`, which the texture lookup and the batching below depend on.
    setups_[i] = gpu::make_setup(t, kind);
    const VkImageView view = t.texture ? texture_view(*t.texture, kind) : VK_NULL_HANDLE;
    const std::size_t before = batches_.size();
    batches.add(i, t, view, gpu::sampler_index(t), kind == gpu::TextureKind::point);
    // Keeps batch_views_ parallel to batches_: a view is added only when the triangle opened a new
    // batch.
    if (batches_.size() != before) batch_views_.push_back(view);
  }
}

// Recreates the three render images and the framebuffer when the size changes. No commands are in
// flight at this point of a frame, so the old ones can be destroyed directly.
void VulkanRaster::ensure_targets(std::uint32_t w, std::uint32_t h) {
  if (color_.image && w == target_w_ && h == target_h_) return;
  for (VulkanImage* i : {&color_, &depth_, &transported_}) destroy_image(*i);
  if (main_framebuffer_) d().vkDestroyFramebuffer(d().device, main_framebuffer_, nullptr);
  main_framebuffer_ = VK_NULL_HANDLE;
  // Transfer destination is needed by vkCmdClearColorImage, storage by the shaders.
  const VkImageUsageFlags usage = VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  color_ = create_image(VK_FORMAT_R32_UINT, w, h, 1, 1, usage, VK_IMAGE_VIEW_TYPE_2D);
  depth_ = create_image(VK_FORMAT_R32_SFLOAT, w, h, 1, 1, usage, VK_IMAGE_VIEW_TYPE_2D);
  transported_ = create_image(VK_FORMAT_R32_SFLOAT, w, h, 1, 1, usage, VK_IMAGE_VIEW_TYPE_2D);
  transition_to_general({{color_.image, 1}, {depth_.image, 1}, {transported_.image, 1}});
  VkFramebufferCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
  info.renderPass = render_pass_;
  info.width = w;
  info.height = h;
  info.layers = 1;
  vk_check(d().vkCreateFramebuffer(d().device, &info, nullptr, &main_framebuffer_), "framebuffer");
  target_w_ = w;
  target_h_ = h;
}

// Provides a mask of at least `layers` layers at the given scale. Contents are not kept;
// shadow_pass clears the layers it uses.
void VulkanRaster::ensure_mask(std::uint32_t layers, std::int32_t scale) {
  if (mask_image_.image && mask_layers_ >= layers && mask_scale_ == scale) return;
  destroy_image(mask_image_);
  // The framebuffer has no attachments and depends only on the scale, so it is kept when just the
  // layer count grows.
  if (mask_scale_ != scale && mask_framebuffer_) {
    d().vkDestroyFramebuffer(d().device, mask_framebuffer_, nullptr);
    mask_framebuffer_ = VK_NULL_HANDLE;
  }
  if (layers > d().layer_limit) throw std::runtime_error("too many shadow works in one pass");
  // At least doubles, so a slowly rising count does not recreate the image each time: with 4
  // layers and 5 asked for it makes 8, up to the device's limit.
  const std::uint32_t capacity = std::min(std::max(layers, 2 * mask_layers_), d().layer_limit);
  const auto w = static_cast<std::uint32_t>(640 * scale), h = static_cast<std::uint32_t>(480 * scale);
  mask_image_ = create_image(VK_FORMAT_R32_UINT, w, h, capacity, 1,
                             VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                             VK_IMAGE_VIEW_TYPE_2D_ARRAY);
  mask_layers_ = capacity;
  mask_scale_ = scale;
  transition_to_general({{mask_image_.image, capacity}});
  if (!mask_framebuffer_) {
    VkFramebufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
    info.renderPass = render_pass_;
    info.width = w;
    info.height = h;
    info.layers = 1;
    vk_check(d().vkCreateFramebuffer(d().device, &info, nullptr, &mask_framebuffer_), "framebuffer");
  }
}

// A global memory barrier is enough because all images stay in the GENERAL layout. It is recorded
// between render passes, not inside one.
void VulkanRaster::universal_barrier(VkPipelineStageFlags from, VkPipelineStageFlags to) const {
  VkMemoryBarrier b{};
  b.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
  b.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT | VK_ACCESS_SHADER_WRITE_BIT;
  b.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_READ_BIT |
                    VK_ACCESS_TRANSFER_WRITE_BIT;
  d().vkCmdPipelineBarrier(frame_cmd_, from, to, 0, 1, &b, 0, nullptr, 0, nullptr);
}

// Between two draws of one pass where no interlock orders their pixels.
void VulkanRaster::ordering_barrier() const {
  // With the interlock the fragment programs order overlapping pixels themselves, and the render
  // pass then has no self-dependency, without which a barrier inside it is invalid.
  if (!d().barrier_ordering) return;
  VkMemoryBarrier b{};
  b.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
  b.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
  b.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
  d().vkCmdPipelineBarrier(frame_cmd_, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                           VK_DEPENDENCY_BY_REGION_BIT, 1, &b, 0, nullptr, 0, nullptr);
}

// Viewport and scissor are dynamic state that a new command buffer does not inherit, so they are
// set with every pass.
void VulkanRaster::begin_pass(VkFramebuffer framebuffer, std::uint32_t w, std::uint32_t h) const {
  VkRenderPassBeginInfo begin{};
  begin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
  begin.renderPass = render_pass_;
  begin.framebuffer = framebuffer;
  begin.renderArea = {{0, 0}, {w, h}};
  d().vkCmdBeginRenderPass(frame_cmd_, &begin, VK_SUBPASS_CONTENTS_INLINE);
  const VkViewport viewport{0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1};
  const VkRect2D scissor{{0, 0}, {w, h}};
  d().vkCmdSetViewport(frame_cmd_, 0, 1, &viewport);
  d().vkCmdSetScissor(frame_cmd_, 0, 1, &scissor);
}

void VulkanRaster::push(const VulkanPush& block) const {
  d().vkCmdPushConstants(frame_cmd_, layout_, kVulkanAllStages, 0, sizeof block, &block);
}

// Submits what the frame recorded so far, waits, and goes on in fresh
// commands: the images keep what was drawn.
void VulkanRaster::flush_frame() {
  // The caller has to begin frame_cmd_ again, and pipeline, descriptor sets and push constants
  // have to be set again, as none of them carries over.
  submit_and_wait(frame_cmd_);
  // The GPU has finished reading the triangle records, so the buffer can be filled from the start.
  tri_offset_ = 0;
}

// Draws each work's triangles into its own mask layer, then blends the layers one after another
// into the colour image. It expects frame_cmd_ to be recording outside a render pass, and leaves
// it so, though perhaps in a new submission.
void VulkanRaster::shadow_pass(const GpuFrame& frame, const std::vector<raster::ShadowWork>& works) {
  if (works.size() > d().layer_limit) throw std::runtime_error("too many shadow works in one pass");
  std::size_t total = 0;
  for (const raster::ShadowWork& w : works) total += w.triangles.size();
  const VkDeviceSize room = 64 * VkDeviceSize(total);
  const auto count = static_cast<std::uint32_t>(works.size());
  // Neither the mask nor records already queued may be replaced while recorded commands refer to
  // them, so a lack of room forces a submit. With 256 bytes, a pass of 3 triangles fills 192; a
  // second of 2 would need 320, so it flushes and starts again at 0.
  if (mask_layers_ < count || tri_offset_ + room > tri_buffer_.capacity) {
    flush_frame();
    ensure_mask(count, frame.mask_scale);
    ensure_buffer(tri_buffer_, room, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT);
    begin_commands(frame_cmd_);
    // The old set may name the replaced mask view or triangle buffer.
    write_frame_set();
  }
  tris_.clear();
  // Each record's tag is twice the work's index, plus 1 for a subtracting triangle: a subtracting
  // one of work 2 gets 5, which the mask program reads as layer 2.
  for (std::uint32_t k = 0; k < count; ++k) {
    if (works[k].fog > 255) throw std::runtime_error("shadow: invalid fog channel");
    for (const raster::ShadowTriangle& t : works[k].triangles)
      tris_.push_back(gpu::make_shadow_tri(t, k * 2 + (t.subtract ? 1u : 0u)));
  }
  if (!tris_.empty()) std::memcpy(static_cast<unsigned char*>(tri_buffer_.mapped) + tri_offset_, tris_.data(), room);

  const VkClearColorValue zero{};
  const VkImageSubresourceRange layers{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, count};
  // Clears only the layers this pass uses. Image clears are not allowed inside a render pass, so
  // this comes before begin_pass.
  d().vkCmdClearColorImage(frame_cmd_, mask_image_.image, VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &layers);
  universal_barrier(VK_PIPELINE_STAGE_TRANSFER_BIT,
                    VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
  const std::int32_t m = frame.mask_scale;
  const auto mw = static_cast<std::uint32_t>(640 * m), mh = static_cast<std::uint32_t>(480 * m);
  // The index of this pass's first record, added to the draw's first vertex: at offset 192 it is
  // 3, so drawing starts at vertex 18.
  const std::uint32_t first = static_cast<std::uint32_t>(tri_offset_ / 64);
  // Works without triangles skip the mask pass, but their cleared layers are still composited
  // below.
  if (!tris_.empty()) {
    begin_pass(mask_framebuffer_, mw, mh);
    d().vkCmdBindPipeline(frame_cmd_, VK_PIPELINE_BIND_POINT_GRAPHICS, mask_);
    d().vkCmdBindDescriptorSets(frame_cmd_, VK_PIPELINE_BIND_POINT_GRAPHICS, layout_, 0, 1, &frame_set_, 0, nullptr);
    push(push_);
    if (!d().barrier_ordering) {
      d().vkCmdDraw(frame_cmd_, 6 * static_cast<std::uint32_t>(tris_.size()), 1, 6 * first, 0);
      ++draws_;
    } else {
      // Draws of records whose mask rectangles do not overlap, a barrier
      // between them.
      gpu::DisjointRects rects;
      std::size_t start = 0;
      // Draws the records from `start` up to, but not including, `end` and starts a new run there.
      // An empty run draws nothing, and the first run needs no barrier before it.
      const auto draw = [&](std::size_t end) {
        if (end == start) return;
        if (start > 0) ordering_barrier();
        d().vkCmdDraw(frame_cmd_, 6 * static_cast<std::uint32_t>(end - start), 1,
                      6 * (first + static_cast<std::uint32_t>(start)), 0);
        ++draws_;
        rects.reset();
        start = end;
      };
      for (std::size_t j = 0; j < tris_.size(); ++j) {
        const gpu::ShadowTri& t = tris_[j];
        // The box has inclusive corners in mask units; the rectangle excludes its right and bottom
        // edge. At m = 2 a box from 10 to 12 covers pixels 20 up to 26.
        const gpu::PixelRect r{std::clamp(m * t.box[0], 0, std::int32_t(mw)), std::clamp(m * t.box[1], 0, std::int32_t(mh)),
                               std::clamp(m * (t.box[2] + 1), 0, std::int32_t(mw)),
                               std::clamp(m * (t.box[3] + 1), 0, std::int32_t(mh))};
        // Record j overlaps the current run, so the run is drawn without it and j begins the next.
        if (!rects.fits(r)) draw(j);
        rects.add(r);
      }
      draw(tris_.size());
    }
    d().vkCmdEndRenderPass(frame_cmd_);
    // The composite pass reads the mask written above.
    universal_barrier(VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
  }
  tri_offset_ += room;

  begin_pass(main_framebuffer_, target_w_, target_h_);
  d().vkCmdBindPipeline(frame_cmd_, VK_PIPELINE_BIND_POINT_GRAPHICS, composite_);
  d().vkCmdBindDescriptorSets(frame_cmd_, VK_PIPELINE_BIND_POINT_GRAPHICS, layout_, 0, 1, &frame_set_, 0, nullptr);
  for (std::uint32_t k = 0; k < count; ++k) {
    // Works on a copy, so the later raster segments and the resolve still push the unchanged frame
    // values.
    VulkanPush block = push_;
    block.layer = k;
    std::copy(std::begin(works[k].rect), std::end(works[k].rect), block.rect);
    block.fog_power = works[k].fog;
    push(block);
    // Every composite reads and rewrites the colour image, so consecutive ones have to be ordered.
    if (k > 0) ordering_barrier();
    d().vkCmdDraw(frame_cmd_, 3, 1, 0, 0);
    ++draws_;
    ++composites_;
  }
  d().vkCmdEndRenderPass(frame_cmd_);
  universal_barrier(VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                    VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT |
                        VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_VERTEX_SHADER_BIT);
}

// Runs one frame from cleanup to read-back. Buffers and images are sized and triangles prepared
// first, since both can replace handles; only then does recording start. `color` and `depth` are
// left as they were if it throws before the read-back. The `shadows` callback runs with the queue
// lock held, so it must not render on the same device.
void VulkanRaster::render_frame(const GpuFrame& frame, const ShadowWorkCallback& shadows,
                                std::vector<std::uint32_t>& color, std::vector<float>& depth) {
  // A scale of 0 renders at 1 and one of 9 at 4. The products below are 64-bit so that large sizes
  // cannot overflow.
  const std::int32_t s = std::clamp(frame.scale, 1, 4);
  const std::int64_t wide = std::int64_t(frame.width) * s, high = std::int64_t(frame.height) * s;
  if (wide < 1 || high < 1) throw std::runtime_error("Vulkan render target is empty");
  std::unique_lock<std::mutex> queue(d().queue_lock);
  // Queued images can be destroyed here: the lock is held and earlier submissions have finished.
  // The same holds for last frame's staging buffers and descriptor sets below.
  d().drain_released();
  for (VulkanBuffer& b : staging_) destroy_buffer(b);
  staging_.clear();
  uploads_.clear();
  draws_ = 0;
  composites_ = 0;
  tri_offset_ = 0;
  for (VkDescriptorPool p : pools_) {
    const VkResult r = d().vkResetDescriptorPool(d().device, p, 0);
    if (r != VK_SUCCESS) throw std::runtime_error("Vulkan descriptor pool reset: " + std::to_string(int(r)));
  }
  pool_index_ = 0;
  const auto w2 = static_cast<std::uint32_t>(wide), h2 = static_cast<std::uint32_t>(high);
  ensure_targets(w2, h2);

  const auto build_start = std::chrono::steady_clock::now();
  static const std::vector<TriangleSetup> kNoTriangles;
  GpuFrame f = frame;
  f.scale = s;
  if (!f.triangles) f.triangles = &kNoTriangles;
  build_setups(f);
  timings_.build += vulkan_seconds_since(build_start);
  const auto encode_start = std::chrono::steady_clock::now();

  const std::size_t count = setups_.size();
  // Vulkan does not allow empty buffers, and binding 0 must be valid even without triangles, hence
  // the minimum.
  ensure_buffer(setup_buffer_, std::max<std::size_t>(16, sizeof(gpu::Setup) * count),
                VK_BUFFER_USAGE_STORAGE_BUFFER_BIT);
  if (count) std::memcpy(setup_buffer_.mapped, setups_.data(), sizeof(gpu::Setup) * count);
  const std::size_t pixels = std::size_t(f.width) * std::size_t(f.height);
  ensure_buffer(color_out_, 4 * std::max<std::size_t>(1, pixels), VK_BUFFER_USAGE_STORAGE_BUFFER_BIT);
  ensure_buffer(depth_out_, 4 * std::max<std::size_t>(1, pixels), VK_BUFFER_USAGE_STORAGE_BUFFER_BIT);
  // With the one-layer mask below, this makes the frame set complete even if no shadow pass
  // follows.
  ensure_buffer(tri_buffer_, 64, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT);
  ensure_mask(1, f.mask_scale);

  begin_commands(frame_cmd_);
  for (const VulkanUpload& u : uploads_) record_upload(frame_cmd_, u, staging_[u.staging].buffer);
  universal_barrier(VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT);
  const VkImageSubresourceRange level0{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  VkClearColorValue background{};
  // Written as an integer because the colour image is R32_UINT. Depth is cleared to 0, which as an
  // inverse z is the farthest value.
  background.uint32[0] = f.background;
  const VkClearColorValue zero{};
  d().vkCmdClearColorImage(frame_cmd_, color_.image, VK_IMAGE_LAYOUT_GENERAL, &background, 1, &level0);
  d().vkCmdClearColorImage(frame_cmd_, depth_.image, VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &level0);
  d().vkCmdClearColorImage(frame_cmd_, transported_.image, VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &level0);
  universal_barrier(VK_PIPELINE_STAGE_TRANSFER_BIT,
                    VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
  // For soft shadows each render pixel must match one mask cell: a mask scale of 2 requires a
  // target of 1280 by 960.
  if (f.soft && (w2 != std::uint32_t(640 * f.mask_scale) || h2 != std::uint32_t(480 * f.mask_scale)))
    throw std::runtime_error("soft shadows need the mask at the render resolution");

  // The layer, rectangle and fog power stay zero here; shadow_pass fills them in for each work.
  push_ = {};
  push_.size[0] = static_cast<float>(w2);
  push_.size[1] = static_cast<float>(h2);
  push_.fog_pixel = f.fog_pixel;
  push_.background = f.background;
  push_.mask_w = w2;
  push_.mask_h = h2;
  push_.scale = static_cast<std::uint32_t>(s);
  push_.out_w = static_cast<std::uint32_t>(f.width);
  push_.out_h = static_cast<std::uint32_t>(f.height);
  push_.mask_scale = static_cast<std::uint32_t>(f.mask_scale);
  push_.soft = f.soft ? 1 : 0;
  push_.reach = gpu::soft_reach(f.mask_scale, f.soft != 0);
  write_frame_set();

  // With splits at 10 and 25 and 40 triangles, the segments are 0 to 9, 10 to 24 and 25 to 39.
  // Without a shadow split the first takes everything and the others are empty. A batch goes by
  // its first triangle alone, so it must not reach across a split.
  const std::uint64_t ends[3] = {f.shadow_split ? f.split0 : count, f.shadow_split ? f.split1 : count, count};
  std::size_t cursor = 0;
  for (int j = 0; j < 3; ++j) {
    begin_pass(main_framebuffer_, w2, h2);
    d().vkCmdBindPipeline(frame_cmd_, VK_PIPELINE_BIND_POINT_GRAPHICS, raster_);
    d().vkCmdBindDescriptorSets(frame_cmd_, VK_PIPELINE_BIND_POINT_GRAPHICS, layout_, 0, 1, &frame_set_, 0, nullptr);
    push(push_);
    // Forgotten between segments, because a shadow pass may have moved on to a fresh command
    // buffer where nothing is bound.
    bool bound = false, drawn = false;
    VkImageView bound_view = VK_NULL_HANDLE;
    std::uint32_t bound_sampler = 0;
    std::uint8_t bound_point = 0;
    for (; cursor < batches_.size() && batches_[cursor].first < ends[j]; ++cursor) {
      const gpu::DrawBatch& b = batches_[cursor];
      const VkImageView view = batch_views_[cursor];
      // A change takes a new set rather than rewriting the bound one, which recorded draws still
      // refer to.
      if (!bound || view != bound_view || b.sampler != bound_sampler || b.point != bound_point) {
        const VkDescriptorSet set = allocate_set(set1_);
        VkDescriptorImageInfo images[2];
        // Both bindings must hold a valid image, so a blank one fills whichever the draw does not
        // sample; an untextured batch gets two.
        if (b.point || !view) {
          images[0] = {samplers_[b.sampler], blank_filtered_.view, VK_IMAGE_LAYOUT_GENERAL};
          images[1] = {point_sampler_, view ? view : blank_point_.view, VK_IMAGE_LAYOUT_GENERAL};
        } else {
          images[0] = {samplers_[b.sampler], view, VK_IMAGE_LAYOUT_GENERAL};
          images[1] = {point_sampler_, blank_point_.view, VK_IMAGE_LAYOUT_GENERAL};
        }
        VkWriteDescriptorSet writes[2] = {};
        for (std::uint32_t k = 0; k < 2; ++k) {
          writes[k].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
          writes[k].dstSet = set;
          writes[k].dstBinding = k;
          writes[k].descriptorCount = 1;
          writes[k].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
          writes[k].pImageInfo = &images[k];
        }
        d().vkUpdateDescriptorSets(d().device, 2, writes, 0, nullptr);
        d().vkCmdBindDescriptorSets(frame_cmd_, VK_PIPELINE_BIND_POINT_GRAPHICS, layout_, 1, 1, &set, 0, nullptr);
        bound = true;
        bound_view = view;
        bound_sampler = b.sampler;
        bound_point = b.point;
      }
      // The first draw needs none, as the barrier recorded before this pass already covers earlier
      // writes.
      if (drawn) ordering_barrier();
      // Six vertices per record: a batch with first 3 and count 2 draws vertices 18 to 29, which
      // the vertex program maps to records 3 and 4.
      d().vkCmdDraw(frame_cmd_, static_cast<std::uint32_t>(6 * b.count), 1, static_cast<std::uint32_t>(6 * b.first),
                    0);
      drawn = true;
      ++draws_;
    }
    d().vkCmdEndRenderPass(frame_cmd_);
    universal_barrier(VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                      VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT |
                          VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_VERTEX_SHADER_BIT);
    // Shadow passes come only between segments, so they darken what is already drawn and not what
    // follows. The callback's argument is false for the first and true for the second.
    if (j < 2 && f.shadow_split && f.shadow_pass[j] && shadows) {
      const auto callback_start = std::chrono::steady_clock::now();
      const std::vector<raster::ShadowWork> works = shadows(j == 1);
      timings_.build += vulkan_seconds_since(callback_start);
      if (!works.empty()) shadow_pass(f, works);
    }
  }

  d().vkCmdBindPipeline(frame_cmd_, VK_PIPELINE_BIND_POINT_COMPUTE, resolve_);
  // Compute has its own binding point, so the set bound for graphics does not count here.
  d().vkCmdBindDescriptorSets(frame_cmd_, VK_PIPELINE_BIND_POINT_COMPUTE, layout_, 0, 1, &frame_set_, 0, nullptr);
  push(push_);
  // Groups are 16 pixels wide and high, rounded up: a width of 641 needs 41 groups, covering 656
  // columns.
  d().vkCmdDispatch(frame_cmd_, (static_cast<std::uint32_t>(f.width) + 15) / 16,
                    (static_cast<std::uint32_t>(f.height) + 15) / 16, 1);
  // Waiting on the fence alone does not make shader writes visible to the CPU; this barrier does.
  VkMemoryBarrier host{};
  host.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
  host.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
  host.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  d().vkCmdPipelineBarrier(frame_cmd_, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &host,
                           0, nullptr, 0, nullptr);
  timings_.encode += vulkan_seconds_since(encode_start);

  const auto wait_start = std::chrono::steady_clock::now();
  submit_and_wait(frame_cmd_);
  timings_.wait += vulkan_seconds_since(wait_start);
  ++timings_.submits;

  const auto read_start = std::chrono::steady_clock::now();
  color.resize(pixels);
  depth.resize(pixels);
  std::memcpy(color.data(), color_out_.mapped, 4 * pixels);
  std::memcpy(depth.data(), depth_out_.mapped, 4 * pixels);
  timings_.readback += vulkan_seconds_since(read_start);
}

// Empties the slots filled by a failed frame, whose upload may not have run, so the next frame
// uploads them again. A slot listed twice is emptied once: after that its owner is null and no
// longer matches.
void VulkanRaster::drop_frame_uploads() {
  for (const VulkanTouched& t : touched_) {
    GpuTextureSlot& slot = t.cache->gpu_views[static_cast<std::size_t>(t.kind) - 1];
    if (slot.owner != frame_token_) continue;
    slot.view.reset();
    slot.owner.reset();
    slot.key = 0;
  }
  touched_.clear();
}

// Returns true or throws. Uploads count as cached only once the whole frame has succeeded; until
// then they carry the provisional token.
bool VulkanRaster::render(const GpuFrame& frame, const ShadowWorkCallback& shadows, std::vector<std::uint32_t>& color,
                          std::vector<float>& depth) {
  gpu::throw_if_failure_asked(timings_.submits + 1);
  try {
    render_frame(frame, shadows, color, depth);
  } catch (...) {
    {
      // render_frame's own lock was released by the unwinding. A submission may still be running,
      // and the next frame destroys released images on the premise that none is.
      std::lock_guard<std::mutex> queue(d().queue_lock);
      d().vkDeviceWaitIdle(d().device);
    }
    drop_frame_uploads();
    throw;
  }
  for (const VulkanTouched& t : touched_) {
    GpuTextureSlot& slot = t.cache->gpu_views[static_cast<std::size_t>(t.kind) - 1];
    // Hands the slot to the lasting token, under which texture_view finds it in later frames.
    if (slot.owner == frame_token_) slot.owner = owner_token();
  }
  touched_.clear();
  return true;
}

}  // namespace

// Makes a raster on the shared device, creating the device if none is alive. The factory lock
// stops two threads from creating one each.
std::shared_ptr<GpuRaster> make_vulkan_raster(std::string& error) {
  static std::mutex factory;
  // A weak reference, so the device goes away with its last raster or cached texture, and a later
  // call makes a new one.
  static std::weak_ptr<vk::Device> last;
  static bool failed = false;
  static std::string failure;
  std::lock_guard<std::mutex> lock(factory);
  // A failed device creation is remembered and reported again without a new attempt. A failure of
  // the raster alone, further down, is not, so a later call tries again.
  if (failed) {
    error = failure;
    return nullptr;
  }
  std::shared_ptr<vk::Device> device = last.lock();
  if (!device) {
    device = vk::create_vulkan_device(failure);
    if (!device) {
      failed = true;
      error = failure;
      return nullptr;
    }
    last = device;
  }
  try {
    return std::make_shared<VulkanRaster>(std::move(device));
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

}  // namespace orvek
