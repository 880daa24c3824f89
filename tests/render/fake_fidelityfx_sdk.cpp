// A stand-in FidelityFX loader library for the presentation stage's tests:
// it exports the five entry points and answers from a script in the
// environment variable ORVEK_FAKE_FFX, read again at every call: settings
// separated by ';', each "key=value":
//   versions=ID:NAME:RESULT,...  upscaler versions in order; NAME "-" is a
//                                null name; RESULT is what creating that
//                                version answers (0 creates it)
//   provider=NAME                the name a provider query on an upscaler
//                                context answers (absent: the query fails)
//   count_query=R, list_query=R  results of the upscaler count query and of
//                                the query with arrays
//   framegen=N, framegen_query=R frame-generation versions and the result
//                                of their count query
//   framegen_create=R, swap_chain=R (or "none": 0 without a swap chain),
//   upscale=R, configure=R, prepare=R   results of those calls
//   message=TYPE:TEXT            sent to the upscaler's message callback
//                                when it is created
// Every call is written to a log, one line each with the fields passed,
// which the tests read through orvek_fake_ffx_log (and clear through
// orvek_fake_ffx_reset). Nothing is drawn.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ffx_api.h"

using namespace orvek::ffx;

namespace {

// One item of the "versions" setting. The null name is kept as a flag because the list query must
// hand out a null pointer for it, not the text "-". The result is used later, when a context of
// this version is created.
struct Version {
  std::uint64_t id = 0;
  std::string name;
  bool null_name = false;
  ReturnCode result = 0;
};

// Returns the text after "key=" in the first item that starts with it, or "" when there is none.
// With "versions=1:a:0;upscale=3" and the key "upscale", the first item ends at 14, the next
// starts at 15, and the answer is "3".
std::string script_value(const char* key) {
  const char* text = std::getenv("ORVEK_FAKE_FFX");
  const std::string all = text ? text : "";
  const std::string wanted = std::string(key) + "=";
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    const std::string item = all.substr(start, end - start);
    // The "=" is part of the comparison, so "framegen" does not match an item "framegen_query=1".
    // With a repeated key the first one wins.
    if (item.compare(0, wanted.size(), wanted) == 0) return item.substr(wanted.size());
    start = end + 1;
  }
  return "";
}

// Tells an absent key from one with an empty value, which script_value cannot. The ';' put in
// front lets the first item match the same pattern as the later ones.
bool has_value(const char* key) {
  const char* text = std::getenv("ORVEK_FAKE_FFX");
  return text && std::string(";").append(text).find(std::string(";") + key + "=") != std::string::npos;
}

// Base 0 accepts decimal and 0x forms. An absent key or text that is no number gives 0, which the
// callers treat as success, so a call the script does not mention succeeds.
ReturnCode script_result(const char* key) {
  return static_cast<ReturnCode>(std::strtoul(script_value(key).c_str(), nullptr, 0));
}

std::vector<Version> script_versions() {
  std::vector<Version> out;
  const std::string all = script_value("versions");
  std::size_t start = 0;
  // An empty setting gives no versions, and a trailing comma adds no empty one, because the loop
  // needs at least one character left.
  while (start < all.size()) {
    std::size_t end = all.find(',', start);
    if (end == std::string::npos) end = all.size();
    const std::string item = all.substr(start, end - start);
    // Splitting at the first and the last colon lets a name contain colons: "7:a:b:3" has them at
    // 1 and 5, giving id 7, name "a:b" and result 3. A comma or semicolon cannot be in a name, as
    // those split earlier.
    const std::size_t a = item.find(':'), b = item.rfind(':');
    Version v;
    v.id = std::strtoull(item.substr(0, a).c_str(), nullptr, 0);
    v.name = item.substr(a + 1, b - a - 1);
    v.null_name = v.name == "-";
    v.result = static_cast<ReturnCode>(std::strtoul(item.substr(b + 1).c_str(), nullptr, 0));
    out.push_back(v);
    start = end + 1;
  }
  return out;
}

std::string log_text;
// Owns the characters behind the name pointers that the list query hands out. They stay valid
// until the next list query clears this vector; provider_name does the same for the provider
// query.
std::vector<std::string> name_storage;
std::string provider_name;
// Context handles are addresses of these: 'u' upscaler, 'g' frame
// generation, 's' swap chain.
char upscaler_context, frame_generation_context, swap_chain_context;
// Lends only its address, as a recognisable non-null swap chain pointer. There is no object behind
// it to call.
int delivered_swap_chain;

void log_line(const std::string& line) { log_text += line + "\n"; }

std::string hex(std::uint64_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%" PRIx64, v);
  return text;
}

// Null is spelled out, and other addresses use the same form as hex, so a test can build the
// expected text from its own pointers.
std::string ptr(const void* p) { return p ? hex(reinterpret_cast<std::uintptr_t>(p)) : "null"; }

// Six significant digits without trailing zeros keep the log stable for text comparison: 0.5 stays
// "0.5" and 16.666667 becomes "16.6667".
std::string num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

std::string size(Dimensions d) { return std::to_string(d.width) + "x" + std::to_string(d.height); }

std::string pair(FloatPair p) { return num(p.x) + "," + num(p.y); }

// Writes address, type, format, width x height x depth, mip count, flags, usage and state, such as
// "0x10/t2/f5/640x360x1/m1/fl0/u0/s4".
std::string resource(const Resource& r) {
  // A null resource should come with a cleared description. If its type, format or state is still
  // set, the log says "garbage" instead of "none", so a test notices leftover fields.
  if (!r.resource) return r.description.type || r.description.format || r.state ? "garbage" : "none";
  const ResourceDescription& d = r.description;
  return ptr(r.resource) + "/t" + std::to_string(d.type) + "/f" + std::to_string(d.format) + "/" +
         std::to_string(d.width) + "x" + std::to_string(d.height) + "x" + std::to_string(d.depth) + "/m" +
         std::to_string(d.mip_count) + "/fl" + std::to_string(d.flags) + "/u" + std::to_string(d.usage) + "/s" +
         std::to_string(r.state);
}

std::string vec3(const float* v) { return num(v[0]) + "," + num(v[1]) + "," + num(v[2]); }

// One letter for the handle: '-' means no pointer was passed, '0' a null handle behind it, and '?'
// a handle that this library did not give out.
char context_name(const Context* context) {
  if (!context) return '-';
  if (*context == &upscaler_context) return 'u';
  if (*context == &frame_generation_context) return 'g';
  if (*context == &swap_chain_context) return 's';
  return *context ? '?' : '0';
}

// The descriptors chained behind a creation descriptor, as "type:value".
std::string chain(const Header* next) {
  // Each entry brings its own leading space, so an empty chain adds nothing. Types other than the
  // two tested are read as InterfaceVersion and must have that layout.
  std::string out;
  for (; next; next = next->next) {
    out += " " + hex(next->type) + ":";
    if (next->type == kBackendDx12) out += ptr(reinterpret_cast<const BackendDx12*>(next)->device);
    else if (next->type == kOverrideVersion) out += hex(reinterpret_cast<const OverrideVersion*>(next)->version);
    else out += hex(reinterpret_cast<const InterfaceVersion*>(next)->version);
  }
  return out;
}

}  // namespace

extern "C" {

// The explicit visibility exports the name even from a build that hides symbols by default, and C
// linkage keeps it unmangled for lookup by name. The returned pointer refers to the live log, so
// copy the text before the next call into this library.
__attribute__((visibility("default"))) const char* orvek_fake_ffx_log() { return log_text.c_str(); }
__attribute__((visibility("default"))) void orvek_fake_ffx_reset() { log_text.clear(); }

// Version queries come in two steps: without an id array only the count is answered, and with one
// the arrays are filled. The script is read anew for both, so a test may change it in between.
__attribute__((visibility("default"))) ReturnCode ffxQuery(Context* context, Header* description) {
  if (description->type == kQueryVersions) {
    auto* q = reinterpret_cast<QueryVersions*>(description);
    const bool upscaler = q->create_type == kCreateUpscaler;
    // The incoming count is logged only when arrays are passed, because it is then the caller's
    // capacity. In a count-only query it is purely an output and may hold nothing meaningful yet.
    const bool with_arrays = q->ids != nullptr;
    log_line("query versions " + hex(q->create_type) + " device=" + ptr(q->device) +
             (with_arrays ? " count=" + std::to_string(*q->count) : std::string(" count only")) +
             " context=" + context_name(context));
    if (!upscaler) {
      // A scripted failure returns before the count is written, so the caller's value stays as it
      // was.
      if (const ReturnCode r = script_result("framegen_query")) return r;
      *q->count = std::strtoull(script_value("framegen").c_str(), nullptr, 0);
      return kOk;
    }
    const std::vector<Version> versions = script_versions();
    if (!with_arrays) {
      if (const ReturnCode r = script_result("count_query")) return r;
      *q->count = versions.size();
      return kOk;
    }
    if (const ReturnCode r = script_result("list_query")) return r;
    name_storage.clear();
    // All names are stored before any pointer is taken. Growing the vector may move its strings,
    // which would leave pointers handed out earlier dangling.
    for (const Version& v : versions) name_storage.push_back(v.name);
    std::uint64_t n = 0;
    // Stops at the caller's capacity or at the end of the script, whichever comes first, and the
    // count then becomes the number written: room for 2 with 3 versions gives 2.
    for (; n < *q->count && n < versions.size(); ++n) {
      q->ids[n] = versions[n].id;
      if (q->names) q->names[n] = versions[n].null_name ? nullptr : name_storage[n].c_str();
    }
    *q->count = n;
    return kOk;
  }
  if (description->type == kQueryProviderVersion) {
    log_line(std::string("query provider version context=") + context_name(context));
    // Tests for presence and not for text, so "provider=" with nothing after it still answers,
    // with an empty name.
    if (!has_value("provider")) return 1;
    provider_name = script_value("provider");
    auto* q = reinterpret_cast<QueryProviderVersion*>(description);
    q->version = 1;
    q->name = provider_name.c_str();
    return kOk;
  }
  log_line("query " + hex(description->type));
  return 2;
}

__attribute__((visibility("default"))) ReturnCode ffxCreateContext(Context* context, Header* description,
                                                                   const AllocationCallbacks* memory) {
  const std::string memory_text = memory ? " memory" : "";
  if (description->type == kCreateUpscaler) {
    auto* c = reinterpret_cast<CreateUpscaler*>(description);
    std::uint64_t version = 0;
    // The wanted version comes from an override descriptor in the chain. The last one wins if
    // there are several, and without one the id looked up is 0.
    for (const Header* h = c->header.next; h; h = h->next)
      if (h->type == kOverrideVersion) version = reinterpret_cast<const OverrideVersion*>(h)->version;
    log_line("create upscaler flags=" + hex(c->flags) + " render=" + size(c->max_render_size) +
             " upscale=" + size(c->max_upscale_size) + " message=" + (c->message ? "yes" : "no") + memory_text +
             " chain" + chain(c->header.next));
    // Starts as a failure, so an id the script does not list is refused. If an id is listed twice,
    // the later entry decides.
    ReturnCode result = 1;
    for (const Version& v : script_versions())
      if (v.id == version) result = v.result;
    if (result) return result;
    // The message is sent during creation, before the handle is stored, so the callback cannot
    // rely on the new context. A refused creation has already returned and sends nothing.
    if (c->message && has_value("message")) {
      const std::string m = script_value("message");
      const std::size_t colon = m.find(':');
      std::u16string text;
      // Each byte is widened to one UTF-16 unit, which is right for ASCII text only. The text
      // starts after the first colon and may contain more of them.
      for (std::size_t i = colon + 1; i < m.size(); ++i) text += static_cast<char16_t>(m[i]);
      c->message(static_cast<std::uint32_t>(std::strtoul(m.substr(0, colon).c_str(), nullptr, 0)), text.c_str());
    }
    *context = &upscaler_context;
    return kOk;
  }
  if (description->type == kCreateFrameGeneration) {
    auto* c = reinterpret_cast<CreateFrameGeneration*>(description);
    log_line("create framegen flags=" + hex(c->flags) + " display=" + size(c->display_size) +
             " render=" + size(c->max_render_size) + " format=" + std::to_string(c->back_buffer_format) +
             memory_text + " chain" + chain(c->header.next));
    // The call is logged before its scripted result is looked at, so refused creations show up in
    // the log too. The handle is set only on success.
    if (const ReturnCode r = script_result("framegen_create")) return r;
    *context = &frame_generation_context;
    return kOk;
  }
  if (description->type == kCreateSwapChainForWindow) {
    auto* c = reinterpret_cast<CreateSwapChainForWindow*>(description);
    log_line("create swapchain window=" + ptr(c->window) + " desc=" + ptr(c->description) +
             " fullscreen=" + ptr(c->fullscreen_description) + " factory=" + ptr(c->factory) +
             " queue=" + ptr(c->queue) + memory_text + " chain" + chain(c->header.next));
    // Has to come before the numeric reading, where "none" would parse as 0 and deliver a swap
    // chain. Here the call succeeds and sets the context but leaves the caller's swap chain
    // pointer untouched.
    if (script_value("swap_chain") == "none") {
      *context = &swap_chain_context;
      return kOk;
    }
    if (const ReturnCode r = script_result("swap_chain")) return r;
    *c->swap_chain = &delivered_swap_chain;
    *context = &swap_chain_context;
    return kOk;
  }
  log_line("create " + hex(description->type));
  return 2;
}

__attribute__((visibility("default"))) ReturnCode ffxDestroyContext(Context* context,
                                                                    const AllocationCallbacks* memory) {
  // The name is taken before the handle is cleared below; afterwards it would be logged as '0'.
  log_line(std::string("destroy ") + context_name(context) + (memory ? " memory" : ""));
  *context = nullptr;
  return kOk;
}

__attribute__((visibility("default"))) ReturnCode ffxConfigure(Context* context, const Header* description) {
  if (description->type != kConfigureFrameGeneration) {
    log_line("configure " + hex(description->type));
    return 2;
  }
  auto* c = reinterpret_cast<const ConfigureFrameGeneration*>(description);
  const Rect& r = c->generation_rect;
  log_line(std::string("configure framegen context=") + context_name(context) + " swapchain=" + ptr(c->swap_chain) +
           " present=" + ptr(reinterpret_cast<const void*>(c->present)) + "," + ptr(c->present_user) +
           " callback=" + (c->frame_generation ? "yes" : "no") + "," + ptr(c->frame_generation_user) +
           " enabled=" + std::to_string(c->enabled) + " async=" + std::to_string(c->allow_async_workloads) +
           " hudless=" + resource(c->hudless_colour) + " flags=" + std::to_string(c->flags) +
           " only_generated=" + std::to_string(c->only_present_generated) + " rect=" + std::to_string(r.left) + "," +
           std::to_string(r.top) + "," + std::to_string(r.width) + "," + std::to_string(r.height) +
           " frame=" + std::to_string(c->frame_id));
  // The scripted result applies only to enabling. Switching frame generation off succeeds whatever
  // "configure" says, and does not run the callback.
  if (c->enabled) {
    if (const ReturnCode result = script_result("configure")) return result;
    // The swap chain asks for a generated frame right away.
    if (c->frame_generation) {
      Header generate{0x20003, nullptr};
      // The callback runs inside ffxConfigure, so its user data must be ready before the caller
      // configures. Its answer goes to the log only and does not change the result, and the
      // descriptor it receives lives just for this call.
      log_line("callback answered " + std::to_string(c->frame_generation(&generate, c->frame_generation_user)));
    }
  }
  return kOk;
}

__attribute__((visibility("default"))) ReturnCode ffxDispatch(Context* context, const Header* description) {
  const std::string on = std::string(" context=") + context_name(context);
  if (description->type == kDispatchUpscale) {
    auto* d = reinterpret_cast<const DispatchUpscale*>(description);
    // The key "exposure=" appears twice in this line: first the exposure resource, later the
    // pre-exposure number. A test that searches for it has to tell them apart by position or
    // value.
    log_line("dispatch upscale" + on + " list=" + ptr(d->command_list) + " colour=" + resource(d->colour) +
             " depth=" + resource(d->depth) + " motion=" + resource(d->motion_vectors) +
             " exposure=" + resource(d->exposure) + " reactive=" + resource(d->reactive) +
             " transparency=" + resource(d->transparency_and_composition) + " output=" + resource(d->output) +
             " jitter=" + pair(d->jitter) + " mvscale=" + pair(d->motion_vector_scale) +
             " render=" + size(d->render_size) + " upscale=" + size(d->upscale_size) +
             " sharpen=" + std::to_string(d->sharpening) + "," + num(d->sharpness) +
             " dt=" + num(d->frame_time_delta) + " exposure=" + num(d->pre_exposure) +
             " reset=" + std::to_string(d->reset) + " near=" + num(d->camera_near) + " far=" + num(d->camera_far) +
             " fov=" + num(d->vertical_field_of_view) + " metres=" + num(d->view_space_to_metres) +
             " flags=" + std::to_string(d->flags));
    // Nothing is recorded on the command list. The result is read after logging, so a failing
    // dispatch still leaves its full line.
    return script_result("upscale");
  }
  if (description->type == kPrepareFrameGeneration) {
    auto* p = reinterpret_cast<const PrepareFrameGeneration*>(description);
    // The frame number is logged here and in the configure line, so a test can check that both
    // calls speak of the same frame.
    log_line("dispatch prepare" + on + " frame=" + std::to_string(p->frame_id) + " flags=" +
             std::to_string(p->flags) + " list=" + ptr(p->command_list) + " render=" + size(p->render_size) +
             " jitter=" + pair(p->jitter) + " mvscale=" + pair(p->motion_vector_scale) +
             " dt=" + num(p->frame_time_delta) + " reset=" + std::to_string(p->reset) +
             " near=" + num(p->camera_near) + " far=" + num(p->camera_far) + " fov=" + num(p->vertical_field_of_view) +
             " metres=" + num(p->view_space_to_metres) + " depth=" + resource(p->depth) +
             " motion=" + resource(p->motion_vectors) + " position=" + vec3(p->camera_position) +
             " up=" + vec3(p->camera_up) + " right=" + vec3(p->camera_right) + " forward=" + vec3(p->camera_forward));
    return script_result("prepare");
  }
  // An unknown dispatch type is logged and accepted, unlike the query, create and configure calls,
  // which answer 2 for a type they do not know. A test sees it only in the log.
  log_line("dispatch " + hex(description->type) + on);
  return kOk;
}

}  // extern "C"
