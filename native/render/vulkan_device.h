#pragma once
// The Vulkan backend's device: the loader library loaded at run time, one
// instance and logical device shared by every Vulkan raster alive at the same
// time, every entry point fetched by name, and the two locks: the queue lock
// (recording, submitting, waiting) and the release lock (textures dropped on
// any thread, destroyed at the next frame start).
#define VK_NO_PROTOTYPES
#include <vulkan/vulkan.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"

namespace orvek::vk {

#define ORVEK_VK_INSTANCE_FUNCTIONS(X)                                         \
  X(vkEnumeratePhysicalDevices)                                                \
  X(vkGetPhysicalDeviceProperties)                                             \
  X(vkGetPhysicalDeviceFeatures2)                                              \
  X(vkGetPhysicalDeviceQueueFamilyProperties)                                  \
  X(vkGetPhysicalDeviceMemoryProperties)                                       \
  X(vkEnumerateDeviceExtensionProperties)                                      \
  X(vkGetPhysicalDeviceFormatProperties)                                       \
  X(vkGetPhysicalDeviceProperties2)                                            \
  X(vkCreateDevice)                                                            \
  X(vkGetDeviceProcAddr)                                                       \
  X(vkDestroyInstance)

#define ORVEK_VK_DEVICE_FUNCTIONS(X)                                                                             \
  X(vkDestroyDevice) X(vkGetDeviceQueue) X(vkDeviceWaitIdle) X(vkQueueSubmit) X(vkQueueWaitIdle)                 \
  X(vkCreateCommandPool) X(vkDestroyCommandPool) X(vkAllocateCommandBuffers) X(vkResetCommandBuffer)             \
  X(vkBeginCommandBuffer) X(vkEndCommandBuffer) X(vkCreateFence) X(vkDestroyFence) X(vkWaitForFences)            \
  X(vkResetFences) X(vkCreateBuffer) X(vkDestroyBuffer) X(vkGetBufferMemoryRequirements) X(vkBindBufferMemory)   \
  X(vkCreateImage) X(vkDestroyImage) X(vkGetImageMemoryRequirements) X(vkBindImageMemory) X(vkCreateImageView)   \
  X(vkDestroyImageView) X(vkCreateSampler) X(vkDestroySampler) X(vkAllocateMemory) X(vkFreeMemory)              \
  X(vkMapMemory) X(vkUnmapMemory) X(vkCreateShaderModule) X(vkDestroyShaderModule)                               \
  X(vkCreateDescriptorSetLayout) X(vkDestroyDescriptorSetLayout) X(vkCreatePipelineLayout)                       \
  X(vkDestroyPipelineLayout) X(vkCreateGraphicsPipelines) X(vkCreateComputePipelines) X(vkDestroyPipeline)       \
  X(vkCreateRenderPass) X(vkDestroyRenderPass) X(vkCreateFramebuffer) X(vkDestroyFramebuffer)                    \
  X(vkCreateDescriptorPool) X(vkDestroyDescriptorPool) X(vkResetDescriptorPool) X(vkAllocateDescriptorSets)      \
  X(vkUpdateDescriptorSets) X(vkCmdBeginRenderPass) X(vkCmdEndRenderPass) X(vkCmdBindPipeline)                   \
  X(vkCmdBindDescriptorSets) X(vkCmdPushConstants) X(vkCmdDraw) X(vkCmdDispatch) X(vkCmdPipelineBarrier)         \
  X(vkCmdClearColorImage) X(vkCmdCopyBuffer) X(vkCmdCopyBufferToImage) X(vkCmdSetViewport) X(vkCmdSetScissor)

// An image of a released texture, destroyed at the next frame start.
struct ReleasedImage {
  VkImageView view = VK_NULL_HANDLE;
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
};

struct Device {
  std::optional<DynamicLibrary> library;
  PFN_vkGetInstanceProcAddr vkGetInstanceProcAddr = nullptr;
  VkInstance instance = VK_NULL_HANDLE;
  VkPhysicalDevice physical = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  VkQueue queue = VK_NULL_HANDLE;
  std::uint32_t queue_family = 0;
  VkPhysicalDeviceMemoryProperties memory{};
  std::string name;
  float max_anisotropy = 1.0f;
  bool anisotropy = false;
  std::uint32_t layer_limit = 256;
  bool barrier_ordering = false;  // no interlock: draws of a pass are ordered by barriers

#define ORVEK_VK_MEMBER(name) PFN_##name name = nullptr;
  ORVEK_VK_INSTANCE_FUNCTIONS(ORVEK_VK_MEMBER)
  ORVEK_VK_DEVICE_FUNCTIONS(ORVEK_VK_MEMBER)
#undef ORVEK_VK_MEMBER

  std::mutex release_lock;
  std::vector<ReleasedImage> released;
  std::mutex queue_lock;

  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  // Waits for the device, destroys what was released, the device, the
  // instance; the library goes last.
  ~Device();

  // Destroys every released image (queue lock held, nothing in flight).
  void drain_released();
  // The first allowed memory type with all of `flags`; throws "Vulkan memory
  // type: none suitable".
  std::uint32_t find_memory_type(std::uint32_t allowed, VkMemoryPropertyFlags flags) const;
};

// The loader's file: ORVEK_VULKAN_LIBRARY when it holds 1 to 1023
// characters, else "libvulkan.so.1".
std::string vulkan_library_name();

// The ordering mode: the interlock, or with ORVEK_VULKAN_ORDERING=barrier
// pipeline barriers between the draws of a pass.
bool vulkan_barrier_ordering();

// Loads the loader, makes the instance and picks and makes the device;
// null with `error` set on any failure, throwing nothing.
std::shared_ptr<Device> create_vulkan_device(std::string& error);

// The capacity a host buffer of `capacity` bytes (0: none yet) has after a
// request for n bytes: kept when it holds n, else max(256, n * 3 / 2).
inline std::uint64_t grown_buffer_capacity(std::uint64_t capacity, std::uint64_t n) {
  if (capacity > 0 && capacity >= n) return capacity;
  return std::max<std::uint64_t>(256, n * 3 / 2);
}

// Throws "Vulkan <what>: <code>" unless `result` is VK_SUCCESS.
void vk_check(VkResult result, const char* what);

}  // namespace orvek::vk
