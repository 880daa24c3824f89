// A stand-in Vulkan loader for the device-choice tests: a shared library
// exporting vkGetInstanceProcAddr, whose physical devices are scripted by
// ORVEK_FAKE_VULKAN_DEVICES: devices separated by ';', each
// "name:type:features" with type d (discrete), i (integrated) or o (other)
// and features a string of letters: x the interlock extension, p its pixel
// interlock feature, s fragment stores, c the float-controls extension, z its
// signed-zero preservation, q a graphics and compute queue, f every format,
// a anisotropic sampling; then optional "L<layers>" and "A<anisotropy>" parts
// after further ':'. ORVEK_FAKE_VULKAN_MISSING names a device-level entry
// point the device does not offer. Nothing draws.
#define VK_NO_PROTOTYPES
#include <vulkan/vulkan.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One device as the script describes it. The defaults stand for whatever an entry leaves out, so
// an entry that is only a name has type other, no features, 2048 layers and anisotropy 16.
struct FakeDevice {
  std::string name;
  VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
  std::string features;
  std::uint32_t layers = 2048;
  float anisotropy = 16.0f;
  // Looks for the letter anywhere in the string, so order and repeats do not matter; case does.
  bool has(char c) const { return features.find(c) != std::string::npos; }
};

// Read again on every enumeration, so that each device creation sees the
// script of its moment.
std::vector<FakeDevice> fake_script;

// Builds the device list from the environment, in script order. "A:d:xq:L256;B:i" gives A,
// discrete with features x and q and 256 layers, then B, integrated with no features and the
// default limits.
std::vector<FakeDevice> fake_parse() {
  std::vector<FakeDevice> out;
  {
    const char* text = std::getenv("ORVEK_FAKE_VULKAN_DEVICES");
    // An unset variable reads as an empty script, which gives no devices.
    std::string all = text ? text : "";
    std::size_t at = 0;
    while (at < all.size()) {
      std::size_t end = all.find(';', at);
      // The last entry needs no ';'. Its end is the text's size, so the next start lies past the
      // text and the loop stops. A trailing ';' adds no device, but an empty entry between two ';'
      // adds a nameless one.
      if (end == std::string::npos) end = all.size();
      const std::string entry = all.substr(at, end - at);
      at = end + 1;
      std::vector<std::string> parts;
      std::size_t p = 0;
      // Pushes a part before testing for the end, so even an empty entry yields one part and
      // parts[0] below always exists.
      for (;;) {
        const std::size_t colon = entry.find(':', p);
        parts.push_back(entry.substr(p, colon == std::string::npos ? std::string::npos : colon - p));
        if (colon == std::string::npos) break;
        p = colon + 1;
      }
      FakeDevice d;
      d.name = parts[0];
      // Only an exact "d" or "i" changes the type; anything else leaves it as other.
      if (parts.size() > 1 && parts[1] == "d") d.type = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
      if (parts.size() > 1 && parts[1] == "i") d.type = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
      if (parts.size() > 2) d.features = parts[2];
      // The limit parts may come in either order, and a later one of the same letter wins. An
      // empty part is harmless, as index 0 of an empty string reads the null character. The number
      // starts after the letter: "L256" gives 256, a bare "L" gives 0.
      for (std::size_t k = 3; k < parts.size(); ++k) {
        if (parts[k][0] == 'L') d.layers = static_cast<std::uint32_t>(std::atoi(parts[k].c_str() + 1));
        if (parts[k][0] == 'A') d.anisotropy = static_cast<float>(std::atof(parts[k].c_str() + 1));
      }
      out.push_back(d);
    }
  }
  return out;
}

std::vector<FakeDevice>& fake_devices() { return fake_script; }

// A handle is the device's index plus one, so the first device is 1 and none is null. The handle
// must come from the current script, and the reference lasts only until the next parse replaces
// the list.
const FakeDevice& fake_of(VkPhysicalDevice p) { return fake_devices()[reinterpret_cast<std::uintptr_t>(p) - 1]; }

// Only the addresses of these are used, as distinct non-null instance and device handles.
int fake_instance_object, fake_device_object;

VKAPI_ATTR VkResult VKAPI_CALL fake_create_instance(const VkInstanceCreateInfo*, const VkAllocationCallbacks*,
                                                    VkInstance* out) {
  *out = reinterpret_cast<VkInstance>(&fake_instance_object);
  return VK_SUCCESS;
}

VKAPI_ATTR VkResult VKAPI_CALL fake_instance_extensions(const char*, std::uint32_t* count, VkExtensionProperties*) {
  *count = 0;
  return VK_SUCCESS;
}

VKAPI_ATTR void VKAPI_CALL fake_destroy_instance(VkInstance, const VkAllocationCallbacks*) {}

VKAPI_ATTR VkResult VKAPI_CALL fake_enumerate_devices(VkInstance, std::uint32_t* count, VkPhysicalDevice* out) {
  // Only the counting call, with no output array, parses the script. The filling call that follows
  // uses the same list, so its handles match the count just given.
  if (!out) fake_script = fake_parse();
  const std::uint32_t n = static_cast<std::uint32_t>(fake_devices().size());
  if (out)
    for (std::uint32_t i = 0; i < std::min(n, *count); ++i) out[i] = reinterpret_cast<VkPhysicalDevice>(std::uintptr_t(i + 1));
  *count = n;
  return VK_SUCCESS;
}

VKAPI_ATTR void VKAPI_CALL fake_properties(VkPhysicalDevice p, VkPhysicalDeviceProperties* out) {
  const FakeDevice& d = fake_of(p);
  *out = {};
  // Copies at most one byte less than the array holds. The struct was zeroed first, so a longer
  // name is cut but still terminated.
  std::strncpy(out->deviceName, d.name.c_str(), sizeof out->deviceName - 1);
  out->deviceType = d.type;
  out->limits.maxImageArrayLayers = d.layers;
  out->limits.maxSamplerAnisotropy = d.anisotropy;
}

VKAPI_ATTR void VKAPI_CALL fake_features2(VkPhysicalDevice p, VkPhysicalDeviceFeatures2* out) {
  const FakeDevice& d = fake_of(p);
  // Only these two core features are written; the others keep the caller's values.
  out->features.fragmentStoresAndAtomics = d.has('s');
  out->features.samplerAnisotropy = d.has('a');
  // Walks the caller's chain by structure type and passes over the structures it does not know.
  for (auto* next = static_cast<VkBaseOutStructure*>(out->pNext); next; next = next->pNext)
    if (next->sType == VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FRAGMENT_SHADER_INTERLOCK_FEATURES_EXT)
      reinterpret_cast<VkPhysicalDeviceFragmentShaderInterlockFeaturesEXT*>(next)->fragmentShaderPixelInterlock =
          d.has('p');
}

VKAPI_ATTR void VKAPI_CALL fake_properties2(VkPhysicalDevice p, VkPhysicalDeviceProperties2* out) {
  const FakeDevice& d = fake_of(p);
  // Fills only the nested core properties, so the caller's pNext chain stays intact for the walk
  // below.
  fake_properties(p, &out->properties);
  for (auto* next = static_cast<VkBaseOutStructure*>(out->pNext); next; next = next->pNext)
    if (next->sType == VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FLOAT_CONTROLS_PROPERTIES)
      reinterpret_cast<VkPhysicalDeviceFloatControlsProperties*>(next)->shaderSignedZeroInfNanPreserveFloat32 =
          d.has('z');
}

VKAPI_ATTR void VKAPI_CALL fake_queue_families(VkPhysicalDevice p, std::uint32_t* count,
                                               VkQueueFamilyProperties* out) {
  if (out && *count >= 1) {
    out[0] = {};
    // There is always exactly one family. Without q it offers transfer only, so a search for
    // graphics or compute finds nothing on that device.
    out[0].queueFlags = fake_of(p).has('q') ? VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT : VK_QUEUE_TRANSFER_BIT;
    out[0].queueCount = 1;
  }
  *count = 1;
}

VKAPI_ATTR void VKAPI_CALL fake_memory(VkPhysicalDevice, VkPhysicalDeviceMemoryProperties* out) { *out = {}; }

VKAPI_ATTR VkResult VKAPI_CALL fake_device_extensions(VkPhysicalDevice p, const char*, std::uint32_t* count,
                                                      VkExtensionProperties* out) {
  // Rebuilt from the feature letters on each call, so the counting and filling calls agree while
  // the script stays the same.
  std::vector<const char*> names;
  if (fake_of(p).has('x')) names.push_back("VK_EXT_fragment_shader_interlock");
  if (fake_of(p).has('c')) names.push_back("VK_KHR_shader_float_controls");
  if (out)
    for (std::size_t i = 0; i < names.size() && i < *count; ++i) {
      out[i] = {};
      std::strcpy(out[i].extensionName, names[i]);
    }
  *count = static_cast<std::uint32_t>(names.size());
  return VK_SUCCESS;
}

VKAPI_ATTR void VKAPI_CALL fake_format(VkPhysicalDevice p, VkFormat, VkFormatProperties* out) {
  *out = {};
  // Every optimal-tiling bit is set whatever the format asked for; linear-tiling and buffer
  // features stay zero. Without f nothing is supported.
  if (fake_of(p).has('f')) out->optimalTilingFeatures = ~0u;
}

VKAPI_ATTR VkResult VKAPI_CALL fake_create_device(VkPhysicalDevice, const VkDeviceCreateInfo*,
                                                  const VkAllocationCallbacks*, VkDevice* out) {
  *out = reinterpret_cast<VkDevice>(&fake_device_object);
  return VK_SUCCESS;
}

VKAPI_ATTR void VKAPI_CALL fake_destroy_device(VkDevice, const VkAllocationCallbacks*) {}
VKAPI_ATTR VkResult VKAPI_CALL fake_wait_idle(VkDevice) { return VK_SUCCESS; }
VKAPI_ATTR void VKAPI_CALL fake_get_queue(VkDevice, std::uint32_t, std::uint32_t, VkQueue* out) { *out = nullptr; }
// Every other device entry point: offered, never called by the tests.
VKAPI_ATTR void VKAPI_CALL fake_unused() { std::abort(); }

// Reads the variable at each lookup, so a change affects the next one. The missing name is tested
// first and can therefore withhold even the functions implemented here. Any other name, known or
// not, gets a non-null pointer that aborts when called.
VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL fake_device_proc(VkDevice, const char* name) {
  const char* missing = std::getenv("ORVEK_FAKE_VULKAN_MISSING");
  if (missing && std::strcmp(missing, name) == 0) return nullptr;
  if (!std::strcmp(name, "vkDestroyDevice")) return reinterpret_cast<PFN_vkVoidFunction>(fake_destroy_device);
  if (!std::strcmp(name, "vkDeviceWaitIdle")) return reinterpret_cast<PFN_vkVoidFunction>(fake_wait_idle);
  if (!std::strcmp(name, "vkGetDeviceQueue")) return reinterpret_cast<PFN_vkVoidFunction>(fake_get_queue);
  return reinterpret_cast<PFN_vkVoidFunction>(fake_unused);
}

}  // namespace

// The library's entry point, through which the other functions are reached. The instance is
// ignored. Device functions such as vkDestroyDevice are not in the table and give null here; they
// come from the vkGetDeviceProcAddr entry.
extern "C" VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL vkGetInstanceProcAddr(VkInstance, const char* name) {
  struct Entry {
    const char* name;
    PFN_vkVoidFunction f;
  };
  const Entry entries[] = {
      {"vkCreateInstance", reinterpret_cast<PFN_vkVoidFunction>(fake_create_instance)},
      {"vkEnumerateInstanceExtensionProperties", reinterpret_cast<PFN_vkVoidFunction>(fake_instance_extensions)},
      {"vkEnumeratePhysicalDevices", reinterpret_cast<PFN_vkVoidFunction>(fake_enumerate_devices)},
      {"vkGetPhysicalDeviceProperties", reinterpret_cast<PFN_vkVoidFunction>(fake_properties)},
      {"vkGetPhysicalDeviceFeatures2", reinterpret_cast<PFN_vkVoidFunction>(fake_features2)},
      {"vkGetPhysicalDeviceQueueFamilyProperties", reinterpret_cast<PFN_vkVoidFunction>(fake_queue_families)},
      {"vkGetPhysicalDeviceMemoryProperties", reinterpret_cast<PFN_vkVoidFunction>(fake_memory)},
      {"vkEnumerateDeviceExtensionProperties", reinterpret_cast<PFN_vkVoidFunction>(fake_device_extensions)},
      {"vkGetPhysicalDeviceFormatProperties", reinterpret_cast<PFN_vkVoidFunction>(fake_format)},
      {"vkGetPhysicalDeviceProperties2", reinterpret_cast<PFN_vkVoidFunction>(fake_properties2)},
      {"vkCreateDevice", reinterpret_cast<PFN_vkVoidFunction>(fake_create_device)},
      {"vkGetDeviceProcAddr", reinterpret_cast<PFN_vkVoidFunction>(fake_device_proc)},
      {"vkDestroyInstance", reinterpret_cast<PFN_vkVoidFunction>(fake_destroy_instance)},
  };
  for (const Entry& e : entries)
    if (std::strcmp(e.name, name) == 0) return e.f;
  return nullptr;
}
