/*
 * Loads the Vulkan library at run time, picks a physical device and creates a logical device with
 * one queue for graphics and compute. create_vulkan_device reads the ordering choice first, since
 * it changes which devices are acceptable, and then runs the steps in sequence. Each physical
 * device is inspected into a list of lacks, and the best-scored acceptable one is taken. Handles
 * go into the shared Device as they are created, so its destructor can clean up after a failure at
 * any step. Failures travel as exceptions inside and come out as an error text with a null
 * pointer.
 */
#include "render/vulkan_device.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace orvek::vk {

namespace {

constexpr const char* kVulkanDefaultLibrary = "libvulkan.so.1";

bool vulkan_has_extension(const std::vector<VkExtensionProperties>& list, const char* name) {
  for (const VkExtensionProperties& e : list)
    if (std::strcmp(e.extensionName, name) == 0) return true;
  return false;
}

// A device's lacks for the backend (each with a leading blank), its queue
// family and the interlock's presence.
struct VulkanCandidate {
  // Empty means fully usable. vulkan_acceptable compares this text literally, so the names and
  // their leading blanks are part of the logic as well as of the error message.
  std::string lacks;
  std::uint32_t family = 0;
  bool interlock_extension = false, portability = false;
  VkPhysicalDeviceProperties properties{};
  VkBool32 anisotropy = VK_FALSE;
};

// Only gathers facts and lacks; accepting or refusing the device is left to vulkan_make_device.
VulkanCandidate vulkan_inspect(const Device& d, VkPhysicalDevice physical) {
  VulkanCandidate c;
  d.vkGetPhysicalDeviceProperties(physical, &c.properties);
  std::uint32_t n = 0;
  d.vkEnumerateDeviceExtensionProperties(physical, nullptr, &n, nullptr);
  std::vector<VkExtensionProperties> extensions(n);
  if (n) d.vkEnumerateDeviceExtensionProperties(physical, nullptr, &n, extensions.data());
  // The second call writes back how many entries it filled, so the list is cut to that number.
  extensions.resize(n);
  c.portability = vulkan_has_extension(extensions, "VK_KHR_portability_subset");

  VkPhysicalDeviceFragmentShaderInterlockFeaturesEXT interlock{};
  interlock.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FRAGMENT_SHADER_INTERLOCK_FEATURES_EXT;
  VkPhysicalDeviceFeatures2 features{};
  features.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2;
  c.interlock_extension = vulkan_has_extension(extensions, "VK_EXT_fragment_shader_interlock");
  // The interlock structure belongs to the extension, so it is chained into the query only where
  // the device offers it.
  if (c.interlock_extension) features.pNext = &interlock;
  d.vkGetPhysicalDeviceFeatures2(physical, &features);
  c.anisotropy = features.features.samplerAnisotropy;
  if (c.interlock_extension) {
    if (!interlock.fragmentShaderPixelInterlock) c.lacks += " fragmentShaderPixelInterlock";
    if (!features.features.fragmentStoresAndAtomics) c.lacks += " fragmentStoresAndAtomics";
  } else {
    c.lacks += " fragmentShaderPixelInterlock";
    // The barrier ordering still stores from fragment programs.
    if (!features.features.fragmentStoresAndAtomics && d.barrier_ordering) c.lacks += " fragmentStoresAndAtomics";
  }

  std::uint32_t families = 0;
  d.vkGetPhysicalDeviceQueueFamilyProperties(physical, &families, nullptr);
  std::vector<VkQueueFamilyProperties> family(families);
  if (families) d.vkGetPhysicalDeviceQueueFamilyProperties(physical, &families, family.data());
  bool queue = false;
  // Takes the first family with both graphics and compute. If family 0 has graphics alone and
  // family 1 has both, the result is 1.
  for (std::uint32_t i = 0; i < families && !queue; ++i) {
    const VkQueueFlags need = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT;
    if ((family[i].queueFlags & need) == need) {
      c.family = i;
      queue = true;
    }
  }

  // Two different lacks can be noted here: the extension itself, or its guarantee to preserve
  // signed zeros, infinities and NaN in 32-bit floats.
  if (vulkan_has_extension(extensions, "VK_KHR_shader_float_controls")) {
    VkPhysicalDeviceFloatControlsProperties controls{};
    controls.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FLOAT_CONTROLS_PROPERTIES;
    VkPhysicalDeviceProperties2 properties{};
    properties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2;
    properties.pNext = &controls;
    d.vkGetPhysicalDeviceProperties2(physical, &properties);
    if (!controls.shaderSignedZeroInfNanPreserveFloat32) c.lacks += " shaderSignedZeroInfNanPreserveFloat32";
  } else {
    c.lacks += " VK_KHR_shader_float_controls";
  }
  if (!queue) c.lacks += " graphics/compute queue";

  struct Need {
    VkFormat format;
    VkFormatFeatureFlags bits;
    const char* name;
  };
  const Need needs[] = {
      {VK_FORMAT_R32_UINT,
       VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT | VK_FORMAT_FEATURE_TRANSFER_DST_BIT,
       " R32_UINT"},
      {VK_FORMAT_R32_SFLOAT, VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT | VK_FORMAT_FEATURE_TRANSFER_DST_BIT, " R32_SFLOAT"},
      {VK_FORMAT_B8G8R8A8_UNORM,
       VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT | VK_FORMAT_FEATURE_TRANSFER_DST_BIT, " B8G8R8A8_UNORM"},
      {VK_FORMAT_R16G16B16A16_UNORM,
       VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT | VK_FORMAT_FEATURE_TRANSFER_DST_BIT,
       " R16G16B16A16_UNORM"},
  };
  for (const Need& need : needs) {
    VkFormatProperties p{};
    d.vkGetPhysicalDeviceFormatProperties(physical, need.format, &p);
    // All the listed bits must be present for optimal tiling; a format with only some of them
    // counts as a lack.
    if ((p.optimalTilingFeatures & need.bits) != need.bits) c.lacks += need.name;
  }
  return c;
}

// Whether a device with these lacks can draw: none, or in the barrier
// ordering the interlock alone.
bool vulkan_acceptable(const std::string& lacks, bool barrier_ordering) {
  // The whole string is compared, so a second lack of any kind makes it longer and refuses the
  // device even in the barrier ordering.
  return lacks.empty() || (barrier_ordering && lacks == " fragmentShaderPixelInterlock");
}

// The steps of create_vulkan_device, throwing their texts.
void vulkan_make_device(Device& d) {
  // The order is fixed by Vulkan: library, instance, instance functions, physical device, logical
  // device, device functions, queue. A throw midway leaves the earlier handles in d for its
  // destructor.
  const std::string path = vulkan_library_name();
  try {
    d.library.emplace(path);
  } catch (const std::exception&) {
    throw std::runtime_error("Vulkan library not found (" + path + ")");
  }
  try {
    d.vkGetInstanceProcAddr = reinterpret_cast<PFN_vkGetInstanceProcAddr>(d.library->symbol("vkGetInstanceProcAddr"));
  } catch (const std::exception&) {
    throw std::runtime_error("vkGetInstanceProcAddr missing");
  }
  // Without an instance only the global functions can be looked up, so these two are fetched now
  // and the rest after vkCreateInstance.
  const auto create_instance =
      reinterpret_cast<PFN_vkCreateInstance>(d.vkGetInstanceProcAddr(VK_NULL_HANDLE, "vkCreateInstance"));
  const auto enumerate = reinterpret_cast<PFN_vkEnumerateInstanceExtensionProperties>(
      d.vkGetInstanceProcAddr(VK_NULL_HANDLE, "vkEnumerateInstanceExtensionProperties"));
  if (!create_instance || !enumerate) throw std::runtime_error("Vulkan instance functions missing");

  std::uint32_t n = 0;
  enumerate(nullptr, &n, nullptr);
  std::vector<VkExtensionProperties> available(n);
  if (n) enumerate(nullptr, &n, available.data());
  available.resize(n);
  std::vector<const char*> enabled;
  VkInstanceCreateFlags flags = 0;
  // A loader may leave portability devices out of the enumeration unless both this extension and
  // the flag are given.
  if (vulkan_has_extension(available, "VK_KHR_portability_enumeration")) {
    enabled.push_back("VK_KHR_portability_enumeration");
    flags |= 1;  // enumerate portability devices
  }
  if (vulkan_has_extension(available, "VK_KHR_get_physical_device_properties2"))
    enabled.push_back("VK_KHR_get_physical_device_properties2");
  VkApplicationInfo app{};
  app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
  app.pApplicationName = "ORVEK Native";
  // Version 1.1 brings the Features2 and Properties2 queries used by vulkan_inspect into the core
  // API.
  app.apiVersion = VK_API_VERSION_1_1;
  VkInstanceCreateInfo info{};
  info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
  info.flags = flags;
  info.pApplicationInfo = &app;
  info.enabledExtensionCount = static_cast<std::uint32_t>(enabled.size());
  info.ppEnabledExtensionNames = enabled.data();
  const VkResult made = create_instance(&info, nullptr, &d.instance);
  if (made != VK_SUCCESS) {
    // Reset so that the destructor does not try to destroy an instance that was not created.
    d.instance = VK_NULL_HANDLE;
    throw std::runtime_error("vkCreateInstance failed (" + std::to_string(static_cast<int>(made)) + ")");
  }
// Expanded once per name in the function list, storing each pointer in the member of the same
// name. One missing function ends the setup, so later code can call them without null tests.
#define ORVEK_VK_LOAD_INSTANCE(name)                                                              \
  d.name = reinterpret_cast<PFN_##name>(d.vkGetInstanceProcAddr(d.instance, #name));              \
  if (!d.name) throw std::runtime_error("Vulkan function " #name " missing");
  ORVEK_VK_INSTANCE_FUNCTIONS(ORVEK_VK_LOAD_INSTANCE)
#undef ORVEK_VK_LOAD_INSTANCE

  std::uint32_t count = 0;
  d.vkEnumeratePhysicalDevices(d.instance, &count, nullptr);
  std::vector<VkPhysicalDevice> physical(count);
  if (count) d.vkEnumeratePhysicalDevices(d.instance, &count, physical.data());
  physical.resize(count);
  if (physical.empty()) throw std::runtime_error("no Vulkan device");

  std::string lacks;
  // Starts below the lowest score, so a device that is neither discrete nor integrated, scored 0,
  // is still taken when nothing better exists.
  int best = -1;
  VulkanCandidate chosen;
  for (VkPhysicalDevice p : physical) {
    VulkanCandidate c = vulkan_inspect(d, p);
    if (!vulkan_acceptable(c.lacks, d.barrier_ordering)) {
      if (!lacks.empty()) lacks += "; ";
      // The reasons of refused devices are collected and appear only if no device is accepted, as
      // in "A lacks R32_UINT; B lacks R32_SFLOAT".
      lacks += std::string(c.properties.deviceName) + " lacks" + c.lacks;
      continue;
    }
    const int score = c.properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU     ? 2
                      : c.properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU ? 1
                                                                                          : 0;
    // The strict comparison keeps the first of several equally scored devices.
    if (score > best) {
      best = score;
      d.physical = p;
      chosen = c;
    }
  }
  if (best < 0) throw std::runtime_error("no Vulkan device with ordered fragment interlock (" + lacks + ")");
  d.queue_family = chosen.family;
  d.name = chosen.properties.deviceName;
  d.anisotropy = chosen.anisotropy != VK_FALSE;
  d.max_anisotropy = chosen.properties.limits.maxSamplerAnisotropy;
  // Caps the layer count: a limit of 4096 becomes 2048, while 256 stays 256.
  d.layer_limit = std::min<std::uint32_t>(chosen.properties.limits.maxImageArrayLayers, 2048);

  const float priority = 1.0f;
  VkDeviceQueueCreateInfo queue{};
  queue.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
  queue.queueFamilyIndex = d.queue_family;
  queue.queueCount = 1;
  queue.pQueuePriorities = &priority;
  std::vector<const char*> device_extensions;
  if (chosen.interlock_extension) device_extensions.push_back("VK_EXT_fragment_shader_interlock");
  device_extensions.push_back("VK_KHR_shader_float_controls");
  // Vulkan requires this extension to be enabled on a device that advertises it.
  if (chosen.portability) device_extensions.push_back("VK_KHR_portability_subset");
  VkPhysicalDeviceFragmentShaderInterlockFeaturesEXT interlock{};
  interlock.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FRAGMENT_SHADER_INTERLOCK_FEATURES_EXT;
  interlock.fragmentShaderPixelInterlock = VK_TRUE;
  VkPhysicalDeviceFeatures2 features{};
  features.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2;
  features.features.samplerAnisotropy = chosen.anisotropy;
  // Can be requested unconditionally because every accepted device was checked for it, in either
  // ordering.
  features.features.fragmentStoresAndAtomics = VK_TRUE;
  // In the barrier ordering the interlock feature is left off, even if the extension is present
  // and enabled above.
  if (chosen.interlock_extension && !d.barrier_ordering) features.pNext = &interlock;
  VkDeviceCreateInfo device{};
  device.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
  // The features travel in the pNext chain, so pEnabledFeatures has to stay null.
  device.pNext = &features;
  device.queueCreateInfoCount = 1;
  device.pQueueCreateInfos = &queue;
  device.enabledExtensionCount = static_cast<std::uint32_t>(device_extensions.size());
  device.ppEnabledExtensionNames = device_extensions.data();
  const VkResult created = d.vkCreateDevice(d.physical, &device, nullptr, &d.device);
  if (created != VK_SUCCESS) {
    // Keeps the destructor from waiting on or destroying a device that does not exist.
    d.device = VK_NULL_HANDLE;
    throw std::runtime_error("vkCreateDevice failed (" + std::to_string(static_cast<int>(created)) + ")");
  }
// Looked up through the device itself, so these pointers are valid for this device only.
#define ORVEK_VK_LOAD_DEVICE(name)                                                          \
  d.name = reinterpret_cast<PFN_##name>(d.vkGetDeviceProcAddr(d.device, #name));            \
  if (!d.name) throw std::runtime_error("Vulkan function " #name " missing");
  ORVEK_VK_DEVICE_FUNCTIONS(ORVEK_VK_LOAD_DEVICE)
#undef ORVEK_VK_LOAD_DEVICE
  d.vkGetPhysicalDeviceMemoryProperties(d.physical, &d.memory);
  d.vkGetDeviceQueue(d.device, d.queue_family, 0, &d.queue);
}

}  // namespace

// An unset, empty or over-long value, more than 1023 characters, falls back to the default
// library.
std::string vulkan_library_name() {
  const char* v = std::getenv("ORVEK_VULKAN_LIBRARY");
  if (!v) return kVulkanDefaultLibrary;
  const std::size_t n = std::strlen(v);
  return n >= 1 && n <= 1023 ? std::string(v) : std::string(kVulkanDefaultLibrary);
}

// Only the exact text "barrier" selects the barrier ordering; an unset variable or another
// spelling leaves the interlock ordering.
bool vulkan_barrier_ordering() {
  const char* v = std::getenv("ORVEK_VULKAN_ORDERING");
  return v && std::strcmp(v, "barrier") == 0;
}

// Positive status codes such as VK_INCOMPLETE throw as well, since only VK_SUCCESS passes.
void vk_check(VkResult result, const char* what) {
  if (result != VK_SUCCESS)
    throw std::runtime_error(std::string("Vulkan ") + what + ": " + std::to_string(static_cast<int>(result)));
}

// Must cope with a half-built object, so handles and function pointers are tested before use. The
// device is idle before its images go, and the instance outlives the device.
Device::~Device() {
  if (device) {
    if (vkDeviceWaitIdle) vkDeviceWaitIdle(device);
    if (vkDestroyImageView) drain_released();
    if (vkDestroyDevice) vkDestroyDevice(device, nullptr);
  }
  if (instance && vkDestroyInstance) vkDestroyInstance(instance, nullptr);
}

void Device::drain_released() {
  std::vector<ReleasedImage> list;
  {
    // The list is taken over under the lock and destroyed outside it, so a thread adding a
    // released image does not wait for the Vulkan calls.
    std::lock_guard<std::mutex> lock(release_lock);
    list.swap(released);
  }
  for (const ReleasedImage& r : list) {
    // The view goes before its image, and the image before the memory bound to it.
    vkDestroyImageView(device, r.view, nullptr);
    vkDestroyImage(device, r.image, nullptr);
    vkFreeMemory(device, r.memory, nullptr);
  }
}

// Returns the lowest type that is both allowed and has all requested flags. With allowed 0b0110,
// type 0 is passed over and type 1 is tested first.
std::uint32_t Device::find_memory_type(std::uint32_t allowed, VkMemoryPropertyFlags flags) const {
  for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i)
    if ((allowed & (1u << i)) && (memory.memoryTypes[i].propertyFlags & flags) == flags) return i;
  throw std::runtime_error("Vulkan memory type: none suitable");
}

std::shared_ptr<Device> create_vulkan_device(std::string& error) {
  auto d = std::make_shared<Device>();
  // Must be set before vulkan_make_device, which reads it when judging devices and enabling
  // features.
  d->barrier_ordering = vulkan_barrier_ordering();
  try {
    vulkan_make_device(*d);
  } catch (const std::exception& e) {
    // The text is written on failure only. Returning null drops the last reference, and the
    // destructor releases whatever had been created.
    error = e.what();
    return nullptr;
  }
  return d;
}

}  // namespace orvek::vk
