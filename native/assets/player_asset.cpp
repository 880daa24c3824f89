/*
 * Loads a player record into a PlayerAsset from its length-prefixed sections: model blocks,
 * motions, translation curves and textures. The three list readers here share one pattern, in
 * which a length word precedes each block, 0xFFFFFFFF ends the list and pos never passes end. The
 * constructor fixes the order of the steps, since later ones use the skeleton and the rest
 * matrices made by earlier ones; a broken structure found here throws std::runtime_error.
 */
#include "assets/player_asset.h"

#include <stdexcept>

#include "assets/face_asset.h"
#include "assets/player_node_table.h"
#include "assets/player_record_layout.h"
#include "assets/texture_bundle.h"

namespace orvek {

namespace {

constexpr std::uint32_t kMagicMask = 0x4B53414Du;  // "MASK"
constexpr std::uint32_t kMagicSkin = 0x4E494B53u;  // "SKIN"
constexpr std::uint32_t kMaxModelBlocks = 255;
constexpr std::uint32_t kMaxMotionEntries = 1023;
constexpr std::uint32_t kMaxTranslationCurves = 1023;

[[noreturn]] void asset_fail(const char* text) { throw std::runtime_error(text); }

// Section 1: the model blocks up to the terminator. Keeps the first MDL block,
// the last SKIN payload before it and the last MASK block.
struct ModelBlocks {
  Bytes mask;
  bool has_mask = false;
};

ModelBlocks read_model_blocks(AssetView record, PlayerAsset& asset) {
  ModelBlocks found;
  bool has_model = false;
  // Added in 64 bits, so a length word near 0xFFFFFFFF cannot wrap round to a small end.
  const std::uint64_t end = 4 + std::uint64_t(record.u32(0));
  std::uint64_t pos = 4;
  for (std::uint32_t blocks = 0;; ++blocks) {
    if (pos == end) asset_fail("missing player model/terminator");
    // pos is never beyond end, so this subtraction cannot wrap, and passing the test keeps end -
    // pos - 4 from wrapping further down.
    if (end - pos < 4) asset_fail("truncated player model record header");
    const std::uint32_t length = record.u32(pos);
    if (length == 0xFFFFFFFFu) break;
    // Tested after the terminator, so 255 blocks followed by a terminator still pass. Empty blocks
    // count too.
    if (blocks == kMaxModelBlocks) asset_fail("missing player model/terminator");
    if (length > end - pos - 4) asset_fail("player model block outside section");
    const std::uint64_t start = pos + 4;
    pos = start + length;
    if (length == 0) continue;
    if (length < 4) asset_fail("truncated player model magic");
    // end comes from the section's own length word, so the block is checked against the real size
    // of the record as well.
    record.check(start, length);
    const std::uint32_t magic = record.u32(start);
    const auto first = record.data + start;
    if (magic == kMagicMask) {
      found.mask.assign(first, first + length);
      found.has_mask = true;
    } else if (magic == kMagicSkin) {
      // The four magic bytes are dropped here, while the MASK and MDL payloads keep theirs.
      if (!has_model) asset.skin_bytes.assign(first + 4, first + length);
    } else if (is_mdl_magic(magic)) {
      if (!has_model) asset.model_bytes.assign(first, first + length);
      has_model = true;
    } else {
      asset_fail("unknown player model record");
    }
  }
  if (!has_model) asset_fail("missing player model/terminator");
  return found;
}

// The node table: rest poses and the child and sibling links.
void read_skeleton(PlayerAsset& asset) {
  const AssetView model(asset.model_bytes);
  const std::uint32_t count = model.u16(6);
  if (count < 1 || count > kMaxPlayerNodes) asset_fail("invalid player bone count");
  const PlayerNodeTable table = read_player_node_table(model);
  asset.rest_poses.resize(count);
  asset.child.resize(count);
  asset.sibling.resize(count);
  for (std::uint32_t n = 0; n < count; ++n) {
    const std::uint64_t at = table.record(n);
    ModelPose& pose = asset.rest_poses[n];
    for (int k = 0; k < 3; ++k) pose.position[k] = model.f32(at + 8 + 4 * k);
    for (int k = 0; k < 3; ++k) pose.angle[k] = model.s32(at + 20 + 4 * k);
    asset.child[n] = read_node_link(table, model.u32(at + 44), "bone link outside node table");
    asset.sibling[n] = read_node_link(table, model.u32(at + 48), "bone link outside node table");
  }
}

// Section 2: one clip per entry, an entry of length 0 being an absent motion.
void read_motions(AssetView record, std::uint64_t header, PlayerAsset& asset) {
  const std::uint64_t end = header + 4 + std::uint64_t(record.u32(header));
  std::uint64_t pos = header + 4;
  // Lives outside the loop, so the decode calls all get the same variable and not a fresh zero for
  // each clip.
  std::uint64_t decoded_bytes = 0;
  for (std::uint32_t entries = 0;; ++entries) {
    if (pos == end) asset_fail("missing player motion list");
    if (end - pos < 4) asset_fail("truncated player motion record header");
    const std::uint32_t length = record.u32(pos);
    if (length == 0xFFFFFFFFu) {
      // A list that holds only absent motions is accepted; one without entries is not.
      if (entries == 0) asset_fail("missing player motion list");
      break;
    }
    if (entries == kMaxMotionEntries) asset_fail("missing player motion list");
    if (length > end - pos - 4) asset_fail("player motion block outside section");
    const AssetView clip = record.sub(pos + 4, length);
    pos += 4 + std::uint64_t(length);
    if (length == 0) {
      // The empty entries keep both lists in step, so a motion's index stays its place in the
      // section.
      asset.motions.emplace_back();
      asset.motion_bytes.emplace_back();
      continue;
    }
    Bytes bytes(clip.data, clip.data + clip.size);
    asset.motions.emplace_back(decode_player_motion(bytes, decoded_bytes));
    asset.motion_bytes.push_back(std::move(bytes));
  }
}

// Section 3: curves of at least two floats each.
void read_translation_curves(AssetView record, std::uint64_t header, PlayerAsset& asset) {
  const std::uint64_t end = header + 4 + std::uint64_t(record.u32(header));
  std::uint64_t pos = header + 4;
  for (std::uint32_t curves = 0;; ++curves) {
    if (pos == end) asset_fail("missing translation curve terminator");
    if (end - pos < 4) asset_fail("truncated translation curve header");
    const std::uint32_t length = record.u32(pos);
    if (length == 0xFFFFFFFFu) break;
    if (curves == kMaxTranslationCurves) asset_fail("missing translation curve terminator");
    // A length of 12 gives three floats; 4 is too short and 10 is not a whole number of floats.
    if (length < 8 || length % 4 != 0 || length > end - pos - 4) asset_fail("invalid player translation curve");
    std::vector<float> curve(length / 4);
    for (std::uint32_t i = 0; i < length / 4; ++i) curve[i] = record.f32(pos + 4 + 4 * std::uint64_t(i));
    asset.translation_curves.push_back(std::move(curve));
    pos += 4 + std::uint64_t(length);
  }
}

}  // namespace

PlayerAsset::PlayerAsset(const Bytes& record_bytes, bool omit_face_slots) {
  const AssetView record(record_bytes);
  const ModelBlocks blocks = read_model_blocks(record, *this);
  read_skeleton(*this);
  build_object_slots(*this, blocks.has_mask ? &blocks.mask : nullptr, omit_face_slots);
  // The face gets this object half built: skeleton and object slots are there, motions, curves and
  // textures not yet.
  if (blocks.has_mask) face = std::make_shared<FaceAsset>(*this, blocks.mask);

  std::vector<BoneMatrix> rest;
  // Needs rest_poses from read_skeleton, and read_skin in turn needs these matrices.
  player_bone_matrices(*this, rest, rest_poses, NJS_VECTOR{0, 0, 0}, 0, true);
  if (!skin_bytes.empty()) read_skin(*this, rest);

  // Section 2 starts right after section 1: a first length word of 100 puts its header at offset
  // 104.
  read_motions(record, 4 + std::uint64_t(record.u32(0)), *this);
  const PlayerRecordSections sections = player_record_sections(record);
  build_texture_variants(*this, record_bytes, sections.motions, sections.textures);
  // A further model with a skeleton of its own (other than the body's node
  // count) is no texture variant of the body but an object the body carries.
  for (const std::shared_ptr<PlayerAsset>& model : variant_assets)
    if (model && model->rest_poses.size() != rest_poses.size()) attachments.push_back(model);
  // The curves go last of the three lists, but their place comes from the section table and not
  // from where read_motions stopped.
  read_translation_curves(record, sections.curves, *this);

  const PlayerTextureBlock bundle = read_player_texture_block(record, sections.textures);
  // Without a bundle textures stays empty; one that is present but decodes to nothing is an error.
  if (bundle.length != 0) {
    const AssetView data = record.sub(bundle.data, bundle.length);
    textures = decode_texture_bundle(Bytes(data.data, data.data + data.size), 0);
    if (textures.empty()) asset_fail("player texture bundle is empty");
  }
}

}  // namespace orvek
