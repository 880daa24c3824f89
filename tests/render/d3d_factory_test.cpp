// The Direct3D 11 and 12 factories on a scripted binding: one row per failing
// call with the factory's text, the driver and debug-layer choices of the
// environment, the Direct3D 12 adapter walk, the adapter name's bound, and
// this system's binding, which has no Direct3D at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/fake_d3d.h"
#include "fixtures/scoped_env.h"
#include "platform/d3d_device.h"
#include "render/d3d11_raster.h"
#include "render/d3d12_raster.h"

namespace {

using namespace orvek;
using fixtures::FakeD3d;

// One table row. The script edits the fake's answers before the factory runs. The expected text is
// compared whole: the factory's error, or the backend's description in a Direct3D 12 row that
// succeeds.
struct FactoryCase {
  const char* name;
  std::function<void(fixtures::FakeD3dScript&)> script;
  const char* expected;
};

TEST(D3d11Factory, EachFailingCallHasItsText) {
  // The expected texts speak of a hardware device, so a driver choice inherited from the
  // surrounding environment must not reach these rows.
  fixtures::ScopedEnv driver("ORVEK_D3D11_DRIVER", nullptr);
  const FactoryCase cases[] = {
      {"d3d11 library", [](auto& s) { s.missing_libraries.insert(d3d::Library::d3d11); }, "d3d11.dll not available"},
      {"compiler library", [](auto& s) { s.missing_libraries.insert(d3d::Library::compiler); },
       "d3dcompiler_47.dll not available"},
      {"device entry", [](auto& s) { s.missing_entries.insert(d3d::Entry::d3d11_create_device); },
       "Direct3D 11 entry points missing"},
      {"compile entry", [](auto& s) { s.missing_entries.insert(d3d::Entry::d3d_compile); },
       "Direct3D 11 entry points missing"},
      {"device", [](auto& s) { s.results["d3d11_create_device"] = d3d::kFail; }, "no Direct3D 11 hardware device"},
      {"no 11.3", [](auto& s) { s.results["query_device3"] = d3d::kNoInterface; },
       "Direct3D 11.3 not available (no rasterizer ordered views)"},
      {"no ordered views", [](auto& s) { s.rasterizer_ordered_views = false; }, "GPU without rasterizer ordered views"},
      {"feature query", [](auto& s) { s.results["check_feature_support"] = d3d::kFail; },
       "GPU without rasterizer ordered views"},
  };
  for (const FactoryCase& c : cases) {
    // Each row gets a new fake, so one row's scripted failure and its object count cannot leak
    // into the next.
    FakeD3d fake;
    c.script(fake.script);
    std::string error;
    EXPECT_EQ(make_d3d11_raster(fake, error), nullptr) << c.name;
    EXPECT_EQ(error, c.expected) << c.name;
    // A factory that gives up must also release what it had already made. In the rows without
    // ordered views the device exists by the time the factory refuses it.
    EXPECT_EQ(*fake.live_objects, 0) << c.name;
  }
  // With every call answering, the backend is made on the adapter's name, or
  // on "device" when the adapter cannot be read.
  const std::pair<d3d::Result, const char*> named[] = {{d3d::kOk, "Direct3D 11 Fake Adapter"},
                                                       {d3d::kFail, "Direct3D 11 device"}};
  for (const auto& [result, description] : named) {
    FakeD3d fake;
    fake.script.results["adapter_description"] = result;
    // The text starts non-empty so that the check for "" below proves the factory clears it on
    // success, not merely that it leaves it alone.
    std::string error = "stale";
    const auto backend = make_d3d11_raster(fake, error);
    ASSERT_NE(backend, nullptr) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(backend->description(), description);
  }
}

TEST(D3d11Factory, OnlyExactlyWarpSelectsWarpAndFeatureLevelsGoNewestFirst) {
  const struct {
    const char* value;
    d3d::DriverKind driver;
    const char* failure;
  } cases[] = {
      {"warp", d3d::DriverKind::warp, "no Direct3D 11 WARP device"},
      {"WARP", d3d::DriverKind::hardware, "no Direct3D 11 hardware device"},
      {"warp ", d3d::DriverKind::hardware, "no Direct3D 11 hardware device"},
      {nullptr, d3d::DriverKind::hardware, "no Direct3D 11 hardware device"},
  };
  for (const auto& c : cases) {
    fixtures::ScopedEnv driver("ORVEK_D3D11_DRIVER", c.value);
    FakeD3d fake;
    // Refusing the device makes the choice visible twice, in the driver kind the fake was asked
    // for and in the error text, without building a whole backend.
    fake.script.results["d3d11_create_device"] = d3d::kFail;
    std::string error;
    make_d3d11_raster(fake, error);
    EXPECT_EQ(fake.last_driver, c.driver) << (c.value ? c.value : "unset");
    EXPECT_EQ(error, c.failure);
    // The vector comparison covers order as well as content. Direct3D 11 tries the levels in array
    // order and takes the first that works, so the higher one has to stand first.
    EXPECT_EQ(fake.last_levels, (std::vector<std::uint32_t>{0xb100, 0xb000}));
  }
  // The WARP device whose adapter cannot be read is named "WARP"; the
  // backend releases its objects and then the device.
  fixtures::ScopedEnv driver("ORVEK_D3D11_DRIVER", "warp");
  FakeD3d fake;
  fake.script.results["adapter_description"] = d3d::kFail;
  std::string error;
  auto backend = make_d3d11_raster(fake, error);
  ASSERT_NE(backend, nullptr) << error;
  EXPECT_EQ(backend->description(), "Direct3D 11 WARP");
  // Shows that the backend really holds objects, without which the count of zero after the reset
  // would prove nothing.
  EXPECT_GT(*fake.live_objects, 0);
  backend.reset();
  EXPECT_EQ(*fake.live_objects, 0);
  // The last log entry has to be the device. An object released after it would take that place and
  // fail the test.
  EXPECT_EQ(fake.log.back(), "release device11");
}

// The backend's description, or the factory's error text.
std::string d3d12_outcome(FakeD3d& fake) {
  // Folding success and failure into one string lets a single table hold both kinds of row. The
  // backend is local, so it is gone when this returns, and the fake's log then includes its
  // releases.
  std::string error;
  const std::shared_ptr<GpuRaster> made = make_d3d12_raster(fake, error);
  if (made) {
    EXPECT_EQ(error, "");
    return made->description();
  }
  return error;
}

TEST(D3d12Factory, EachFailingCallHasItsText) {
  fixtures::ScopedEnv driver("ORVEK_D3D12_DRIVER", nullptr);
  // The last row changes nothing and must succeed, which shows that the failures above it come
  // from their own edits. An empty adapter list and a device refused everywhere end in the same
  // text, since both leave the walk without a usable adapter.
  const FactoryCase cases[] = {
      {"d3d12 library", [](auto& s) { s.missing_libraries.insert(d3d::Library::d3d12); }, "d3d12.dll not available"},
      {"dxgi library", [](auto& s) { s.missing_libraries.insert(d3d::Library::dxgi); }, "dxgi.dll not available"},
      {"compiler library", [](auto& s) { s.missing_libraries.insert(d3d::Library::compiler); },
       "d3dcompiler_47.dll not available"},
      {"device entry", [](auto& s) { s.missing_entries.insert(d3d::Entry::d3d12_create_device); },
       "Direct3D 12 entry points missing"},
      {"root signature entry", [](auto& s) { s.missing_entries.insert(d3d::Entry::d3d12_serialize_root); },
       "Direct3D 12 entry points missing"},
      {"factory entry", [](auto& s) { s.missing_entries.insert(d3d::Entry::create_dxgi_factory1); },
       "Direct3D 12 entry points missing"},
      {"compile entry", [](auto& s) { s.missing_entries.insert(d3d::Entry::d3d_compile); },
       "Direct3D 12 entry points missing"},
      {"factory", [](auto& s) { s.results["create_dxgi_factory"] = d3d::kFail; }, "no DXGI factory"},
      {"no adapters", [](auto& s) { s.adapters.clear(); }, "no Direct3D 12 hardware device"},
      {"device", [](auto& s) { s.results["d3d12_create_device"] = d3d::kFail; }, "no Direct3D 12 hardware device"},
      {"no ordered views", [](auto& s) { s.rasterizer_ordered_views = false; }, "GPU without rasterizer ordered views"},
      {"all there", [](auto&) {}, "Direct3D 12 Fake Adapter"},
  };
  for (const FactoryCase& c : cases) {
    FakeD3d fake;
    c.script(fake.script);
    EXPECT_EQ(d3d12_outcome(fake), c.expected) << c.name;
  }
  // Libraries load in order and the first failure stops there.
  FakeD3d fake;
  // The missing library is the second of three, so the log shows both that d3d12.dll was tried
  // before it and that the compiler library was not tried after it.
  fake.script.missing_libraries.insert(d3d::Library::dxgi);
  std::string error;
  make_d3d12_raster(fake, error);
  EXPECT_EQ(fake.log, (std::vector<std::string>{"load d3d12.dll", "load dxgi.dll"}));
}

TEST(D3d12Factory, TheAdapterWalkSkipsUnreadableSoftwareAndRefusingAdapters) {
  fixtures::ScopedEnv driver("ORVEK_D3D12_DRIVER", nullptr);
  FakeD3d fake;
  // Each entry is the result of reading the description, the name and the software flag. Indexes 0
  // and 1 fall out on the description alone, 2 is refused below, 3 should be taken, and 4 should
  // not even be enumerated.
  fake.script.adapters = {{d3d::kFail, u"unreadable", false},
                          {d3d::kOk, u"Basic Render", true},
                          {d3d::kOk, u"Old GPU", false},
                          {d3d::kOk, u"Good GPU", false},
                          {d3d::kOk, u"Later GPU", false}};
  fake.script.failing_adapters = {2};
  // Without ordered views the factory stops right after the feature check, which keeps the
  // expected log down to the walk, one device and its release.
  fake.script.rasterizer_ordered_views = false;
  std::string error;
  make_d3d12_raster(fake, error);
  EXPECT_EQ(fake.created_on_adapter, 3);
  // Adapters 0 and 1 have no device test after them, as they are rejected earlier. Adapter 2 is
  // tested and refused. Adapter 3 passes the test, and only then is the real device created.
  EXPECT_EQ(fake.log, (std::vector<std::string>{"load d3d12.dll", "load dxgi.dll", "load d3dcompiler_47.dll",
                                                "create_dxgi_factory", "enumerate_adapter 0", "enumerate_adapter 1",
                                                "enumerate_adapter 2", "d3d12_test_device 2", "enumerate_adapter 3",
                                                "d3d12_test_device", "d3d12_create_device", "check_feature_support",
                                                "release device12"}));
  // The same fake runs again, now able to finish. The index and the log had to be checked before
  // this, because a second run adds to them.
  fake.script.rasterizer_ordered_views = true;
  EXPECT_EQ(d3d12_outcome(fake), "Direct3D 12 Good GPU");
}

TEST(D3d12Factory, WarpAndTheDebugLayerFollowExactValues) {
  const struct {
    const char* driver;
    const char* debug;
    bool layer;
    const char* failure;  // with the WARP adapter refused
  } cases[] = {
      {"warp", "1", true, "no Direct3D 12 WARP adapter"},
      {"warp", "11", false, "no Direct3D 12 WARP adapter"},
      {"Warp", "true", false, "Direct3D 12 Fake Adapter"},
      {"WARP", "1 ", false, "Direct3D 12 Fake Adapter"},
      {nullptr, nullptr, false, "Direct3D 12 Fake Adapter"},
  };
  for (const auto& c : cases) {
    fixtures::ScopedEnv driver("ORVEK_D3D12_DRIVER", c.driver);
    fixtures::ScopedEnv debug("ORVEK_D3D12_DEBUG", c.debug);
    FakeD3d fake;
    // Refusing the WARP adapter separates the paths: a row that selects WARP fails with its own
    // text, while the others never ask for that adapter and succeed on the hardware one.
    fake.script.results["warp_adapter"] = d3d::kFail;
    EXPECT_EQ(d3d12_outcome(fake), c.failure) << (c.driver ? c.driver : "unset");
    // The first row expects the layer although its factory call fails, so the layer must be
    // switched on before the adapter is chosen. Direct3D 12 needs it enabled before the device is
    // created.
    EXPECT_EQ(fake.debug_layer, c.layer) << (c.debug ? c.debug : "unset");
  }
  fixtures::ScopedEnv driver("ORVEK_D3D12_DRIVER", "warp");
  {
    FakeD3d fake;
    EXPECT_EQ(d3d12_outcome(fake), "Direct3D 12 WARP");
  }
  FakeD3d fake;
  // Here the WARP adapter is found but its device is refused, which has a different text from the
  // missing adapter in the table above.
  fake.script.results["d3d12_create_device"] = d3d::kFail;
  std::string error;
  make_d3d12_raster(fake, error);
  EXPECT_EQ(error, "no Direct3D 12 WARP device");
}

TEST(D3dNames, AdapterNamesAreUtf8OfAtMost127Bytes) {
  // The accented letter is one UTF-16 unit but two bytes in UTF-8, so the bound counts bytes and
  // not characters.
  EXPECT_EQ(d3d::utf8_of(u"Radeon \u00e9", 127), "Radeon \xc3\xa9");
  EXPECT_EQ(d3d::utf8_of(u"\U0001F600", 127), "\xf0\x9f\x98\x80") << "a surrogate pair";
  // A lone surrogate has no UTF-8 form, so it becomes the three bytes of the replacement character
  // U+FFFD.
  EXPECT_EQ(d3d::utf8_of(std::u16string(1, char16_t(0xD800)), 127), "\xef\xbf\xbd") << "an unpaired surrogate";
  // 200 two-byte characters: 63 fit, the 64th would pass 127 bytes.
  const std::string cut = d3d::utf8_of(std::u16string(200, u'\u00e9'), 127);
  // 63 characters of two bytes make 126. The last byte stays unused, because filling it would cut
  // a character in half.
  EXPECT_EQ(cut.size(), 126u);
  // One-byte characters can fill the bound exactly, so 127 itself is allowed.
  EXPECT_EQ(d3d::utf8_of(std::u16string(300, u'a'), 127).size(), 127u);
}

TEST(D3dPlatform, ThisSystemHasNoDirect3D) {
  std::string error;
  // The overload without a binding argument uses the system's own. The error string is shared by
  // both calls, so the second text also shows that a factory replaces an older message.
  EXPECT_EQ(make_d3d11_raster(error), nullptr);
  EXPECT_EQ(error, "d3d11.dll not available");
  EXPECT_EQ(make_d3d12_raster(error), nullptr);
  EXPECT_EQ(error, "d3d12.dll not available");
}

}  // namespace
