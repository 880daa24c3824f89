/*
 * Supplies the Direct3D binding for a system without Direct3D, plus a size-limited UTF-16 to UTF-8
 * conversion. One stateless binding object serves all callers and leaves their output arguments
 * untouched. The conversion first settles surrogates, then encodes one code point at a time, so
 * the limit never splits a character.
 */
#include "platform/d3d_device.h"

namespace orvek::d3d {

namespace {

// Direct3D does not exist on this system: no library loads, so each factory
// stops at its first one. The other calls are never reached; they answer
// failure all the same.
class AbsentBinding final : public Binding {
 public:
  bool load(Library) override { return false; }
  bool has_entry(Entry) override { return false; }
  Result d3d11_create_device(DriverKind, const std::vector<std::uint32_t>&, std::unique_ptr<Device11>&) override {
    return kFail;
  }
  Result compile(const std::string&, const char*, const char*, const char*, std::uint32_t, Compiled&) override {
    return kFail;
  }
  Result d3d12_enable_debug_layer() override { return kFail; }
  Result create_dxgi_factory() override { return kFail; }
  Result warp_adapter() override { return kFail; }
  Result enumerate_adapter(std::uint32_t, AdapterInfo&) override { return kFail; }
  Result d3d12_create_device(DriverKind, std::uint32_t, std::unique_ptr<Device12>*) override { return kFail; }
  // Both functions are empty here; calling one throws std::bad_function_call.
  Entries12 d3d12_entries() override { return {}; }
};

// Does not filter surrogates; utf8_of replaces them beforehand. U+20AC takes the three-byte
// branch: E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

Binding& platform_binding() {
  static AbsentBinding binding;
  return binding;
}

std::string utf8_of(const std::u16string& text, std::size_t max_bytes) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra increment skips the low
      // half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    std::string one;
    append_utf8(one, c);
    // Stops at the first character that does not fit, even if a later one would: two three-byte
    // characters with max_bytes 5 yield 3 bytes.
    if (out.size() + one.size() > max_bytes) break;
    out += one;
  }
  return out;
}

}  // namespace orvek::d3d
