// The Vulkan device choice through a scripted stand-in loader (its library
// named by ORVEK_VULKAN_LIBRARY), the loader's name, buffer growth, and the
// real driver's refusal where it lacks the ordered interlock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#include <sanitizer/lsan_interface.h>
#define ORVEK_HAVE_LSAN_INTERFACE 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define ORVEK_HAVE_LSAN_INTERFACE 1
#endif

#include "fixtures/scoped_env.h"
#include "render/vulkan_device.h"
#include "render/vulkan_raster.h"

namespace {

using namespace orvek;

// Every feature a device needs.
constexpr const char* kVulkanFull = "xpsczqfa";

std::string vulkan_choice(const std::string& devices, std::shared_ptr<vk::Device>* out = nullptr) {
  const fixtures::ScopedEnv library("ORVEK_VULKAN_LIBRARY", ORVEK_FAKE_VULKAN_LOADER);
  const fixtures::ScopedEnv scripted("ORVEK_FAKE_VULKAN_DEVICES", devices.c_str());
  std::string error;
  std::shared_ptr<vk::Device> d = vk::create_vulkan_device(error);
  if (out) *out = d;
  return d ? "chose " + d->name : error;
}

TEST(VulkanDevice, TheBestTypeWinsAndTheFirstOfIt) {
  const std::string full = kVulkanFull;
  EXPECT_EQ(vulkan_choice("I:i:" + full + ";D:d:" + full), "chose D");
  EXPECT_EQ(vulkan_choice("D1:d:" + full + ";D2:d:" + full + ";I:i:" + full), "chose D1");
  EXPECT_EQ(vulkan_choice("O:o:" + full + ";I:i:" + full), "chose I");
}

TEST(VulkanDevice, LacksNameEveryMissingPiece) {
  EXPECT_EQ(vulkan_choice("A:d:sczqfa;B:d:xpczqfa"),
            "no Vulkan device with ordered fragment interlock (A lacks fragmentShaderPixelInterlock; "
            "B lacks fragmentStoresAndAtomics)");
  EXPECT_EQ(vulkan_choice("G:i:xpsq"),
            "no Vulkan device with ordered fragment interlock (G lacks VK_KHR_shader_float_controls R32_UINT "
            "R32_SFLOAT B8G8R8A8_UNORM R16G16B16A16_UNORM)");
  EXPECT_EQ(vulkan_choice("H:d:xpscf"),
            "no Vulkan device with ordered fragment interlock (H lacks shaderSignedZeroInfNanPreserveFloat32 "
            "graphics/compute queue)");
  EXPECT_EQ(vulkan_choice(""), "no Vulkan device");
}

TEST(VulkanDevice, LimitsOfTheChosenDevice) {
  std::shared_ptr<vk::Device> d;
  ASSERT_EQ(vulkan_choice(std::string("D:d:") + kVulkanFull + ":L4096:A16", &d), "chose D");
  EXPECT_EQ(d->layer_limit, 2048u);
  EXPECT_EQ(d->max_anisotropy, 16.0f);
  EXPECT_TRUE(d->anisotropy);
  ASSERT_EQ(vulkan_choice("D:d:xpsczqf:L16", &d), "chose D");
  EXPECT_EQ(d->layer_limit, 16u);
  EXPECT_FALSE(d->anisotropy);
}

TEST(VulkanDevice, TheBarrierOrderingAcceptsADeviceLackingOnlyTheInterlock) {
  const fixtures::ScopedEnv ordering("ORVEK_VULKAN_ORDERING", "barrier");
  std::shared_ptr<vk::Device> d;
  EXPECT_EQ(vulkan_choice("L:i:sczqfa", &d), "chose L");
  EXPECT_TRUE(d->barrier_ordering);
  EXPECT_EQ(vulkan_choice("M:i:czqfa"),
            "no Vulkan device with ordered fragment interlock (M lacks fragmentShaderPixelInterlock "
            "fragmentStoresAndAtomics)");
}

TEST(VulkanDevice, AMissingEntryPointIsNamed) {
  const fixtures::ScopedEnv missing("ORVEK_FAKE_VULKAN_MISSING", "vkCmdSetScissor");
  EXPECT_EQ(vulkan_choice(std::string("D:d:") + kVulkanFull), "Vulkan function vkCmdSetScissor missing");
}

TEST(VulkanDevice, TheLibraryNameComesFromTheEnvironmentWithinBounds) {
  {
    const fixtures::ScopedEnv unset("ORVEK_VULKAN_LIBRARY", nullptr);
    EXPECT_EQ(vk::vulkan_library_name(), "libvulkan.so.1");
  }
  const std::string longest(1023, 'v'), too_long(1024, 'v');
  const struct {
    const char* value;
    std::string name;
  } cases[] = {{"", "libvulkan.so.1"}, {longest.c_str(), longest}, {too_long.c_str(), "libvulkan.so.1"},
               {"/opt/vk/libvulkan.so", "/opt/vk/libvulkan.so"}};
  for (const auto& c : cases) {
    const fixtures::ScopedEnv library("ORVEK_VULKAN_LIBRARY", c.value);
    EXPECT_EQ(vk::vulkan_library_name(), c.name) << std::string(c.value).size();
  }
}

TEST(VulkanDevice, BuffersGrowByHalfAndNeverShrink) {
  EXPECT_EQ(vk::grown_buffer_capacity(0, 100), 256u);
  EXPECT_EQ(vk::grown_buffer_capacity(0, 1000), 1500u);
  EXPECT_EQ(vk::grown_buffer_capacity(1500, 1200), 1500u);
  EXPECT_EQ(vk::grown_buffer_capacity(1500, 1501), 2251u);
}

// Two factory calls: a missing loader, then one that would work.
bool vulkan_failure_repeats() {
  std::string error, again;
  setenv("ORVEK_VULKAN_LIBRARY", "/nonexistent/libvulkan-missing.so", 1);
  const bool first =
      !make_vulkan_raster(error) && error == "Vulkan library not found (/nonexistent/libvulkan-missing.so)";
  // A loader that would work now is not even loaded.
  setenv("ORVEK_VULKAN_LIBRARY", ORVEK_FAKE_VULKAN_LOADER, 1);
  setenv("ORVEK_FAKE_VULKAN_DEVICES", "D:d:xpsczqfa", 1);
  const bool second = !make_vulkan_raster(again) && again == error;
  return first && second;
}

// The failure is remembered for the whole process: checked in a child, so
// that the other tests of this program can still make backends.
TEST(VulkanDeviceDeathTest, AFailedDeviceIsFinalForTheRun) {
  EXPECT_EXIT(std::exit(vulkan_failure_repeats() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(VulkanDevice, TheRealDriverWithoutTheInterlockIsRefused) {
  const fixtures::ScopedEnv library("ORVEK_VULKAN_LIBRARY", nullptr);
  const fixtures::ScopedEnv ordering("ORVEK_VULKAN_ORDERING", nullptr);
  std::string error;
  std::shared_ptr<vk::Device> d;
  {
    // Some drivers keep a one-time allocation of their own start-up that the
    // leak checker finds orphaned once the loader has unloaded them; it is
    // not ours, so allocations made inside the driver here are not checked.
#ifdef ORVEK_HAVE_LSAN_INTERFACE
    __lsan::ScopedDisabler driver_allocations;
#endif
    d = vk::create_vulkan_device(error);
  }
  if (error.rfind("Vulkan library not found", 0) == 0 || error == "no Vulkan device") GTEST_SKIP() << error;
  if (d) GTEST_SKIP() << "this machine's " << d->name << " has the ordered interlock";
  EXPECT_EQ(error.rfind("no Vulkan device with ordered fragment interlock (", 0), 0u) << error;
  EXPECT_NE(error.find("lacks fragmentShaderPixelInterlock"), std::string::npos) << error;
}

}  // namespace
