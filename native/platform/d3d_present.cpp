#include "platform/d3d_present.h"

namespace orvek::d3d {

namespace {

// Direct3D does not exist on this system: no library loads, so the stage's
// factory stops at its first one. The other calls are never reached; they
// answer failure all the same.
class AbsentPresentBinding final : public PresentBinding {
 public:
  bool load(std::string_view) override { return false; }
  bool has_entry(std::string_view, std::string_view) override { return false; }
  Result create_factory(std::unique_ptr<DxgiFactory>&) override { return kFail; }
  Result create_device(Adapter&, std::unique_ptr<Device12>*) override { return kFail; }
  Entries12 entries() override { return {}; }
  void client_size(WindowHandle, std::int32_t& width, std::int32_t& height) override { width = height = 0; }
  Result adopt_swap_chain(void*, std::unique_ptr<SwapChain3>&) override { return kNoInterface; }
  void* native(Device12&) override { return nullptr; }
  void* native(CommandQueue&) override { return nullptr; }
  void* native(CommandList&) override { return nullptr; }
  void* native(Resource&) override { return nullptr; }
};

}  // namespace

PresentBinding& platform_present_binding() {
  static AbsentPresentBinding binding;
  return binding;
}

}  // namespace orvek::d3d
