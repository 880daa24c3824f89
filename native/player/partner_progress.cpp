// The partner's progress record: a new partner, where it stands after a room
// entry, its distance in rooms, its body and the check of a record that came
// from outside.
#include <cmath>
#include <stdexcept>

#include "assets/player_loader.h"
#include "assets/room_source.h"
#include "menus/item_edit.h"
#include "menus/item_tables.h"
#include "player/partner.h"

namespace orvek {

namespace {

// Mode 0 matches neither of the two mode numbers below, so in that mode a partner that is already
// present is not moved by a room entry.
constexpr std::uint32_t kKnife = 8;
constexpr std::int32_t kNpcMode = 2;
constexpr std::int32_t kLocalMode = 1;

// The file name of a room, or empty for fields no room file can name.
std::string room_name_of(const std::uint32_t (&room)[3]) {
  // The limits hold stage and variant to one decimal digit and the room to two.
  // validate_player2_progress refuses a record outside the same limits.
  if (room[0] > 9 || room[1] > 99 || room[2] > 9) return {};
  return RoomIdentity{room[0], room[1], room[2]}.file_name();
}

// Turns the parser's runtime_error into false. The throw comes before the assignment, so out keeps
// its old value on failure; other exception types pass through.
bool parse_name(const std::string& name, RoomIdentity& out) {
  try {
    out = parse_room_identity(name);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace

Player2Progress::Player2Progress(std::int32_t character) {
  item_work_init(bag, 0);
  // The fill wipes the item words, so it has to come before item_add or the knife would be lost.
  bag.itm.fill(0);
  // A negative character wraps to a large unsigned value here, which the "character" check of the
  // validation then refuses.
  bag.player = static_cast<std::uint32_t>(character);
  item_add(bag, kKnife, 1, 0);
  const std::uint32_t cell = item_find_cell(bag, kKnife);
  if (cell != 0) item_equip(bag, cell);
}

// The current room is tested first, so 0 wins when both stored names are equal. An absent partner
// also yields 0, so 0 alone does not prove that it is in the room.
std::int32_t Player2Progress::room_relation() const {
  if (!present) return 0;
  const std::string name = room_name_of(room);
  if (name == current_room_name) return 0;
  if (name == previous_room_name) return 1;
  return 2;
}

// Decides first, then updates the room names, then places the partner. The result is the partner's
// own position, which equals at only if it was placed. When no branch applies, travel keeps its
// earlier text.
SceneSpawn Player2Progress::enter_room(std::int32_t mode, const RoomIdentity& entered, const SceneSpawn& at,
                                       std::uint32_t entry_kind) {
  const std::string cur = entered.file_name();
  // A copy, because current_room_name is overwritten below while last is still needed for
  // previous_room_name.
  const std::string last = current_room_name;
  const bool was_present = present != 0;
  bool placed = !was_present;
  bool teleport = false;

  // A dying or dead partner stays where it is, but the room names still advance, so room_relation
  // keeps counting it as further away.
  if (was_present && life != kPartnerDying && life != kPartnerDead) {
    if (mode == kNpcMode) {
      RoomIdentity last_room;
      // A last name that does not parse counts as another area and ends in the event teleport.
      const bool same_area = parse_name(last, last_room) && last_room.stage == entered.stage &&
                             last_room.variant == entered.variant;
      if (entry_kind != kEntryTeleport && (last == cur || entry_kind == kEntryDoor) && same_area) {
        const std::string own = room_name_of(room);
        if (own == cur) {
          if (last != cur) travel = "rejoined";
        } else if (last == cur) {
          // The same room again: the partner stays where it is.
        } else if (own == last) {
          // The player left the partner's room through a door.
          if (life == kPartnerNormal) {
            travel = "door-follow";
            placed = true;
          } else {
            travel = "one-room-behind";
          }
        } else {
          // The partner is in neither the room left nor the one entered. Example: it stayed in
          // room 1 when the player went to room 2 ("one-room-behind"); on the door to room 3 its
          // room matches neither name, so it is brought along.
          travel = "room-limit-teleport";
          placed = teleport = true;
        }
      } else {
        travel = "event-teleport";
        placed = teleport = true;
      }
    } else if (mode == kLocalMode && life == kPartnerNormal) {
      travel = "local-follow";
      placed = true;
    }
  }

  // Entering the same room again must not shift the names, or the real previous room would be
  // lost.
  if (last != cur) {
    previous_room_name = last;
    current_room_name = cur;
  }
  if (!was_present) travel = "initial";
  if (placed) {
    room[0] = entered.stage;
    room[1] = entered.room;
    room[2] = entered.variant;
    position = at;
    present = 1;
    // The sum is formed in 64 bits so that it cannot overflow before the clamp.
    if (teleport) teleports = clamp_to_i32(std::int64_t(teleports) + 1);
  }
  return position;
}

std::shared_ptr<PlayerAsset> load_player2_asset(const std::filesystem::path& data_root,
                                                const std::filesystem::path& mods_root, std::int32_t model,
                                                bool allow_disc) {
  std::shared_ptr<PlayerAsset> asset = load_player_body(data_root, mods_root, std::uint32_t(model), allow_disc);
  if (!asset->has_motion(kPartnerIdleMotion)) throw std::runtime_error("Player 2 model without idle motion");
  return asset;
}

// Throws at the first bad field and names it; the record itself is not changed. Motion and pose
// are checked against the given asset, so it has to be the body the record will be used with.
void validate_player2_progress(const Player2Progress& p, const PlayerAsset& asset, std::int32_t mode,
                               std::int32_t model) {
  const auto refuse = [](const char* field) {
    throw std::runtime_error(std::string("invalid Player 2 progress: ") + field);
  };
  if (mode < 0 || mode > 2) refuse("mode");
  if (model < std::int32_t(kFirstPlayerEntry) || model > std::int32_t(kLastPlayerEntry)) refuse("model");
  if (p.bag.player > 3) refuse("character");
  if (p.life < kPartnerNormal || p.life > kPartnerDead) refuse("life");
  if (p.room[0] > 9 || p.room[1] > 99 || p.room[2] > 9) refuse("room");
  if (!asset.has_motion(p.motion)) refuse("motion");
  // An empty pose is accepted; otherwise there must be one node for each rest pose of the body.
  if (!p.pose.empty() && p.pose.size() != asset.rest_poses.size()) refuse("pose");
  const auto finite = [](float v) { return std::isfinite(v); };
  if (!finite(p.position.x) || !finite(p.position.y) || !finite(p.position.z)) refuse("position");
  for (const ModelPose& node : p.pose)
    if (!finite(node.position[0]) || !finite(node.position[1]) || !finite(node.position[2])) refuse("pose");
  for (const std::string* text : {&p.current_room_name, &p.previous_room_name, &p.travel, &p.decision})
    if (text->size() > kMaxPartnerText) refuse("text");
  if (p.bag.weapon < 0 || p.bag.weapon > 22) refuse("weapon");
  // The four character banks: a selection of cell 0 to 11 and items of the
  // table; then the item box and the storage areas.
  for (std::uint32_t bank = 0; bank < 4; ++bank) {
    // Word 0 of a bank is its selection and words 1 to 11 are its cells.
    const std::uint32_t* words = p.bag.itm.data() + bank * kItemBankWords;
    if (words[0] > 11) refuse("selection");
    for (std::uint32_t cell = 1; cell < 12; ++cell)
      if (item_word_id(words[cell]) >= kItemIds) refuse("item");
  }
  for (std::uint32_t word = kItemBoxFirstWord; word < kItemBoxFirstWord + 192; ++word)
    if (item_word_id(p.bag.itm[word]) >= kItemIds) refuse("item");
}

}  // namespace orvek
