/*
 * Decodes the texture sets shared between rooms and writes each texture as a numbered TGA file
 * below the output's textures directory. export_catalogue runs the sets one after another and
 * passes a single file counter by reference through the helpers, which end in write_texture_asset.
 * Sets stored as plain bundles go through catalogue_bundle, while weapons, doors and the title
 * have loaders of their own. A throw from any set ends the export, and nothing here removes the
 * files already written.
 */
#include "tools/world_assets/catalogue.h"

#include <set>
#include <stdexcept>

#include "assets/asset_view.h"
#include "assets/asset_writer.h"
#include "assets/mdl_decode.h"
#include "assets/pose.h"
#include "assets/texture_bundle.h"
#include "assets/texture_overrides.h"
#include "assets/weapon_asset.h"
#include "menus/file_tables.h"
#include "menus/menu_resources.h"
#include "tools/world_assets/door_packet.h"

namespace orvek {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kCatalogueMemberLimit = 8388608;  // 8 MiB
// Output folders count from the first door: member 0071.bin goes to doors/0000 and 0325.bin to
// doors/0254.
constexpr std::uint32_t kFirstDoorMember = 71;
constexpr std::uint32_t kLastDoorMember = 325;

std::vector<SceneTexture> catalogue_bundle(const fs::path& member) {
  return decode_texture_bundle(read_asset(member, kCatalogueMemberLimit), 0);
}

// The number of a door member "NNNN.bin" (four ASCII digits, the extension
// as written), or -1 for any other name.
std::int64_t catalogue_door_number(const fs::path& entry) {
  if (entry.extension().string() != ".bin") return -1;
  const std::string stem = entry.stem().string();
  if (stem.size() != 4) return -1;
  std::int64_t n = 0;
  for (const char c : stem) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

void catalogue_weapons(const fs::path& data_root, const fs::path& output, std::uint64_t& count) {
  for (std::uint32_t owner = 0; owner < 2; ++owner)
    for (std::uint32_t slot = 0; slot < kWeaponsPerRow; ++slot) {
      const WeaponAsset weapon = load_weapon_asset(data_root, owner, slot, fs::path());
      // The folder carries a member number, not the slot. The two owners' rows lie
      // kWeaponRowStride apart, so owner 1, slot 2 gives kWeaponRowStride + 2 +
      // kFirstWeaponMember.
      const std::string member = archive_entry_name(owner * kWeaponRowStride + slot + kFirstWeaponMember);
      export_texture_list(output, count, weapon.right.textures, "weapons/" + member + "/right");
      export_texture_list(output, count, weapon.left.textures, "weapons/" + member + "/left");
    }
}

void catalogue_doors(const fs::path& data_root, const fs::path& output, std::uint64_t& count) {
  // The listing order does not matter, since each output folder is named from the member's own
  // number.
  for (const fs::directory_entry& entry : fs::directory_iterator(data_root / "archives" / "MRY")) {
    const std::int64_t n = catalogue_door_number(entry.path());
    // The -1 of a name that is no door number falls below the first bound, so this test drops it
    // as well.
    if (n < kFirstDoorMember || n > kLastDoorMember) continue;
    const Bytes packet = read_asset(entry.path(), kCatalogueMemberLimit);
    // A member in the range without the packet magic is passed over. Once the magic matches, a
    // length that runs past the file throws and ends the export.
    if (!is_door_packet(packet)) continue;
    const DoorPacketModel door = door_packet_model(packet);
    const ModelInstance instance;
    const Scene model = decode_model_scene(packet, door.model, door.bundle, &instance);
    export_texture_list(output, count, model.textures, "doors/" + archive_entry_name(n - kFirstDoorMember));
  }
}

// The first menu texture once per palette bank, each copy holding that
// bank's pixels and no banks of its own.
void catalogue_palette_banks(const fs::path& data_root, const fs::path& output, std::uint64_t& count) {
  const std::vector<SceneTexture> menu = catalogue_bundle(data_root / "archives" / "ITEM1" / "0145.bin");
  // Calling front() on an empty vector is undefined, so an empty bundle has to be refused first.
  if (menu.empty()) throw std::out_of_range("invalid vector subscript");
  const SceneTexture& first = menu.front();
  for (const auto& [bank, pixels] : first.palette_banks) {
    SceneTexture copy = first;
    copy.pixels = pixels.pixels;
    // The loop walks the banks of first, so clearing those of the copy does not disturb it.
    copy.palette_banks.clear();
    // The list holds one texture, so each bank's folder gets a single 0000.tga.
    export_texture_list(output, count, {copy}, "palettes/menu/0000/" + archive_entry_name(bank));
  }
}

}  // namespace

void write_texture_files(const fs::path& dir, std::uint64_t& count, const std::vector<SceneTexture>& textures) {
  for (std::size_t i = 0; i < textures.size(); ++i) {
    write_texture_asset(dir / (archive_entry_name(i) + ".tga"), textures[i]);
    ++count;
  }
}

void export_texture_list(const fs::path& output, std::uint64_t& count, const std::vector<SceneTexture>& textures,
                         const std::string& set) {
  write_texture_files(output / "textures" / set, count, textures);
}

std::uint64_t export_catalogue(const fs::path& data_root, const fs::path& output) {
  std::uint64_t count = 0;
  catalogue_weapons(data_root, output, count);
  catalogue_doors(data_root, output, count);

  MenuResources menus;
  menus.load(data_root, fs::path());
  for (std::size_t j = 0; j < 3; ++j) {
    // title_texture hands out one texture at a time, so these files bypass the list helpers and
    // must be counted here.
    write_texture_asset(output / "textures" / "title" / (archive_entry_name(j) + ".tga"), menus.title_texture(j));
    ++count;
  }
  const fs::path item1 = data_root / "archives" / "ITEM1";
  export_texture_list(output, count, catalogue_bundle(item1 / "0144.bin"), "typewriter");
  export_texture_list(output, count, catalogue_bundle(data_root / "archives" / "SYSTEM" / "0002.bin"), "computer");
  // Files may share an item code. The set keeps each code once, so no bundle is written and
  // counted twice, and the codes come out in ascending order.
  std::set<std::uint32_t> codes;
  for (std::uint32_t f = 0; f < kFileCount; ++f) codes.insert(file_item_code(f));
  for (const std::uint32_t code : codes)
    export_texture_list(output, count, catalogue_bundle(item1 / (archive_entry_name(code) + ".bin")),
                        "files/" + archive_entry_name(code));
  catalogue_palette_banks(data_root, output, count);
  return count;
}

}  // namespace orvek
