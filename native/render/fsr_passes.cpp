/*
 * Records the compute passes that turn one rendered frame into the back buffer: input upload,
 * motion, FSR 1 upscaling, optional bloom and the final present pass. create_pass_objects comes
 * first, then recreate_size_textures for the current fit and settings. Per frame,
 * bind_frame_tables must precede the motion and present passes, which rely on the heaps and the
 * general root signature being bound. The passes share a resting-state rule: inputs rest as shader
 * resources once uploaded, compute outputs rest in unordered access, and a pass that moves one
 * either puts it back or hands it on readable. Descriptors, upload buffers and blur blocks are
 * chosen by the current slot, s.slot.
 */
#include "render/fsr_passes.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <stdexcept>
#include <string>

#include "render/fsr_programs.h"
#include "render/fsr_stage.h"

namespace orvek::fsr {

namespace {

using d3d::Format;
namespace state = d3d::state;

// The descriptors of one frame slot, by index. The slots follow each other
// from the heap's start.
enum View : std::uint32_t {
  // The order is the table layout: 0 to 4 are t0 to t4 and 5 to 9 are u0 to u4 of the general
  // signature, so moving an entry changes the register it appears in. Entries 10 to 13 are bound
  // one at a time as FSR 1's single-view tables.
  kDepthIn = 0,
  kColourIn = 1,
  kSceneIn = 2,
  kPresentSource = 3,
  kBloomSource = 4,
  kMotionOut = 5,
  kDepthOut = 6,
  kReactiveOut = 7,
  kBackBuffer = 8,
  kBloomDestination = 9,
  kFsrSource = 10,
  kEasuOut = 11,
  kEasuIn = 12,
  kRcasOut = 13,
};
// One more than the last View index; a new view must raise it, or slot 0 would run into slot 1.
// With 14, slot 1 starts at 14 and its kMotionOut is cell 19.
constexpr std::uint32_t kSlotViews = 14;
// Where the two general tables start, counted from the start of a slot and equally from the start
// of a blur block, since both begin with the same ten cells.
constexpr std::uint32_t kTableSrv = 0, kTableUav = 5;

// The two blur steps of the bloom chain read and write other textures
// through the same registers (t4, u4). Descriptors are read when the list
// runs, not when it is recorded, so one cell rewritten between the steps
// would give every step its last value: each step has a block of its own,
// five views and five unordered views after the slots, in which only t4 and
// u4 change and the others stay null.
constexpr std::uint32_t kBlurSteps = 2;
// Five shader views, then five unordered views, as in a slot's first ten cells. That is why
// kBloomSource (4) and kBloomDestination (9) also work as offsets inside a block.
constexpr std::uint32_t kBlurBlockViews = 10;
// The factor 2 is the number of frame slots, so the blocks begin at cell 28.
constexpr std::uint32_t kBlurBlocksStart = 2 * kSlotViews;
// 28 + 2 slots * 2 steps * 10 views = 68 descriptors.
constexpr std::uint32_t kHeapViews = kBlurBlocksStart + 2 * kBlurSteps * kBlurBlockViews;

// Root parameters of the general signature and of FSR 1's.
constexpr std::uint32_t kMotionConstants = 0, kPresentConstants = 1, kBlurConstants = 2, kSrvTable = 3,
                        kUavTable = 4, kSamplerTable = 5;
// These numbers are positions in the fsr1 parameter list built in create_pass_objects, so the two
// must change together.
constexpr std::uint32_t kFsr1Constants = 0, kFsr1SrvTable = 1, kFsr1UavTable = 2;

// Formats the views of each register of the general signature are written
// with (the null views of the blur blocks take them too).
constexpr Format kSrvFormats[5] = {Format::r32_float, Format::b8g8r8a8_unorm, Format::b8g8r8a8_unorm,
                                   Format::b8g8r8a8_unorm, Format::r16g16b16a16_float};
// Ordered u0 to u4, matching the unordered views from kMotionOut to kBloomDestination.
constexpr Format kUavFormats[5] = {Format::r16g16_float, Format::r32_float, Format::r8_unorm,
                                   Format::b8g8r8a8_unorm, Format::r16g16b16a16_float};

// Groups of 8 pixels needed to cover a length, rounded up so that a partial last group still runs:
// 480 gives 60, 481 gives 61. A length of 0 still gives one group.
std::uint32_t groups_of(std::int32_t pixels) { return std::max<std::uint32_t>(1, (std::uint32_t(pixels) + 7) / 8); }

// The bloom textures' size: a quarter of the fit in each direction.
void bloom_size(const FsrStage& s, std::int32_t& width, std::int32_t& height) {
  // The division drops the remainder (a width of 1438 gives 359), and the lower bound of 1 keeps a
  // fit under 4 pixels from asking for a texture of size zero.
  width = std::max(1, s.fit.width / 4);
  height = std::max(1, s.fit.height / 4);
}

// Heap index of a View in the current slot. Each slot has its own cells, so writing views for this
// frame leaves those of the other slot's list untouched.
std::uint32_t slot_view(const FsrStage& s, std::uint32_t index) { return index + s.slot * kSlotViews; }

// First heap index of a step's block in the current slot: slot 0 has 28 and 38, slot 1 has 48 and
// 58, and the last block ends at cell 67, the end of the heap.
std::uint32_t blur_block(const FsrStage& s, std::uint32_t step) {
  return kBlurBlocksStart + (s.slot * kBlurSteps + step) * kBlurBlockViews;
}

// The handle for writing a descriptor; gpu_view gives the handle of the same cell for binding a
// table. Both need view_increment, which create_pass_objects stores.
d3d::CpuHandle cpu_view(const FsrStage& s, std::uint32_t heap_index) {
  return d3d::offset(s.passes.views->cpu_start(), heap_index, s.passes.view_increment);
}

d3d::GpuHandle gpu_view(const FsrStage& s, std::uint32_t heap_index) {
  return d3d::offset(s.passes.views->gpu_start(), heap_index, s.passes.view_increment);
}

// Takes a heap index, not a View, so that it serves slots and blur blocks alike. A null resource
// writes a null view; the format and dimension must then come from the description, as there is no
// resource to take them from.
void write_srv_at(FsrStage& s, std::uint32_t heap_index, d3d::Resource* resource, Format format) {
  d3d::ShaderResourceViewDesc desc;
  desc.format = format;
  desc.dimension = d3d::ViewDimension::texture2d;
  desc.mip_levels = 1;
  s.device->create_shader_resource_view(resource, desc, cpu_view(s, heap_index));
}

void write_uav_at(FsrStage& s, std::uint32_t heap_index, d3d::Resource* resource, Format format) {
  d3d::UnorderedAccessViewDesc desc;
  desc.format = format;
  desc.dimension = d3d::ViewDimension::texture2d;
  s.device->create_unordered_access_view(resource, desc, cpu_view(s, heap_index));
}

// A view in the current slot.
void write_srv(FsrStage& s, std::uint32_t index, d3d::Resource& resource, Format format) {
  write_srv_at(s, slot_view(s, index), &resource, format);
}

void write_uav(FsrStage& s, std::uint32_t index, d3d::Resource& resource, Format format) {
  write_uav_at(s, slot_view(s, index), &resource, format);
}

// Makes a default-heap texture in the given state. The state matters later: the first barrier
// recorded for the texture has to name it as the state before.
std::shared_ptr<d3d::Resource> make_texture(FsrStage& s, std::int32_t width, std::int32_t height, Format format,
                                            bool unordered_access, d3d::ResourceState initial, const char* label) {
  d3d::ResourceDesc desc;
  desc.dimension = d3d::Dimension::texture2d;
  desc.width = static_cast<std::uint64_t>(width);
  desc.height = static_cast<std::uint32_t>(height);
  desc.format = format;
  desc.unordered_access = unordered_access;
  std::shared_ptr<d3d::Resource> texture;
  check(s.device->create_committed_resource(d3d::HeapType::default_heap, desc, initial, texture), label);
  return texture;
}

// Serialises the description and creates the signature from it. With a prefix, a serialisation
// failure throws the prefix followed by the serialiser's message, or by "serialize failed" when
// that is empty. Without one, check reports the failure under the label, and the code relies on it
// not returning, because the throw below builds a string from the prefix.
std::unique_ptr<d3d::RootSignature> make_root(FsrStage& s, const d3d::RootSignatureDesc& desc,
                                              const char* serialise_prefix, const char* label) {
  d3d::Blob blob;
  std::string message;
  const d3d::Result r = s.entries.serialize_root_signature(desc, blob, message);
  if (d3d::failed(r)) {
    if (!serialise_prefix) check(r, label);
    throw std::runtime_error(std::string(serialise_prefix) + (message.empty() ? "serialize failed" : message));
  }
  std::unique_ptr<d3d::RootSignature> root;
  check(s.device->create_root_signature(blob, root), label);
  return root;
}

d3d::RootParameter constants(std::uint32_t reg, std::uint32_t count) {
  return {d3d::RootParameter::Kind::constants, reg, count, d3d::RangeKind::cbv};
}

// The table's range starts at register 0, so a count of 5 covers t0 to t4 or u0 to u4.
d3d::RootParameter table(d3d::RangeKind range, std::uint32_t count) {
  return {d3d::RootParameter::Kind::table, 0, count, range};
}

// Built on the first call and kept until the program ends, so the pointer that a compile request
// holds to it stays valid.
const std::string& program_source() {
  static const std::string source(fsr_program_source());
  return source;
}

// Compiles one entry point of the shared source and makes its pipeline with the given root
// signature. A compile failure throws with the entry's name and the compiler's message, so it is
// clear which pass failed; the entry also serves as the label for pipeline creation.
std::unique_ptr<d3d::PipelineState> compile_pipeline(FsrStage& s, const char* entry, const std::string& source,
                                                     d3d::RootSignature& root) {
  d3d::CompileRequest request;
  request.source = &source;
  request.source_name = kFsrProgramSourceName;
  request.entry = entry;
  request.target = kFsrProgramTarget;
  request.flags = d3d::kCompileOptimizationLevel3;
  d3d::Blob code;
  std::string message;
  if (d3d::failed(s.entries.compile(request, code, message)))
    throw std::runtime_error(std::string("FSR presentation shader ") + entry + ": " +
                             (message.empty() ? "compile failed" : message));
  d3d::ComputePipelineDesc desc;
  desc.root = &root;
  desc.compute = &code;
  std::unique_ptr<d3d::PipelineState> pipeline;
  check(s.device->create_compute_pipeline(desc, pipeline), entry);
  return pipeline;
}

// The general signature's tables for the current slot (the heaps are set).
void bind_general_tables(FsrStage& s) {
  // The signature goes first because changing the root signature drops the arguments bound under
  // the previous one. Root constants go with them, which is why each pass sets its own before
  // dispatching.
  d3d::CommandList& list = *s.list;
  list.set_compute_root_signature(*s.passes.general_root);
  list.set_compute_table(kSrvTable, gpu_view(s, slot_view(s, kTableSrv)));
  list.set_compute_table(kUavTable, gpu_view(s, slot_view(s, kTableUav)));
  list.set_compute_table(kSamplerTable, s.passes.samplers->gpu_start());
}

void transition(FsrStage& s, d3d::Resource& resource, d3d::ResourceState before, d3d::ResourceState after) {
  s.list->transition({&resource, before, after});
}

// The general 4x4 inverse by cofactors over the determinant; a determinant
// of exactly 0 gives the zero matrix. Row by row in and out.
std::array<float, 16> inverse(const std::array<float, 16>& m) {
  // The sums run in double because the cofactors are differences of products that can nearly
  // cancel; only the final quotients are narrowed to float.
  std::array<double, 16> inv{};
  const auto a = [&](int i) { return static_cast<double>(m[static_cast<std::size_t>(i)]); };
  inv[0] = a(5) * a(10) * a(15) - a(5) * a(11) * a(14) - a(9) * a(6) * a(15) + a(9) * a(7) * a(14) +
           a(13) * a(6) * a(11) - a(13) * a(7) * a(10);
  inv[4] = -a(4) * a(10) * a(15) + a(4) * a(11) * a(14) + a(8) * a(6) * a(15) - a(8) * a(7) * a(14) -
           a(12) * a(6) * a(11) + a(12) * a(7) * a(10);
  inv[8] = a(4) * a(9) * a(15) - a(4) * a(11) * a(13) - a(8) * a(5) * a(15) + a(8) * a(7) * a(13) +
           a(12) * a(5) * a(11) - a(12) * a(7) * a(9);
  inv[12] = -a(4) * a(9) * a(14) + a(4) * a(10) * a(13) + a(8) * a(5) * a(14) - a(8) * a(6) * a(13) -
            a(12) * a(5) * a(10) + a(12) * a(6) * a(9);
  inv[1] = -a(1) * a(10) * a(15) + a(1) * a(11) * a(14) + a(9) * a(2) * a(15) - a(9) * a(3) * a(14) -
           a(13) * a(2) * a(11) + a(13) * a(3) * a(10);
  inv[5] = a(0) * a(10) * a(15) - a(0) * a(11) * a(14) - a(8) * a(2) * a(15) + a(8) * a(3) * a(14) +
           a(12) * a(2) * a(11) - a(12) * a(3) * a(10);
  inv[9] = -a(0) * a(9) * a(15) + a(0) * a(11) * a(13) + a(8) * a(1) * a(15) - a(8) * a(3) * a(13) -
           a(12) * a(1) * a(11) + a(12) * a(3) * a(9);
  inv[13] = a(0) * a(9) * a(14) - a(0) * a(10) * a(13) - a(8) * a(1) * a(14) + a(8) * a(2) * a(13) +
            a(12) * a(1) * a(10) - a(12) * a(2) * a(9);
  inv[2] = a(1) * a(6) * a(15) - a(1) * a(7) * a(14) - a(5) * a(2) * a(15) + a(5) * a(3) * a(14) +
           a(13) * a(2) * a(7) - a(13) * a(3) * a(6);
  inv[6] = -a(0) * a(6) * a(15) + a(0) * a(7) * a(14) + a(4) * a(2) * a(15) - a(4) * a(3) * a(14) -
           a(12) * a(2) * a(7) + a(12) * a(3) * a(6);
  inv[10] = a(0) * a(5) * a(15) - a(0) * a(7) * a(13) - a(4) * a(1) * a(15) + a(4) * a(3) * a(13) +
            a(12) * a(1) * a(7) - a(12) * a(3) * a(5);
  inv[14] = -a(0) * a(5) * a(14) + a(0) * a(6) * a(13) + a(4) * a(1) * a(14) - a(4) * a(2) * a(13) -
            a(12) * a(1) * a(6) + a(12) * a(2) * a(5);
  inv[3] = -a(1) * a(6) * a(11) + a(1) * a(7) * a(10) + a(5) * a(2) * a(11) - a(5) * a(3) * a(10) -
           a(9) * a(2) * a(7) + a(9) * a(3) * a(6);
  inv[7] = a(0) * a(6) * a(11) - a(0) * a(7) * a(10) - a(4) * a(2) * a(11) + a(4) * a(3) * a(10) +
           a(8) * a(2) * a(7) - a(8) * a(3) * a(6);
  inv[11] = -a(0) * a(5) * a(11) + a(0) * a(7) * a(9) + a(4) * a(1) * a(11) - a(4) * a(3) * a(9) -
            a(8) * a(1) * a(7) + a(8) * a(3) * a(5);
  inv[15] = a(0) * a(5) * a(10) - a(0) * a(6) * a(9) - a(4) * a(1) * a(10) + a(4) * a(2) * a(9) +
            a(8) * a(1) * a(6) - a(8) * a(2) * a(5);
  // Expands along the first row, reusing the cofactors already in the first column of inv. For a
  // diagonal of 2, 2, 2, 1, inv[0] is 4 and det is 2 * 4 = 8, so out[0] is 0.5.
  const double det = a(0) * inv[0] + a(1) * inv[4] + a(2) * inv[8] + a(3) * inv[12];
  std::array<float, 16> out{};
  if (det == 0.0) return out;
  for (std::size_t i = 0; i < 16; ++i) out[i] = static_cast<float>(inv[i] / det);
  return out;
}

// Keeps the bit pattern instead of converting the value, since root constants are passed as 32-bit
// words: 1.0f becomes 0x3F800000, not 1. memcpy does this without breaking the aliasing rules.
std::uint32_t bits_of(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

// One blur step of the bloom chain, through its own block of views.
void bloom_blur(FsrStage& s, std::uint32_t step, d3d::Resource& source, d3d::Resource& destination, float dir_x,
                float dir_y) {
  // Both textures must arrive in unordered access. The source is made readable for this step only
  // and returned below, so the next step can use it as its destination.
  transition(s, source, state::unordered_access, state::non_pixel_shader_resource);
  const std::uint32_t block = blur_block(s, step);
  write_srv_at(s, block + kBloomSource, &source, Format::r16g16b16a16_float);
  write_uav_at(s, block + kBloomDestination, &destination, Format::r16g16b16a16_float);
  d3d::CommandList& list = *s.list;
  list.set_compute_table(kSrvTable, gpu_view(s, block + kTableSrv));
  list.set_compute_table(kUavTable, gpu_view(s, block + kTableUav));
  // The direction is (1, 0) for the horizontal step and (0, 1) for the vertical one; the last two
  // words only fill the four constants.
  const std::uint32_t blur[4] = {bits_of(dir_x), bits_of(dir_y), 0, 0};
  list.set_compute_constants(kBlurConstants, 4, blur);
  list.set_pipeline(*s.passes.bloom_blur);
  std::int32_t width = 0, height = 0;
  // The size is worked out again from the fit, so the fit must still be the one the bloom textures
  // were made for.
  bloom_size(s, width, height);
  list.dispatch(groups_of(width), groups_of(height), 1);
  // A barrier without a resource covers unordered-access writes in general; it makes the
  // destination complete before the next step reads it.
  list.uav_barrier(nullptr);
  transition(s, source, state::non_pixel_shader_resource, state::unordered_access);
  // Puts the slot's own tables back, because the present dispatch that follows finds its source
  // and the back buffer there and not in the blur block.
  list.set_compute_table(kSrvTable, gpu_view(s, slot_view(s, kTableSrv)));
  list.set_compute_table(kUavTable, gpu_view(s, slot_view(s, kTableUav)));
}

// Copies one region of the current slot's upload buffer into an input
// texture, which then rests as a shader resource.
void upload_input(FsrStage& s, d3d::Resource& texture, Format format, std::uint64_t offset,
                  d3d::ResourceState prior) {
  // Skipped when the texture is already a copy destination, since Direct3D 12 does not accept a
  // transition whose two states are the same.
  if (prior != state::copy_dest) transition(s, texture, prior, state::copy_dest);
  d3d::Footprint footprint;
  footprint.offset = offset;
  footprint.format = format;
  footprint.width = kFrameWidth;
  footprint.height = kFrameHeight;
  footprint.depth = 1;
  // One pitch serves the three inputs because their formats, BGRA8 and R32 float, both take 4
  // bytes per texel.
  footprint.row_pitch = kUploadRowPitch;
  s.list->copy_buffer_to_texture(texture, 0, *s.passes.upload[s.slot], footprint);
  transition(s, texture, state::copy_dest, state::non_pixel_shader_resource);
}

// True for the two pass outputs that present_pass may get as its source and that rest in unordered
// access. The uploaded inputs are not among them, so they get no barrier. The null checks cover
// the settings under which these textures do not exist.
bool compute_written(const FsrStage& s, const d3d::Resource& output) {
  return (s.passes.rcas_output && &output == s.passes.rcas_output.get()) ||
         (s.passes.upscaled && &output == s.passes.upscaled.get());
}

}  // namespace

// Makes the objects that do not depend on the window size. The order matters: the heap and its
// increment come before the null views, and the root signatures before the pipelines compiled
// against them.
void create_pass_objects(FsrStage& s) {
  d3d::Device12& dev = *s.device;
  FsrPassResources& p = s.passes;
  check(dev.create_descriptor_heap({d3d::HeapKind::cbv_srv_uav, kHeapViews, true}, p.views), "descriptor heap");
  check(dev.create_descriptor_heap({d3d::HeapKind::sampler, 2, true}, p.samplers), "sampler heap");
  // Must be stored before the first view is written, because cpu_view multiplies heap indices by
  // it.
  p.view_increment = dev.descriptor_increment(d3d::HeapKind::cbv_srv_uav);
  const std::uint32_t sampler_increment = dev.descriptor_increment(d3d::HeapKind::sampler);
  for (std::uint32_t i = 0; i < 2; ++i) {
    d3d::SamplerDesc desc;
    // Sampler 0 is linear and sampler 1 is point; the shaders see them in this order through the
    // sampler table.
    desc.filter = i == 0 ? d3d::Filter::min_mag_mip_linear : d3d::Filter::min_mag_mip_point;
    desc.u = desc.v = desc.w = d3d::AddressMode::clamp;
    desc.lod_bias = 0;
    desc.max_anisotropy = 0;
    desc.comparison = d3d::Comparison::never;
    desc.min_lod = 0;
    desc.max_lod = FLT_MAX;
    dev.create_sampler(desc, d3d::offset(p.samplers->cpu_start(), i, sampler_increment));
  }
  // The blur blocks' views that no step rewrites stay null.
  for (std::uint32_t block = kBlurBlocksStart; block < kHeapViews; block += kBlurBlockViews)
    for (std::uint32_t r = 0; r < 5; ++r) {
      // Fills the whole block, t4 and u4 included; bloom_blur overwrites those two when it records
      // a step.
      write_srv_at(s, block + kTableSrv + r, nullptr, kSrvFormats[r]);
      write_uav_at(s, block + kTableUav + r, nullptr, kUavFormats[r]);
    }

  d3d::RootSignatureDesc general;
  general.parameters = {constants(0, 44), constants(1, 20), constants(2, 4), table(d3d::RangeKind::srv, 5),
                        table(d3d::RangeKind::uav, 5), table(d3d::RangeKind::sampler, 2)};
  p.general_root = make_root(s, general, "FSR presentation root signature: ", "root signature");
  d3d::RootSignatureDesc fsr1;
  fsr1.parameters = {constants(0, 4), table(d3d::RangeKind::srv, 1), table(d3d::RangeKind::uav, 1)};
  // No prefix here, so a serialisation failure is reported by check under the label.
  p.fsr1_root = make_root(s, fsr1, nullptr, "FSR 1 root signature");

  const std::string& source = program_source();
  p.easu = compile_pipeline(s, "easu_cs", source, *p.fsr1_root);
  p.rcas = compile_pipeline(s, "rcas_cs", source, *p.fsr1_root);
  p.motion = compile_pipeline(s, "motion_cs", source, *p.general_root);
  p.present = compile_pipeline(s, "present_cs", source, *p.general_root);
  p.bloom_down = compile_pipeline(s, "bloom_down_cs", source, *p.general_root);
  p.bloom_blur = compile_pipeline(s, "bloom_blur_cs", source, *p.general_root);

  // The three inputs are only copied into and read, so they need no unordered access and start as
  // copy destinations, the state upload_inputs expects for the first upload.
  p.colour_input = make_texture(s, kFrameWidth, kFrameHeight, Format::b8g8r8a8_unorm, false, state::copy_dest,
                                "colour input");
  p.scene_input = make_texture(s, kFrameWidth, kFrameHeight, Format::b8g8r8a8_unorm, false, state::copy_dest,
                               "scene input");
  p.depth_input = make_texture(s, kFrameWidth, kFrameHeight, Format::r32_float, false, state::copy_dest,
                               "depth input");
  // The motion pass's three outputs are made in unordered access, the state that pass leaves them
  // in.
  p.motion_vectors = make_texture(s, kFrameWidth, kFrameHeight, Format::r16g16_float, true, state::unordered_access,
                                  "motion vectors");
  p.fsr_depth = make_texture(s, kFrameWidth, kFrameHeight, Format::r32_float, true, state::unordered_access,
                             "depth for FSR");
  p.reactive = make_texture(s, kFrameWidth, kFrameHeight, Format::r8_unorm, true, state::unordered_access,
                            "reactive mask");

  d3d::ResourceDesc upload;
  upload.dimension = d3d::Dimension::buffer;
  upload.width = kUploadBytes;
  // One buffer per slot, as upload_input picks it by s.slot. Direct3D 12 requires upload-heap
  // resources to be created in the generic read state.
  for (auto& buffer : p.upload)
    check(dev.create_committed_resource(d3d::HeapType::upload, upload, state::generic_read, buffer), "upload buffer");
}

// The heaps must be set before the tables, whose handles point into them. It has to run again
// whenever other code has recorded its own heaps or root signature on the list.
void bind_frame_tables(FsrStage& s) {
  s.list->set_descriptor_heaps(s.passes.views.get(), s.passes.samplers.get());
  bind_general_tables(s);
}

void upload_inputs(FsrStage& s) {
  // Until the first upload the inputs are still in the copy destination
  // state they were made in.
  const d3d::ResourceState prior = s.inputs_initialised ? state::non_pixel_shader_resource : state::copy_dest;
  // The same prior state applies to the three textures because they are uploaded together.
  // inputs_initialised is only read here; it must be true by the second upload, or the barriers
  // would name the wrong state.
  upload_input(s, *s.passes.colour_input, Format::b8g8r8a8_unorm, kUploadColourOffset, prior);
  upload_input(s, *s.passes.scene_input, Format::b8g8r8a8_unorm, kUploadSceneOffset, prior);
  upload_input(s, *s.passes.depth_input, Format::r32_float, kUploadDepthOffset, prior);
}

// Fills the 44 constants, updates the camera history and dispatches the pass that writes motion
// vectors, depth and the reactive mask. Without a valid camera the matrices, focal lengths and
// depth factors stay zero.
void motion_pass(FsrStage& s, const StageFrame& frame, bool reset) {
  std::array<std::uint32_t, 44> cb{};
  const auto put = [&](std::size_t at, float v) { cb[at] = bits_of(v); };
  if (frame.camera_valid) {
    const float near = std::max(0.001f, frame.near);
    // A far plane not beyond the clamped near one is replaced, as far - near is a divisor below.
    // With near 1 and far 101, depth_a is 1.01 and depth_b 0.01, so z = 2 gives 0.495.
    const float far = frame.far > near ? frame.far : 100000.0f;
    put(38, near * far / (far - near));  // depth_a: depth_a / z - depth_b is 1 at near, 0 at far
    put(39, near / (far - near));        // depth_b
    put(32, frame.focal_x);
    put(33, frame.focal_y);
    const std::array<float, 16> cur_inv = inverse(frame.view);
    for (std::size_t i = 0; i < 16; ++i) put(i, cur_inv[i]);
    // The old camera is copied out before the lines below overwrite it. On a reset has_prev stays
    // 0, yet this frame's camera is still recorded, so the next frame can use it as its previous
    // one.
    if (!reset && s.previous.valid) {
      for (std::size_t i = 0; i < 16; ++i) put(16 + i, s.previous.view[i]);
      put(34, s.previous.focal_x);
      put(35, s.previous.focal_y);
      cb[41] = 1;  // has_prev
    }
    s.previous.view = frame.view;
    s.previous.focal_x = frame.focal_x;
    s.previous.focal_y = frame.focal_y;
    s.previous.near = near;
    s.previous.far = far;
  }
  // Runs for frames without a camera too: the stored view and planes are kept, but the next frame
  // will not use them as a previous camera.
  s.previous.valid = frame.camera_valid;
  put(36, 320.0f);
  put(37, 240.0f);
  cb[40] = frame.scene_present ? 1 : 0;
  cb[42] = kFrameWidth;
  cb[43] = kFrameHeight;

  FsrPassResources& p = s.passes;
  write_srv(s, kDepthIn, *p.depth_input, Format::r32_float);
  write_srv(s, kColourIn, *p.colour_input, Format::b8g8r8a8_unorm);
  write_srv(s, kSceneIn, *p.scene_input, Format::b8g8r8a8_unorm);
  write_uav(s, kMotionOut, *p.motion_vectors, Format::r16g16_float);
  write_uav(s, kDepthOut, *p.fsr_depth, Format::r32_float);
  write_uav(s, kReactiveOut, *p.reactive, Format::r8_unorm);
  d3d::CommandList& list = *s.list;
  list.set_compute_constants(kMotionConstants, 44, cb.data());
  list.set_pipeline(*p.motion);
  // Plain division, without the rounding up of groups_of: the frame's sides are multiples of 8, so
  // 640x480 gives exactly 80 by 60 groups.
  list.dispatch(kFrameWidth / 8, kFrameHeight / 8, 1);
  list.uav_barrier(nullptr);
}

// Upscales the colour input to the fit size in two dispatches, EASU then RCAS, and returns the
// RCAS texture already readable. Needs the two textures that recreate_size_textures makes for
// upscaler 5, and the colour input uploaded. present_pass later returns the result to unordered
// access.
d3d::Resource& fsr1_pass(FsrStage& s) {
  FsrPassResources& p = s.passes;
  d3d::CommandList& list = *s.list;
  write_srv(s, kFsrSource, *p.colour_input, Format::b8g8r8a8_unorm);
  write_uav(s, kEasuOut, *p.easu_output, Format::r8g8b8a8_unorm);
  // The EASU texture gets two cells, one to write and one to read it. Both steps' views are in
  // place before the list runs, so neither step overwrites a cell the other needs.
  write_srv(s, kEasuIn, *p.easu_output, Format::r8g8b8a8_unorm);
  write_uav(s, kRcasOut, *p.rcas_output, Format::r8g8b8a8_unorm);
  list.set_compute_root_signature(*p.fsr1_root);
  const std::uint32_t size[4] = {std::uint32_t(s.fit.width), std::uint32_t(s.fit.height), 0, 0};
  list.set_compute_constants(kFsr1Constants, 4, size);
  const std::uint32_t gx = groups_of(s.fit.width), gy = groups_of(s.fit.height);

  list.set_compute_table(kFsr1SrvTable, gpu_view(s, slot_view(s, kFsrSource)));
  list.set_compute_table(kFsr1UavTable, gpu_view(s, slot_view(s, kEasuOut)));
  list.set_pipeline(*p.easu);
  list.dispatch(gx, gy, 1);
  // Besides changing the state, this barrier makes RCAS wait until EASU has finished writing.
  transition(s, *p.easu_output, state::unordered_access, state::non_pixel_shader_resource);

  list.set_compute_table(kFsr1SrvTable, gpu_view(s, slot_view(s, kEasuIn)));
  list.set_compute_table(kFsr1UavTable, gpu_view(s, slot_view(s, kRcasOut)));
  list.set_pipeline(*p.rcas);
  list.dispatch(gx, gy, 1);
  transition(s, *p.rcas_output, state::unordered_access, state::non_pixel_shader_resource);
  // The intermediate texture goes back to its resting state at once; the RCAS texture stays
  // readable for the present pass.
  transition(s, *p.easu_output, state::non_pixel_shader_resource, state::unordered_access);
  // The FSR 1 signature replaced the general one, so the general tables are bound again for the
  // passes that follow.
  bind_general_tables(s);
  return *p.rcas_output;
}

// Draws the source, which must be readable by compute shaders, into the back buffer, with bloom
// first when post_process is 2. width and height are the source's size. Afterwards the back buffer
// is in the present state again and the textures are back in their resting states.
void present_pass(FsrStage& s, d3d::Resource& source, std::int32_t width, std::int32_t height) {
  FsrPassResources& p = s.passes;
  d3d::CommandList& list = *s.list;
  const VideoSettings& v = s.active;
  const bool rcas_source = p.rcas_output && &source == p.rcas_output.get();
  d3d::Resource& back = s.back_buffer();
  // The view's format follows the texture's: the RCAS output is RGBA, while the uploaded inputs
  // and the upscaled texture are BGRA.
  write_srv(s, kPresentSource, source, rcas_source ? Format::r8g8b8a8_unorm : Format::b8g8r8a8_unorm);
  write_uav(s, kBackBuffer, back, Format::b8g8r8a8_unorm);

  const bool full = v.post_process == 2;
  static constexpr float kSharpness[4] = {0.0f, 0.3f, 0.6f, 1.0f};
  std::array<std::uint32_t, 20> cb{};
  const auto put = [&](std::size_t at, float value) { cb[at] = bits_of(value); };
  // Words 0 to 5 and 12 to 16 hold float bits, 6 to 11 plain integers, and 17 to 19 stay zero. The
  // indices must match the layout the shader reads.
  put(0, float(width));
  put(1, float(height));
  put(2, float(s.fit.x));
  put(3, float(s.fit.y));
  put(4, float(s.fit.width));
  put(5, float(s.fit.height));
  cb[6] = std::uint32_t(s.swap_width);
  cb[7] = std::uint32_t(s.swap_height);
  cb[8] = std::uint32_t(std::clamp(v.post_process, 0, 2));
  // The conditional applies to the whole conjunction: 1 only for a source of the frame's width
  // with both post-processing and upscaling off.
  cb[9] = width == kFrameWidth && v.post_process == 0 && v.upscaler == 0 ? 1 : 0;
  cb[10] = 480;  // game lines
  cb[11] = std::uint32_t(s.phosphor);
  // The setting is clamped before it indexes the table, so 2 gives 0.6 and 7 gives 1.0 instead of
  // reading past the end.
  put(12, kSharpness[std::clamp(v.sharpness, 0, 3)]);
  put(13, full ? 0.35f : 0.0f);   // bloom
  put(14, full ? 0.35f : 0.18f);  // mask strength
  put(15, 0.22f);                 // sigma dark
  put(16, 0.3f);                  // sigma bright

  const bool bloom = full && p.bloom_a && p.bloom_b;
  // Without bloom the 1x1 texture fills t4, so the present shader has a view there in either case.
  d3d::Resource* bloom_source = p.blank.get();
  if (bloom) {
    write_uav(s, kBloomDestination, *p.bloom_a, Format::r16g16b16a16_float);
    list.set_compute_constants(kPresentConstants, 20, cb.data());
    list.set_pipeline(*p.bloom_down);
    std::int32_t bw = 0, bh = 0;
    bloom_size(s, bw, bh);
    list.dispatch(groups_of(bw), groups_of(bh), 1);
    list.uav_barrier(nullptr);
    // The first step blurs a into b horizontally, the second b into a vertically, so the finished
    // bloom ends in a. The step numbers select separate view blocks and must differ.
    bloom_blur(s, 0, *p.bloom_a, *p.bloom_b, 1.0f, 0.0f);
    bloom_blur(s, 1, *p.bloom_b, *p.bloom_a, 0.0f, 1.0f);
    transition(s, *p.bloom_a, state::unordered_access, state::non_pixel_shader_resource);
    bloom_source = p.bloom_a.get();
  }
  write_srv_at(s, slot_view(s, kBloomSource), bloom_source, Format::r16g16b16a16_float);
  transition(s, back, state::present, state::unordered_access);
  list.set_compute_constants(kPresentConstants, 20, cb.data());
  list.set_pipeline(*p.present);
  // Sized by the swap chain, not the fit rectangle, so the dispatch also reaches the back buffer's
  // pixels around the picture.
  list.dispatch(groups_of(s.swap_width), groups_of(s.swap_height), 1);
  transition(s, back, state::unordered_access, state::present);

  // Returns the bloom texture and a compute-written source to unordered access, the state the next
  // frame's barriers name as their starting point.
  if (bloom) transition(s, *p.bloom_a, state::non_pixel_shader_resource, state::unordered_access);
  if (compute_written(s, source)) transition(s, source, state::non_pixel_shader_resource, state::unordered_access);
}

// For an output still in unordered access, such as the upscaled texture. The texture fsr1_pass
// returns is already readable and must not pass through here, because the barrier would name the
// wrong state before.
void make_output_readable(FsrStage& s, d3d::Resource& output) {
  if (compute_written(s, output)) transition(s, output, state::unordered_access, state::non_pixel_shader_resource);
}

// Rebuilds the textures that depend on the fit, the upscale size or the settings. The GPU must
// have finished with the old ones, as Direct3D 12 does not keep a resource alive for commands
// still using it. The upscaler context and the sizes must be settled first, because they decide
// what is made.
void recreate_size_textures(FsrStage& s) {
  FsrPassResources& p = s.passes;
  const VideoSettings& v = s.active;
  p.upscaled.reset();
  p.easu_output.reset();
  p.rcas_output.reset();
  p.bloom_a.reset();
  p.bloom_b.reset();
  if (s.ffx.has_upscaler())
    p.upscaled = make_texture(s, s.upscale_width, s.upscale_height, Format::b8g8r8a8_unorm, true,
                              state::unordered_access, "upscaled");
  if (v.upscaler == 5) {
    p.easu_output = make_texture(s, s.fit.width, s.fit.height, Format::r8g8b8a8_unorm, true, state::unordered_access,
                                 "FSR 1 EASU");
    p.rcas_output = make_texture(s, s.fit.width, s.fit.height, Format::r8g8b8a8_unorm, true, state::unordered_access,
                                 "FSR 1 RCAS");
  }
  // In other modes both stay null, and present_pass tests the pointers before it runs the bloom
  // chain.
  if (v.post_process == 2) {
    std::int32_t bw = 0, bh = 0;
    bloom_size(s, bw, bh);
    p.bloom_a = make_texture(s, bw, bh, Format::r16g16b16a16_float, true, state::unordered_access, "bloom a");
    p.bloom_b = make_texture(s, bw, bh, Format::r16g16b16a16_float, true, state::unordered_access, "bloom b");
  }
  // Does not depend on any size, so it is made once and kept across rebuilds, in the readable
  // state it never leaves.
  if (!p.blank)
    p.blank = make_texture(s, 1, 1, Format::r16g16b16a16_float, false, state::non_pixel_shader_resource, "blank");
}

}  // namespace orvek::fsr
