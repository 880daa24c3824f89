// The presentation stage's FidelityFX calls against a stand-in loader
// library (tests/render/fake_fidelityfx_sdk.cpp) copied into temporary SDK
// directories under the SDK's file names: which libraries load, the
// provider queries, the upscaler and frame-generation contexts, every field
// of the per-frame calls, their failures, the tear-down and the SDK's
// diagnostics.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/fake_present.h"
#include "fixtures/scoped_env.h"
#include "render/fsr_fidelityfx.h"
#include "render/fsr_presenter.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

void* const kDevice = reinterpret_cast<void*>(0xde00);
void* const kList = reinterpret_cast<void*>(0x1150);
void* const kSwapChain = reinterpret_cast<void*>(0x5c00);

// Which SDK files a directory holds; each is a copy of the stand-in.
struct SdkFiles {
  bool loader = true;
  // Has an effect only with `loader` false: where both are set, the constructor copies the newer
  // loader alone.
  bool older_loader = false;
  bool upscaler = true;
  bool int8_upscaler = false;
};

// An SDK directory and the stand-in's log. The stand-in is opened here
// first, so that the record under test loads the same instance.
class FakeSdk {
 public:
  explicit FakeSdk(const std::string& script, SdkFiles files = {}) : script_("ORVEK_FAKE_FFX", script.c_str()) {
    const fs::path fake = ORVEK_FAKE_FIDELITYFX_SDK;
    if (files.upscaler) fs::copy_file(fake, dir_ / ffx::kUpscalerLibrary);
    if (files.int8_upscaler) {
      fs::create_directories(dir_ / ffx::kInt8Subdirectory);
      fs::copy_file(fake, dir_ / ffx::kInt8Subdirectory / ffx::kUpscalerLibrary);
    }
    const char* loader = files.loader ? ffx::kLoaderLibrary : files.older_loader ? ffx::kOlderLoaderLibrary : nullptr;
    // Without a loader there is nothing to open: `handle_` stays null, take_log() returns an empty
    // string and the destructor has nothing to close.
    if (!loader) return;
    fs::copy_file(fake, dir_ / loader);
    // RTLD_LOCAL keeps the copy's symbols out of the global scope, so they are looked up through
    // the handle. Two FakeSdk objects open two different files and so have separate logs, even
    // while both are alive.
    handle_ = dlopen((dir_ / loader).c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle_, nullptr) << dlerror();
    reinterpret_cast<void (*)()>(dlsym(handle_, "orvek_fake_ffx_reset"))();
  }
  ~FakeSdk() {
    if (handle_) dlclose(handle_);
  }
  const fs::path& dir() const { return dir_.path(); }
  // The calls so far, and a fresh start.
  std::string take_log() {
    // The log's text is copied into a string before the reset, because the pointer leads into the
    // library's own storage.
    if (!handle_) return "";
    const std::string text = reinterpret_cast<const char* (*)()>(dlsym(handle_, "orvek_fake_ffx_log"))();
    reinterpret_cast<void (*)()>(dlsym(handle_, "orvek_fake_ffx_reset"))();
    return text;
  }

 private:
  fixtures::ScopedEnv script_;
  fixtures::TempDir dir_;
  void* handle_ = nullptr;
};

// The stand-in's command list: the barriers and rebinds in order.
class RecordedCommands : public FidelityFxCommands {
 public:
  void* command_list() override { return kList; }
  // One pair of brackets per call, so the log also tells which barriers were issued together as
  // one batch and which were split.
  void transition(std::span<const Transition> transitions) override {
    // Indexed by the value of the transition's texture, so the names must stay in the order of
    // that enumeration.
    static const char* const names[] = {"motion", "depth", "reactive", "upscaled"};
    log += "[";
    for (const Transition& t : transitions)
      log += std::string(t.to_read ? " read " : " write ") + names[static_cast<int>(t.texture)];
    log += " ]";
  }
  void rebind() override { log += " rebind"; }
  std::string log;
};

// Sets only the fields the tests vary; the others keep their defaults. The unordered-access flag
// comes back in the logged resource records: u2 for the textures made with it and u0 for the
// colour image, made without.
D3d12Texture texture(std::uintptr_t address, std::uint32_t format, std::uint32_t width, std::uint32_t height,
                     bool unordered) {
  D3d12Texture t;
  t.resource = reinterpret_cast<void*>(address);
  t.desc.format = format;
  t.desc.width = width;
  t.desc.height = height;
  t.desc.flags = unordered ? kD3d12AllowUnorderedAccess : 0;
  return t;
}

// The stage's textures as its passes make them.
FidelityFxFrame stage_frame() {
  FidelityFxFrame f;
  f.colour = texture(0xc010, kDxgiB8G8R8A8Unorm, 640, 480, false);
  f.depth_for_fsr = texture(0xd010, kDxgiR32Float, 640, 480, true);
  f.motion_vectors = texture(0xe010, kDxgiR16G16Float, 640, 480, true);
  f.reactive_mask = texture(0xf010, kDxgiR8Unorm, 640, 480, true);
  f.upscaled = texture(0xa010, kDxgiB8G8R8A8Unorm, 1440, 1080, true);
  // The largest 4:3 picture in a 1920 x 1080 window: 1080 lines give a width of 1440, and the
  // (1920 - 1440) / 2 = 240 columns left over on either side are the x offset. `upscaled` above
  // has the same size.
  f.fit = {240, 0, 1440, 1080};
  return f;
}

// A version entry is id:name:result. A result of 0 lets that version be created, another value is
// the error its creation returns. The order is the order in which the versions are listed and
// tried.
constexpr const char* kTwoVersions = "versions=0x40:FSR 4.0.2:0,0x31:FSR 3.1.4:0;framegen=1";

// Setting 3 asks for the FP8 model and 4 for the INT8 one, which needs its own folder. The
// returned notes are those of the load alone, since the string starts empty.
std::string load(FidelityFx& ffx, const FakeSdk& sdk, int upscaler_setting = 3) {
  std::string notes;
  ffx.load(sdk.dir(), upscaler_setting, kDevice, notes);
  return notes;
}

// The stage's upscaler at 1440 x 1080 (its notes and reset flag unread).
void create_upscaler(FidelityFx& ffx) {
  std::string notes;
  bool reset = false;
  ffx.create_upscaler(3, 1440, 1080, kDevice, notes, reset);
}

TEST(FidelityFx, WithoutAnyLibraryOnlyNotesAreAdded) {
  FakeSdk sdk("", {.loader = false, .upscaler = false});
  FidelityFx ffx;
  EXPECT_EQ(load(ffx, sdk), "FidelityFX loader DLL not found in " + sdk.dir().string());
  EXPECT_FALSE(ffx.upscaler_provider());
  EXPECT_FALSE(ffx.frame_generation_provider());

  // The rebuild's setup with an FSR 4 setting: no context, only its note.
  for (int setting : {3, 4}) {
    std::string notes;
    bool reset = false;
    // True although no context was made: a missing provider is something the stage can go on
    // without. The call returns false when versions were listed and none of them could be created,
    // as UpscalerCreationTriesEachVersionInTurn shows.
    EXPECT_TRUE(ffx.create_upscaler(setting, 1440, 1080, kDevice, notes, reset));
    EXPECT_EQ(notes, "FSR upscaling unavailable (no FidelityFX DLLs)");
    EXPECT_FALSE(ffx.has_upscaler());
    EXPECT_FALSE(reset);
  }
  std::string notes;
  ffx.create_frame_generation(2, kSwapChain, {1920, 1080}, kDevice, notes);
  EXPECT_EQ(notes, "FSR frame generation unavailable (no FidelityFX frame generation DLL)");
}

TEST(FidelityFx, TheOlderLoaderServesWhenTheLoaderIsMissing) {
  FakeSdk sdk(kTwoVersions, {.loader = false, .older_loader = true});
  FidelityFx ffx;
  EXPECT_EQ(load(ffx, sdk), "");
  EXPECT_TRUE(ffx.upscaler_provider());
  // The upscaler's list takes two calls, one that only asks for the count and one with room for
  // the two entries. For the first query the count is enough.
  EXPECT_EQ(sdk.take_log(),
            "query versions 0x20001 device=0xde00 count only context=-\n"
            "query versions 0x10000 device=0xde00 count only context=-\n"
            "query versions 0x10000 device=0xde00 count=2 context=-\n");
  // Ids and names are parallel lists in the script's order; creation starts with the first.
  EXPECT_EQ(ffx.version_ids(), (std::vector<std::uint64_t>{0x40, 0x31}));
  EXPECT_EQ(ffx.version_names(), (std::vector<std::string>{"FSR 4.0.2", "FSR 3.1.4"}));
}

TEST(FidelityFx, ARelativeDirectoryIsLoadedByItsAbsolutePath) {
  FakeSdk sdk(kTwoVersions);
  const fs::path relative = fs::relative(sdk.dir());
  // Guards the premise: with an absolute path here the test would pass without any conversion
  // taking place.
  ASSERT_TRUE(relative.is_relative());
  FidelityFx ffx;
  std::string notes;
  ffx.load(relative, 4, kDevice, notes);
  // Setting 4 without an INT8 folder is chosen for its note, which spells out the directory and so
  // shows the path after it was made absolute.
  EXPECT_EQ(notes, "INT8 upscaler DLL not found in " + (sdk.dir() / "FSR4 INT8").string() + ", using FP8");
  EXPECT_TRUE(ffx.upscaler_provider());
  // The instance the test opened by the absolute path answered.
  EXPECT_NE(sdk.take_log(), "");
}

TEST(FidelityFx, ALoaderWithoutTheEntryPointsIsNotUsed) {
  FakeSdk sdk("", {.loader = false});
  // The loader's name has to be free, hence `loader = false`: copy_file throws when the target
  // exists. The file put there is a real library, so opening it succeeds and the lookup of the
  // entry points is what fails, with a note that differs from the one for a missing loader.
  fs::copy_file(ORVEK_FAKE_VULKAN_LOADER, sdk.dir() / ffx::kLoaderLibrary);
  FidelityFx ffx;
  EXPECT_EQ(load(ffx, sdk), "FidelityFX loader DLL without ffx-api entry points");
  EXPECT_FALSE(ffx.upscaler_provider());
}

TEST(FidelityFx, ProviderQueriesDecideTheFeatures) {
  const std::string no_upscaler = "no FidelityFX upscaler provider (amd_fidelityfx_upscaler_dx12.dll missing?)";
  const std::string no_framegen =
      "no FidelityFX frame generation provider (amd_fidelityfx_framegeneration_dx12.dll missing?)";
  struct Case {
    std::string script;
    bool upscaler, framegen;
    std::string notes;
  };
  // A script key ending in _query makes that query return an error. A failed count reads like a
  // count of zero and gives the "no provider" note, even with framegen=3 in the script; a failure
  // of the second upscaler query, after a good count, has a note of its own. The two features are
  // independent: losing one leaves the other on.
  const Case cases[] = {
      {kTwoVersions, true, true, ""},
      {"versions=0x40:-:0;framegen=0", true, false, no_framegen},
      {"versions=0x40:x:0;framegen=3;framegen_query=1", true, false, no_framegen},
      {"framegen=1", false, true, no_upscaler},
      {"versions=0x40:x:0;framegen=1;count_query=4", false, true, no_upscaler},
      {"versions=0x40:x:0;framegen=1;list_query=1", false, true, "FidelityFX version query failed"},
  };
  for (const Case& c : cases) {
    // The record is declared after the FakeSdk and so destroyed before it, while the script is
    // still set and the test's own handle still keeps the library loaded. The other tests keep
    // this order too.
    FakeSdk sdk(c.script);
    FidelityFx ffx;
    EXPECT_EQ(load(ffx, sdk), c.notes) << c.script;
    EXPECT_EQ(ffx.upscaler_provider(), c.upscaler) << c.script;
    EXPECT_EQ(ffx.frame_generation_provider(), c.framegen) << c.script;
  }
  // A null name is kept as an empty one.
  FakeSdk sdk("versions=0x40:-:0");
  FidelityFx ffx;
  load(ffx, sdk);
  EXPECT_EQ(ffx.version_names(), std::vector<std::string>{""});
}

TEST(FidelityFx, Int8WithoutItsFolderRunsTheFp8Model) {
  FakeSdk sdk(kTwoVersions);
  FidelityFx ffx;
  const fs::path int8_dir = sdk.dir() / "FSR4 INT8";
  EXPECT_EQ(load(ffx, sdk, 4), "INT8 upscaler DLL not found in " + int8_dir.string() + ", using FP8");
  EXPECT_FALSE(ffx.int8());

  // The first rebuild starts the notes afresh: the model stays FP8 until a restart.
  std::string notes;
  bool reset = false;
  // Setting 4 still asks for INT8 while FP8 is what was loaded, and that difference produces the
  // note. The missing folder is not mentioned again because `notes` starts empty here.
  EXPECT_TRUE(ffx.create_upscaler(4, 1440, 1080, kDevice, notes, reset));
  EXPECT_EQ(ffx.upscaler_name(), "FSR 4.0.2 FP8");
  EXPECT_EQ(notes, "FP8/INT8 model switch applies after restart");
}

TEST(FidelityFx, TheModelLoadedAtStartStaysForTheStagesLife) {
  FakeSdk sdk(kTwoVersions, {.int8_upscaler = true});
  FidelityFx ffx;
  EXPECT_EQ(load(ffx, sdk, 4), "");
  EXPECT_TRUE(ffx.int8());
  struct Case {
    int setting;
    std::string notes;
  };
  // Both cases run on the same record, so only the setting changes between them. The name stays
  // INT8 in both, and the note appears for setting 3, which asks for the model that is not loaded.
  for (const Case& c : {Case{4, ""}, Case{3, "FP8/INT8 model switch applies after restart"}}) {
    std::string notes;
    bool reset = false;
    EXPECT_TRUE(ffx.create_upscaler(c.setting, 1440, 1080, kDevice, notes, reset));
    EXPECT_EQ(ffx.upscaler_name(), "FSR 4.0.2 INT8");
    EXPECT_EQ(notes, c.notes);
  }
}

TEST(FidelityFx, AnUpscalerOnlyForAFitLargerThanTheImage) {
  FakeSdk sdk(kTwoVersions);
  FidelityFx ffx;
  load(ffx, sdk);
  struct Case {
    int setting, width, height;
    bool context;
    std::string notes;
  };
  // Both directions must grow: 853 x 480 is wider than the image but no taller, so it gets no
  // context. Settings 0 and 5 ask for no upscaler here, which is why they leave no note even at a
  // size that would qualify.
  const Case cases[] = {
      {3, 640, 480, false, "window not larger than 640x480"},
      {4, 1, 1, false, "window not larger than 640x480"},
      {3, 853, 480, false, "window not larger than 640x480"},  // widescreen at 480 lines
      {3, 1440, 1080, true, ""},
      {0, 1440, 1080, false, ""},
      {5, 1440, 1080, false, ""},
  };
  // One record goes through the cases in order, so the row with setting 0 after the successful one
  // also checks that an existing context is dropped, not kept from the rebuild before.
  for (const Case& c : cases) {
    std::string notes;
    bool reset = false;
    EXPECT_TRUE(ffx.create_upscaler(c.setting, c.width, c.height, kDevice, notes, reset));
    EXPECT_EQ(ffx.has_upscaler(), c.context) << c.width << "x" << c.height;
    EXPECT_EQ(reset, c.context);
    EXPECT_EQ(notes, c.notes);
    // Without a context the upscale size falls back to the image's own 640 x 480, so it can be
    // read in either case.
    const ffx::Dimensions expected = c.context ? ffx::Dimensions{1440, 1080} : ffx::Dimensions{640, 480};
    EXPECT_EQ(ffx.upscale_size().width, expected.width);
    EXPECT_EQ(ffx.upscale_size().height, expected.height);
    if (!c.context) EXPECT_EQ(ffx.upscaler_name(), "");
  }
}

TEST(FidelityFx, UpscalerCreationTriesEachVersionInTurn) {
  FakeSdk sdk("versions=0x40:FSR 4.0.2:3,0x31:FSR 3.1.4:0");
  FidelityFx ffx;
  load(ffx, sdk);
  // Drops the version queries made by the load, so that the comparison below sees the creation
  // calls alone.
  sdk.take_log();
  std::string notes;
  bool reset = false;
  EXPECT_TRUE(ffx.create_upscaler(3, 1440, 1080, kDevice, notes, reset));
  // The two attempts differ only in the last link of the chain, which carries the version id: 0x40
  // returns 3 and 0x31 succeeds. The provider is asked for its version once, after the creation
  // that worked.
  EXPECT_EQ(sdk.take_log(),
            "create upscaler flags=0x108 render=640x480 upscale=1440x1080 message=yes chain 0x2:0xde00 "
            "0x1000b:0x1000003 0x5:0x40\n"
            "create upscaler flags=0x108 render=640x480 upscale=1440x1080 message=yes chain 0x2:0xde00 "
            "0x1000b:0x1000003 0x5:0x31\n"
            "query provider version context=u\n");
  EXPECT_EQ(ffx.upscaler_name(), "FSR 3.1.4 FP8");
  EXPECT_EQ(notes, "FSR 4 unavailable on this GPU/driver, using FSR 3.1.4 FP8");
  EXPECT_TRUE(reset);

  // A rebuild destroys the old context first; the provider names the version.
  setenv("ORVEK_FAKE_FFX", "versions=0x40:FSR 4.0.2:0;provider=FSR 4.0.3", 1);
  notes.clear();
  EXPECT_TRUE(ffx.create_upscaler(3, 1920, 1440, kDevice, notes, reset));
  // "destroy u" and its newline are ten characters, so this checks that the log begins with the
  // destruction, before the new context is created.
  EXPECT_EQ(sdk.take_log().substr(0, 10), "destroy u\n");
  // The version list says 4.0.2 and the created provider 4.0.3; the provider's answer wins.
  EXPECT_EQ(ffx.upscaler_name(), "FSR 4.0.3 FP8");
  EXPECT_EQ(notes, "");

  setenv("ORVEK_FAKE_FFX", "versions=0x40:FSR 4.0.2:1,0x31:FSR 3.1.4:2", 1);
  notes.clear();
  // Cleared because the earlier calls set it: a creation that fails has to leave the flag as it
  // was, since there is no new context whose history would need a reset.
  reset = false;
  EXPECT_FALSE(ffx.create_upscaler(3, 1440, 1080, kDevice, notes, reset));
  EXPECT_EQ(notes, "no FidelityFX upscaler version could be created on this device");
  EXPECT_FALSE(ffx.has_upscaler());
  EXPECT_FALSE(reset);
}

TEST(FidelityFx, UpscaleDispatchPassesEveryField) {
  FakeSdk sdk(kTwoVersions);
  FidelityFx ffx;
  load(ffx, sdk);
  create_upscaler(ffx);
  sdk.take_log();

  // The values are chosen so that their results can be told from the fallbacks: 2/30 s gives
  // dt=66.6667 where the fallback is 33.3333, and the planes 16 and 60000 differ from 1 and
  // 100000. The angle is 2 * atan(240 / 240) = 1.5708, from half the 480 lines over the focal
  // length.
  FidelityFxFrame frame = stage_frame();
  frame.interval = 2.0 / 30;
  frame.reset = true;
  frame.camera_valid = true;
  frame.focal_y = 240;
  frame.kept_near = 16;
  frame.kept_far = 60000;
  frame.kept_focal_y = 240;
  RecordedCommands commands;
  ffx.upscale(frame, commands);
  EXPECT_EQ(sdk.take_log(),
            "dispatch upscale context=u list=0x1150 colour=0xc010/t2/f14/640x480x1/m1/fl0/u0/s4 "
            "depth=0xd010/t2/f28/640x480x1/m1/fl0/u2/s4 motion=0xe010/t2/f18/640x480x1/m1/fl0/u2/s4 "
            "exposure=none reactive=0xf010/t2/f25/640x480x1/m1/fl0/u2/s4 transparency=none "
            "output=0xa010/t2/f14/1440x1080x1/m1/fl0/u2/s2 jitter=0,0 mvscale=1,1 render=640x480 "
            "upscale=1440x1080 sharpen=0,0 dt=66.6667 exposure=1 reset=1 near=16 far=60000 fov=1.5708 "
            "metres=0.1 flags=0\n");
  // The first batch makes the three inputs readable for the dispatch. The second returns them to
  // writing for the next frame's passes and makes the result readable. The rebind comes last, once
  // the SDK has recorded into the stage's command list.
  EXPECT_EQ(commands.log, "[ read motion read depth read reactive ][ write motion write depth write reactive read "
                          "upscaled ] rebind");
}

TEST(FidelityFx, UpscaleFallsBackForMissingCameraValues) {
  FakeSdk sdk(kTwoVersions);
  FidelityFx ffx;
  load(ffx, sdk);
  create_upscaler(ffx);
  struct Case {
    bool valid;
    float focal, kept_focal, near, far;
    double interval;
    std::string fields;
  };
  // The angle is 2 * atan(240 / focal): 480 gives 0.927295 and the kept 120 gives 2.2143, which
  // tells the two focal lengths apart. An interval of 0 or -1 becomes 1/30 s, while 1/60 s passes
  // through as 16.6667 ms.
  const Case cases[] = {
      // Nothing known: 1 and 100000, a right angle, 1/30 s.
      {false, 0, 0, 0, 0, 0, "dt=33.3333 exposure=1 reset=0 near=1 far=100000 fov=1.5708"},
      // The frame's own focal length wins over the kept one while its camera is valid.
      {true, 480, 120, 0.5f, 40, -1, "dt=33.3333 exposure=1 reset=0 near=0.5 far=40 fov=0.927295"},
      {false, 480, 120, 0.5f, 40, 1.0 / 60, "dt=16.6667 exposure=1 reset=0 near=0.5 far=40 fov=2.2143"},
  };
  for (const Case& c : cases) {
    // Empties the log of the creation calls and of the case before, so the search below can only
    // match this case's dispatch.
    sdk.take_log();
    FidelityFxFrame frame = stage_frame();
    frame.camera_valid = c.valid;
    frame.focal_y = c.focal;
    frame.kept_focal_y = c.kept_focal;
    frame.kept_near = c.near;
    frame.kept_far = c.far;
    frame.interval = c.interval;
    RecordedCommands commands;
    ffx.upscale(frame, commands);
    EXPECT_NE(sdk.take_log().find(c.fields), std::string::npos) << c.fields;
  }
}

// A loaded record with a frame-generation swap chain and context.
// The swap-chain description the stage hands over (only passed through).
const int swap_chain_description = 0;

// The order matters: the provider is found by the load, and the frame-generation context is
// refused unless a swap-chain context exists already. A caller that wants the notes of the two
// creations passes `notes_out`; those of the load are dropped.
void start_frame_generation(FidelityFx& ffx, FakeSdk& sdk, std::string* notes_out = nullptr) {
  load(ffx, sdk);
  std::string notes;
  // Window, description, factory and queue, in that order; they reappear in the log as
  // window=0x3d00, desc, factory=0xfac0 and queue=0x9000.
  FrameGenerationWindow window{reinterpret_cast<void*>(0x3d00), &swap_chain_description, reinterpret_cast<void*>(0xfac0),
                               reinterpret_cast<void*>(0x9000)};
  EXPECT_NE(ffx.create_frame_generation_swap_chain(window, notes), nullptr);
  ffx.create_frame_generation(2, kSwapChain, {1920, 1080}, kDevice, notes);
  if (notes_out) *notes_out = notes;
}

TEST(FidelityFx, FailedFrameCallsThrowWithTheSdksCode) {
  struct Case {
    std::string script;
    std::string error;
  };
  // Each script fails one call and lets the calls before it succeed: upscale comes first, then
  // configure, then prepare. The number in the message is the code from the script.
  const Case cases[] = {
      {"upscale=3", "FSR presentation: upscale dispatch (ffx 3)"},
      {"configure=5", "FSR presentation: frame generation configure (ffx 5)"},
      {"prepare=6", "FSR presentation: frame generation prepare (ffx 6)"},
  };
  for (const Case& c : cases) {
    FakeSdk sdk(std::string(kTwoVersions) + ";" + c.script);
    FidelityFx ffx;
    start_frame_generation(ffx, sdk);
    create_upscaler(ffx);
    RecordedCommands commands;
    const FidelityFxFrame frame = stage_frame();
    // Both calls share one function, so the first exception ends it. For upscale=3 the
    // frame-generation call is therefore not reached.
    EXPECT_EQ(fixtures::error_of([&] {
                ffx.upscale(frame, commands);
                ffx.prepare_frame_generation(frame, commands, kSwapChain);
              }),
              c.error);
  }
}

TEST(FidelityFx, FrameGenerationSwapChainAndContext) {
  FakeSdk sdk(kTwoVersions);
  FidelityFx ffx;
  std::string notes;
  start_frame_generation(ffx, sdk, &notes);
  EXPECT_EQ(notes, "");
  EXPECT_TRUE(ffx.has_swap_chain_context());
  EXPECT_TRUE(ffx.has_frame_generation());
  const std::string log = sdk.take_log();
  char swap_chain[160];
  // The description is identified by its address, which is known only at run time, so this
  // expected line is formatted and not written out.
  std::snprintf(swap_chain, sizeof swap_chain,
                "create swapchain window=0x3d00 desc=%p fullscreen=null factory=0xfac0 queue=0x9000 chain "
                "0x3000b:0xc01006\n",
                static_cast<const void*>(&swap_chain_description));
  EXPECT_NE(log.find(swap_chain), std::string::npos) << log;
  // The display size is the whole 1920 x 1080 window, not the 1440 x 1080 fit inside it.
  EXPECT_NE(log.find("create framegen flags=0x8 display=1920x1080 render=640x480 format=14 chain 0x2:0xde00 "
                     "0x2000e:0x1000000\n"),
            std::string::npos);

  struct Case {
    std::string script;
    bool swap_chain, context;
    std::string notes;
  };
  // "none" lets the creation succeed but deliver no swap chain, while 4 makes it fail; both end
  // without a context and with the same notes. In the last row the swap chain is kept although the
  // frame-generation context failed, so the two states are reported separately.
  const Case cases[] = {
      {"versions=0x40:a:0;framegen=1;swap_chain=none", false, false,
       "FSR frame generation swap chain unavailable; FSR frame generation unavailable (no FidelityFX frame "
       "generation DLL)"},
      {"versions=0x40:a:0;framegen=1;swap_chain=4", false, false,
       "FSR frame generation swap chain unavailable; FSR frame generation unavailable (no FidelityFX frame "
       "generation DLL)"},
      {"framegen=0", false, false,
       "no FidelityFX frame generation provider (amd_fidelityfx_framegeneration_dx12.dll missing?); "
       "no FidelityFX upscaler provider (amd_fidelityfx_upscaler_dx12.dll missing?); FSR frame generation swap "
       "chain unavailable; FSR frame generation unavailable (no FidelityFX frame generation DLL)"},
      {"versions=0x40:a:0;framegen=1;framegen_create=1", true, false, "FSR frame generation context failed"},
  };
  for (const Case& c : cases) {
    // `sdk` is still alive here, but this object copies and opens a library of its own, so the log
    // read below holds only this case's calls.
    FakeSdk other(c.script);
    FidelityFx f;
    // One string runs through the load and both creations, which append to it with "; ". The
    // expected text therefore also fixes the order of the notes, with frame generation reported
    // before the upscaler.
    std::string n;
    f.load(other.dir(), 0, kDevice, n);
    const bool delivered =
        f.create_frame_generation_swap_chain({nullptr, &swap_chain_description, nullptr, nullptr}, n);
    f.create_frame_generation(2, kSwapChain, {640, 480}, kDevice, n);
    EXPECT_EQ(delivered, c.swap_chain) << c.script;
    EXPECT_EQ(f.has_swap_chain_context(), c.swap_chain) << c.script;
    EXPECT_EQ(f.has_frame_generation(), c.context) << c.script;
    EXPECT_EQ(n, c.notes) << c.script;
    // A context made without a swap chain is not kept.
    if (c.script.find("none") != std::string::npos) EXPECT_NE(other.take_log().find("destroy s\n"), std::string::npos);
  }
}

TEST(FidelityFx, TheFirstGeneratedFrameResetsEvenWithoutACut) {
  FakeSdk sdk(kTwoVersions);
  FidelityFx ffx;
  start_frame_generation(ffx, sdk);
  sdk.take_log();

  FidelityFxFrame frame = stage_frame();
  frame.camera_valid = true;
  frame.focal_y = 240;
  frame.kept_near = 16;
  frame.kept_far = 60000;
  frame.kept_focal_y = 240;
  // The camera's inverse has the rows right (0, 0, -1), up (0, 1, 0),
  // forward (1, 0, 0) and position (5, 6, 7).
  frame.view = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 7, -6, -5, 1};
  frame.interval = 1.0 / 30;
  RecordedCommands commands;
  ffx.prepare_frame_generation(frame, commands, kSwapChain);
  // The second call loses its values one by one: the interval falls back to 1/30 s, the position
  // and axes become zeros without a valid camera, and a far plane of 0.5 against a near plane of
  // 16 becomes 100000. The near plane and the angle still come from the kept values.
  frame.interval = 0;
  frame.camera_valid = false;
  frame.kept_far = 0.5f;  // not beyond the near plane
  ffx.prepare_frame_generation(frame, commands, kSwapChain);

  const std::string configure =
      "configure framegen context=g swapchain=0x5c00 present=null,null callback=yes,%p enabled=1 async=0 "
      "hudless=none flags=0 only_generated=0 rect=240,0,1440,1080 frame=";
  // `configure` serves as the format string, so it may hold no conversion other than the %p, which
  // is filled with the record's own address as the callback's context. The text stops after
  // "frame=" so that the number can be appended for either call.
  char expected_configure[512];
  std::snprintf(expected_configure, sizeof expected_configure, configure.c_str(), static_cast<void*>(&ffx));
  // The position is the negated translation (7, -6, -5) taken back through the rotation: -(7 * (0,
  // 0, -1) - 6 * (0, 1, 0) - 5 * (1, 0, 0)) = (5, 6, 7). The up axis is handed over negated, which
  // prints as -0,-1,-0. Between configure and prepare the callback runs, makes the 0x20003
  // dispatch and answers 0.
  EXPECT_EQ(sdk.take_log(),
            std::string(expected_configure) + "1\n" +
                "dispatch 0x20003 context=g\n"
                "callback answered 0\n"
                "dispatch prepare context=g frame=1 flags=0 list=0x1150 render=640x480 jitter=0,0 mvscale=1,1 "
                "dt=33.3333 reset=1 near=16 far=60000 fov=1.5708 metres=0 "
                "depth=0xd010/t2/f28/640x480x1/m1/fl0/u2/s4 motion=0xe010/t2/f18/640x480x1/m1/fl0/u2/s4 "
                "position=5,6,7 up=-0,-1,-0 right=0,0,-1 forward=1,0,0\n" +
                expected_configure + "2\n" +
                "dispatch 0x20003 context=g\n"
                "callback answered 0\n"
                "dispatch prepare context=g frame=2 flags=0 list=0x1150 render=640x480 jitter=0,0 mvscale=1,1 "
                "dt=33.3333 reset=0 near=16 far=100000 fov=1.5708 metres=0 "
                "depth=0xd010/t2/f28/640x480x1/m1/fl0/u2/s4 motion=0xe010/t2/f18/640x480x1/m1/fl0/u2/s4 "
                "position=0,0,0 up=0,0,0 right=0,0,0 forward=0,0,0\n");
  // Only motion and depth change state, and there is no rebind, unlike after an upscale.
  EXPECT_EQ(commands.log, "[ read motion read depth ][ write motion write depth ][ read motion read depth ][ write "
                          "motion write depth ]");

  // A new context (a rebuild) resets its first frame again; a cut resets any frame.
  std::string notes;
  // Making the context again tears the old one down first, which goes through a configure call
  // with generation turned off.
  ffx.create_frame_generation(2, kSwapChain, {1920, 1080}, kDevice, notes);
  ffx.prepare_frame_generation(frame, commands, kSwapChain);
  frame.reset = true;
  ffx.prepare_frame_generation(frame, commands, kSwapChain);
  frame.reset = false;
  ffx.prepare_frame_generation(frame, commands, kSwapChain);
  const std::string log = sdk.take_log();
  std::vector<std::string> resets;
  // Cuts out seven characters, "reset=" and its digit. Of the calls logged here only the prepare
  // dispatches carry the field, so the list has one entry per prepared frame.
  for (std::size_t at = log.find("reset="); at != std::string::npos; at = log.find("reset=", at + 1))
    resets.push_back(log.substr(at, 7));
  EXPECT_EQ(resets, (std::vector<std::string>{"reset=1", "reset=1", "reset=0"}));
  // The tear-down before the new context took a frame number of its own.
  EXPECT_NE(log.find("enabled=0"), std::string::npos);
  // The first two frames took 1 and 2 and the tear-down 3, so the three frames on the new context
  // are 4, 5 and 6. The count goes on across contexts and does not start again.
  EXPECT_NE(log.find("frame=6\n"), std::string::npos);
}

TEST(FidelityFx, TearDownTurnsGenerationOffBeforeTheContextsGo) {
  FakeSdk sdk(kTwoVersions);
  FidelityFx ffx;
  start_frame_generation(ffx, sdk);
  create_upscaler(ffx);
  sdk.take_log();
  std::string order;
  // The callback moves the log so far into `order` and adds its own line, which places the release
  // of the back buffers among the SDK calls. They have to be let go before the swap-chain context
  // is destroyed.
  ffx.shut_down(kSwapChain, [&] { order = sdk.take_log() + "back buffers released\n"; });
  order += sdk.take_log();
  // No frame was prepared, so the configure call that turns generation off takes number 1. It also
  // clears the callback and the rectangle before the context it refers to is destroyed.
  EXPECT_EQ(order,
            "destroy u\n"
            "configure framegen context=g swapchain=0x5c00 present=null,null callback=no,null enabled=0 async=0 "
            "hudless=none flags=0 only_generated=0 rect=0,0,0,0 frame=1\n"
            "destroy g\n"
            "dispatch 0x30007 context=s\n"
            "back buffers released\n"
            "destroy s\n");
  EXPECT_FALSE(ffx.has_upscaler() || ffx.has_frame_generation() || ffx.has_swap_chain_context());
  // After shut_down() no contexts are left, so unloading makes no further SDK calls. The log can
  // still be read because the test holds its own handle to the library.
  ffx.unload();
  EXPECT_EQ(sdk.take_log(), "");
}

TEST(FidelityFx, SdkMessagesGoToTheErrorStream) {
  struct Case {
    std::uint32_t type;
    std::u16string text;
    std::string printed;
  };
  const Case cases[] = {
      {1, u"resource state mismatch", "FSR warning: resource state mismatch\n"},
      {2, u"caf\u00e9 \u6587", "FSR warning: caf\u00e9 \u6587\n"},
      {0, u"out of memory", "FSR error: out of memory\n"},
      {1, std::u16string(600, u'x'), "FSR warning: " + std::string(511, 'x') + "\n"},
      {1, std::u16string(510, u'x') + u"\u00e9", "FSR warning: " + std::string(510, 'x') + "\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    fsr_message_callback(c.type, c.text.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
  }

  // The upscaler context is given the callback.
  FakeSdk sdk(std::string(kTwoVersions) + ";message=1:history buffer resized");
  FidelityFx ffx;
  load(ffx, sdk);
  testing::internal::CaptureStderr();
  create_upscaler(ffx);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "FSR warning: history buffer resized\n");
}

TEST(FidelityFx, ResourceRecordsFollowTheTexturesDescription) {
  D3d12Texture none;
  // A texture without a resource gives a zeroed record: even the requested state is not carried
  // over.
  const ffx::Resource absent = ffx_resource(none, ffx::kStateComputeRead);
  EXPECT_EQ(absent.state, 0u);
  EXPECT_EQ(absent.description.type, 0u);
  struct Case {
    std::uint32_t dxgi, surface;
  };
  // The last pair is a DXGI format outside the table, which has to map to the unknown format and
  // not to a neighbour.
  for (const Case& c : {Case{kDxgiB8G8R8A8Unorm, ffx::kFormatB8G8R8A8Unorm}, Case{kDxgiR8G8B8A8Unorm, ffx::kFormatR8G8B8A8Unorm},
                        Case{kDxgiR32Float, ffx::kFormatR32Float}, Case{kDxgiR16G16Float, ffx::kFormatR16G16Float},
                        Case{kDxgiR8Unorm, ffx::kFormatR8Unorm},
                        Case{kDxgiR16G16B16A16Float, ffx::kFormatR16G16B16A16Float}, Case{2, ffx::kFormatUnknown}})
    EXPECT_EQ(ffx_surface_format(c.dxgi), c.surface) << c.dxgi;
  // Dimension 4 is Direct3D 12's 3D texture, for which the depth-or-array-size field counts slices
  // and so becomes the record's depth of 2. Without the unordered-access flag the usage is
  // read-only, whatever state is asked for.
  D3d12Texture volume = texture(0x10, kDxgiR32Float, 8, 4, false);
  volume.desc.dimension = 4;
  volume.desc.depth_or_array_size = 2;
  volume.desc.mip_levels = 3;
  const ffx::Resource r = ffx_resource(volume, ffx::kStateUnorderedAccess);
  EXPECT_EQ(r.description.type, ffx::kResourceTexture3D);
  EXPECT_EQ(r.description.depth, 2u);
  EXPECT_EQ(r.description.mip_count, 3u);
  EXPECT_EQ(r.description.usage, ffx::kUsageReadOnly);
  EXPECT_EQ(r.state, ffx::kStateUnorderedAccess);
}

// ---- Through the presentation stage, on the scripted presentation binding ----

void* const kWindow = reinterpret_cast<void*>(0x3d00);

class StageWithSdk {
 public:
  StageWithSdk(const std::string& script, SdkFiles files, VideoSettings settings, std::int32_t width,
               std::int32_t height, bool adopt_swap_chains = false)
      : sdk(script, files), colour(640 * 480, 0xff336699u), depth(640 * 480, 0.0f) {
    // The script and the window size must be in place before the stage is made: it asks for its
    // swap chain during construction, and a refusal is already in the description then.
    fake.run_kernels(false);
    fake.script.adopt_swap_chains = adopt_swap_chains;
    fake.set_client_size(width, height);
    std::string error;
    stage = make_fsr_presenter(fake, kWindow, sdk.dir().string(), settings, error);
    EXPECT_TRUE(stage) << error;
  }
  // The stage was made over `fake` and has the SDK's library loaded, so it has to end before
  // either of them.
  ~StageWithSdk() { stage.reset(); }

  PresentFrame frame(std::uint32_t view_hash = 1, std::int32_t presentations = 1) const {
    PresentFrame f;
    // The frame points into this object's vectors, which keep their size, so a frame stays
    // readable for as long as the run exists.
    f.colour = colour.data();
    f.depth = depth.data();
    f.view_hash = view_hash;
    f.interval = 1.0 / 30;
    f.presentations = presentations;
    return f;
  }
  // Hands one frame over and waits for its present.
  bool show(std::uint32_t view_hash = 1) {
    if (!stage->submit(frame(view_hash))) return false;
    // Waits for the total number of presents since the start, not for one more. A test that calls
    // submit() itself has to bring `shown` up to date before it calls this again.
    return fake.wait_for_presents(++shown);
  }
  // Waits until the stage reports itself disabled.
  bool wait_disabled() {
    // Polls the description, as the stage fails some time after submit() has returned. 500 tries
    // of 10 ms bound the wait at about five seconds.
    for (int i = 0; i < 500; ++i) {
      if (stage->description().find("(disabled: ") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  FakeSdk sdk;
  fixtures::FakePresent fake;
  std::vector<std::uint32_t> colour;
  std::vector<float> depth;
  std::unique_ptr<MetalFxPresenter> stage;
  std::size_t shown = 0;
};

VideoSettings with_upscaler(std::int32_t upscaler, std::int32_t frame_generation = 0) {
  VideoSettings v;
  v.upscaler = upscaler;
  v.frame_generation = frame_generation;
  return v;
}

constexpr const char* kNoFrameGeneration =
    "no FidelityFX frame generation provider (amd_fidelityfx_framegeneration_dx12.dll missing?)";

TEST(FidelityFxStage, LoadNotesShowUntilTheFirstFrameAndTheSetupsNotesAfterIt) {
  struct Case {
    const char* name;
    std::string script;
    SdkFiles files;
    VideoSettings settings;
    std::int32_t width, height;
    std::int32_t mask;
    std::string before;  // the description until the first frame
    std::string after;   // once it was presented
  };
  // The temporary directory's name is known only once a case runs, so the expected texts hold this
  // mark and `named` puts the path in.
  const std::string dir = "<dir>";
  // The mask follows the upscaler provider alone: 56 wherever the load found one and 32 otherwise,
  // whatever the setting or window and even where no version can be created. In that last case the
  // stage still presents, with nearest scaling and a note.
  const Case cases[] = {
      {"no libraries", "", {.loader = false, .upscaler = false}, with_upscaler(3), 1920, 1080, 32,
       "nearest (FidelityFX loader DLL not found in <dir>)", "nearest (FSR upscaling unavailable (no FidelityFX DLLs))"},
      {"no libraries, upscaler off", "", {.loader = false, .upscaler = false}, with_upscaler(0), 1920, 1080, 32,
       "nearest (FidelityFX loader DLL not found in <dir>)", "nearest"},
      {"INT8 without its folder", "versions=0x40:FSR 4.0.2:0", {}, with_upscaler(4), 1920, 1080, 56,
       "nearest (INT8 upscaler DLL not found in <dir>/FSR4 INT8, using FP8; " + std::string(kNoFrameGeneration) + ")",
       "FSR 4.0.2 FP8 1440x1080 (FP8/INT8 model switch applies after restart)"},
      {"INT8 with its folder", "versions=0x40:FSR 4.0.2:0", {.int8_upscaler = true}, with_upscaler(4), 1920, 1080,
       56, "nearest (" + std::string(kNoFrameGeneration) + ")", "FSR 4.0.2 INT8 1440x1080"},
      {"a 640x480 window", "versions=0x40:FSR 4.0.2:0", {}, with_upscaler(3), 640, 480, 56,
       "nearest (" + std::string(kNoFrameGeneration) + ")", "nearest (window not larger than 640x480)"},
      {"the first version fails", "versions=0x40:FSR 4.0.2:3,0x31:FSR 3.1.4:0", {}, with_upscaler(3), 1920, 1080,
       56, "nearest (" + std::string(kNoFrameGeneration) + ")",
       "FSR 3.1.4 FP8 1440x1080 (FSR 4 unavailable on this GPU/driver, using FSR 3.1.4 FP8)"},
      {"no version can be made", "versions=0x40:FSR 4.0.2:3", {}, with_upscaler(3), 1920, 1080, 56,
       "nearest (" + std::string(kNoFrameGeneration) + ")",
       "nearest (no FidelityFX upscaler version could be created on this device)"},
  };
  for (const Case& c : cases) {
    StageWithSdk run(c.script, c.files, c.settings, c.width, c.height);
    ASSERT_TRUE(run.stage) << c.name;
    const auto named = [&](std::string text) {
      // Searches from the start again after a replacement, so it ends only because the path put in
      // does not contain the mark itself.
      for (std::size_t at; (at = text.find(dir)) != std::string::npos;)
        text.replace(at, dir.size(), run.sdk.dir().string());
      return text;
    };
    EXPECT_EQ(run.stage->upscaler_mask(), c.mask) << c.name;
    // The upscaler is set up with the first frame, so until then the description shows what the
    // load noted; afterwards the setup's notes have replaced those.
    EXPECT_EQ(run.stage->description(), named(c.before)) << c.name;
    ASSERT_TRUE(run.show()) << c.name;
    EXPECT_EQ(run.stage->description(), named(c.after)) << c.name;
  }
}

TEST(FidelityFxStage, AFailedUpscaleDisablesTheStage) {
  // The capture spans the inner block, whose end destroys the stage, so the text is read after its
  // last output.
  testing::internal::CaptureStderr();
  {
    StageWithSdk run("versions=0x40:FSR 4.0.2:0;upscale=3;message=1:unsupported driver", {}, with_upscaler(3), 1920,
                     1080);
    ASSERT_TRUE(run.stage);
    // Accepted, because the failure comes only when the frame is drawn. show() would be of no use
    // here, since it waits for a present that never comes; once the stage is disabled, further
    // frames are refused.
    EXPECT_TRUE(run.stage->submit(run.frame()));
    ASSERT_TRUE(run.wait_disabled());
    EXPECT_EQ(run.stage->description(), "FSR 4.0.2 FP8 1440x1080 (disabled: FSR presentation: upscale dispatch (ffx 3))");
    EXPECT_FALSE(run.stage->submit(run.frame()));
    EXPECT_TRUE(run.fake.presents().empty());
  }
  const std::string printed = testing::internal::GetCapturedStderr();
  // Searched and not compared as a whole, so other output on the error stream does not matter.
  EXPECT_NE(printed.find("FSR warning: unsupported driver\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("FSR presentation disabled: FSR presentation: upscale dispatch (ffx 3)\n"), std::string::npos)
      << printed;
}

TEST(FidelityFxStage, FrameGenerationResetsItsFirstFrameAndPresentsOnItsOwn) {
  VideoSettings settings = with_upscaler(0, 2);
  StageWithSdk run("versions=0x40:FSR 4.0.2:0;framegen=1", {}, settings, 1920, 1080, true);
  ASSERT_TRUE(run.stage);
  EXPECT_TRUE(run.stage->offers_frame_generation());
  ASSERT_TRUE(run.show(7));
  EXPECT_EQ(run.stage->description(), "nearest, FSR frame generation");
  // The same view again, twice presented per tick: frame generation inserts
  // the frames, the stage does not present again.
  ASSERT_TRUE(run.stage->submit(run.frame(7, 2)));
  ASSERT_TRUE(run.fake.wait_for_presents(2));
  // Two presentations per tick at 1/30 s would put the second about 17 ms after the first, so 60
  // ms is long enough for an unwanted third present to appear in the count below.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(run.fake.presents().size(), 2u);
  // New settings rebuild the context: its first frame resets though the view stayed.
  settings.sharpness = 1;
  run.stage->set_settings(settings);
  // The second frame went through submit() directly, so the count is set by hand; show() then
  // waits for the third present.
  run.shown = 2;
  ASSERT_TRUE(run.show(7));
  const std::string log = run.sdk.take_log();
  std::vector<std::string> resets;
  // Starts from the prepare dispatches and takes the first "reset=" after each, giving one entry
  // per frame shown: the first, the repeated view and the one after the new settings.
  for (std::size_t at = log.find("dispatch prepare"); at != std::string::npos; at = log.find("dispatch prepare", at + 1))
    resets.push_back(log.substr(log.find("reset=", at), 7));
  EXPECT_EQ(resets, (std::vector<std::string>{"reset=1", "reset=0", "reset=1"})) << log;

  // Ended by hand so that the tear-down's calls can be read while `sdk` still holds the library
  // open; the destructor's own reset then finds nothing to do.
  run.stage.reset();
  const std::string end = run.sdk.take_log();
  EXPECT_NE(end.find("configure framegen context=g"), std::string::npos);
  EXPECT_NE(end.find("enabled=0"), std::string::npos);
  // Frame generation goes first, then the wait on the swap-chain context, then that context
  // itself, the same order as in the test of shut_down().
  EXPECT_LT(end.find("destroy g\n"), end.find("dispatch 0x30007 context=s\n")) << end;
  EXPECT_LT(end.find("dispatch 0x30007 context=s\n"), end.find("destroy s\n")) << end;
}

TEST(FidelityFxStage, ASwapChainThatCannotBeTakenLeavesFrameGenerationOff) {
  StageWithSdk run("versions=0x40:FSR 4.0.2:0;framegen=1", {}, with_upscaler(0, 2), 1920, 1080, false);
  ASSERT_TRUE(run.stage);
  // The provider exists, yet the feature is not offered: it also needs the swap chain, which
  // `fake` declines to adopt here. The first frame's setup then replaces this note with its own,
  // and the stage goes on presenting without generated frames.
  EXPECT_EQ(run.stage->description(), "nearest (FSR frame generation swap chain unavailable)");
  EXPECT_FALSE(run.stage->offers_frame_generation());
  ASSERT_TRUE(run.show());
  EXPECT_EQ(run.stage->description(), "nearest (FSR frame generation unavailable (no FidelityFX frame generation DLL))");
}

}  // namespace
