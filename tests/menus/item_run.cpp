// item-run: the item rules on their own, for tests and the Python checks.
//
//   item-run [setup...] <action>...
//     setup: mode=N (game mode), player=N, side-pack, hp=N, files=MASK,
//            bag=W,W,... (cells 2.. as id:count or 0xHEX), select=CELL
//     actions, each printing a line per tick:
//       combine=SOURCE,TARGET       one combination
//       pickup=ID,FLAGS,ROOM[,ANSWER...]  the pickup dialogue of a room
//                                   item: one step per tick, answering each
//                                   question with the next ANSWER (100 yes,
//                                   101 no; default yes) until it ends
//       examine=CELL,X,Y,Z[,yes|no] an examination, answered, then the
//                                   animation tick by tick until it rests
//       folder=KEYS                 opens the file folder, then one key per
//                                   tick: c confirm, b back, n/p next and
//                                   previous folder, r/l next and previous
//                                   file, - nothing
//     The line of a tick: "tick N" then the bag's words and what the action
//     reports.
//   item-run --euler      reads "x y z" lines, prints euler_from_rotations
//   item-run --hide       reads "mask hex-model" lines, prints the hidden objects
//   item-run --next       prints next_obtained over every mask, file and step
//   item-run --scene      reads "mask keys hex-model" lines, prints the
//                         folder's state and the tab triangles after the keys
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "menus/file_folder.h"
#include "menus/item_combination.h"
#include "menus/item_examine_view.h"
#include "menus/item_pickup.h"

namespace {

using namespace orvek;

// An empty text gives no parts, and a separator at the very end adds none. An empty part in the
// middle is kept and makes number() throw later.
std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, by)) parts.push_back(part);
  return parts;
}

// Base 0 lets the prefix choose: 0x for hex, a leading 0 for octal, otherwise decimal. Text
// without a number throws, and main turns that into an error line.
std::uint32_t number(const std::string& text) { return std::uint32_t(std::stoul(text, nullptr, 0)); }

// "12:30" becomes 0x000C001E. The count is cut to 16 bits so that it cannot spill into the id.
// Flags in the top byte need the form without a colon, which is taken as the whole word.
std::uint32_t item_word(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) return number(text);
  return number(text.substr(0, colon)) << 16 | (number(text.substr(colon + 1)) & 0xFFFF);
}

// Two digits make one byte; an odd last digit is dropped.
Bytes from_hex(const std::string& hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Twelve words: the selection, the fixed cell and the cells 2 to 11, the same cells that the bag=
// setup can fill.
void print_bag(const ItemWork& items) {
  const std::uint32_t* bank = items.current_bank();
  std::printf(" bag");
  for (int i = 0; i < 12; ++i) std::printf(" %x", bank[i]);
}

// The first row that matches source and target is looked up before anything is changed. A negative
// row means that the two do not combine, and the line then shows just the bag as it was. A missing
// argument throws from at().
int run_combine(ItemWork& items, const std::vector<std::string>& args) {
  const std::uint32_t source = number(args.at(0)), target = number(args.at(1));
  const std::int32_t row = item_find_combination(items, source, target);
  std::printf("tick 0 row %d", row);
  if (row >= 0) {
    const CombinationResult r = ItemCombination(items, row, source, target, false);
    std::printf(" code %u reversed %d message %u", r.code, r.reversed ? 1 : 0, r.message);
  }
  print_bag(items);
  std::printf("\n");
  return 0;
}

// Plays the dialogue by feeding each returned state into the next call. With flag 0x1000 and room
// in the bag, the states run 0 to 1 for the question, 1 to 2 on yes, and 2 to 3 at the end. The
// flags are passed by reference and keep their changes between ticks.
int run_pickup(ItemWork& items, const std::vector<std::string>& args) {
  const std::uint32_t id = number(args.at(0));
  std::uint32_t flags = number(args.at(1));
  const std::uint32_t room = number(args.at(2));
  std::size_t next_answer = 3;
  std::uint32_t state = 0;
  // The limit ends the run even if the states never settle.
  for (int tick = 0; tick < 16; ++tick) {
    std::int32_t answer = -1;
    // States 1 and 4 are the ones that wait for an answer. Taking the next argument only there
    // keeps the answers matched to the questions, whatever ticks lie between.
    if (state == 1 || state == 4) answer = next_answer < args.size() ? std::int32_t(number(args[next_answer++])) : 100;
    const PickupResult r = item_pickup(items, id, flags, room / 100, room % 100, state, answer, false);
    std::printf("tick %d state %u message %u taken %u used %u flags %x hp %d", tick, r.state, r.message, r.taken,
                r.used, flags, items.hp);
    print_bag(items);
    std::printf("\n");
    // States 3 and 5 end the dialogue. A state that repeats itself would go on forever, unless it
    // is a question, where the next answer can still move it.
    if (r.state == 3 || r.state == 5 || (r.state == state && state != 1 && state != 4)) break;
    state = r.state;
  }
  return 0;
}

void print_inspection(int tick, const ItemInspection& view, ItemWork& items) {
  const ItemInspection::State& s = view.state();
  // Without an active view the distance printed is the resting one.
  std::printf("tick %d mode %d item %d shown %d message %d pending %d distance %g spin %d %d", tick, s.mode, s.item,
              s.shown_item, s.message, view.message_pending() ? 1 : 0,
              view.active() ? view.camera_distance() : view.rest_distance(), view.spin()[1], view.spin()[2]);
  print_bag(items);
  std::printf(" file_after %d\n", view.file_after());
}

int run_examine(ItemWork& items, const std::vector<std::string>& args) {
  ItemInspection view;
  view.examine(items, number(args.at(0)), std::int32_t(std::stol(args.at(1))), std::int32_t(std::stol(args.at(2))),
               std::int32_t(std::stol(args.at(3))));
  print_inspection(0, view, items);
  // Mode 6 is the open question. It is answered after the first line is printed and before the
  // first update, so tick 0 shows the question itself. Only "no" counts as a refusal; any other
  // word, or none, is a yes.
  if (view.mode() == 6) view.answer(args.size() < 5 || args[4] != "no");
  // Modes 2 and 7 are where the examination rests; the tick limit covers a view that reaches
  // neither.
  for (int tick = 1; tick < 200 && view.mode() != 2 && view.mode() != 7; ++tick) {
    view.update(items);
    print_inspection(tick, view, items);
  }
  return 0;
}

// An unknown letter is no key at all, but its tick still passes, so "-" lets an animation run on.
std::uint32_t folder_key(char key) {
  switch (key) {
    case 'c': return kFolderConfirm;
    case 'b': return kFolderBack;
    case 'n': return kFolderNext;
    case 'p': return kFolderPrevious;
    case 'r': return kFolderNextFile;
    case 'l': return kFolderPreviousFile;
    default: return 0;
  }
}

void print_folder(int tick, const FileFolder& folder) {
  const FileFolder::State& s = folder.state();
  std::printf("tick %d state %d phase %d folder %d file %d lid %d turn %d %d %d flags_a %x flags_b %x cue %d\n", tick,
              s.state, s.phase, s.folder, s.file, s.lid, s.angles[0].turn, s.angles[1].turn, s.angles[2].turn,
              s.flags_a, s.flags_b, s.cue);
}

// Tick 0 is the folder just after opening, so the effect of key number i, counted from 0, is
// printed as tick i + 1.
int run_folder(ItemWork& items, const std::string& keys) {
  FileFolder folder;
  folder.open(items, false, false);
  print_folder(0, folder);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    folder.update(items, folder_key(keys[i]));
    print_folder(int(i) + 1, folder);
  }
  return 0;
}

// Reads until the input ends or a value is not a number.
int euler_lines() {
  std::int32_t x, y, z;
  while (std::cin >> x >> y >> z) {
    const auto a = euler_from_rotations(x, y, z);
    std::printf("%d %d %d\n", a[0], a[1], a[2]);
  }
  return 0;
}

int hide_lines() {
  std::uint32_t mask;
  std::string hex;
  while (std::cin >> mask >> hex) {
    const ItemModelObjects model(from_hex(hex));
    // item_mark_hidden only sets bits, so there must be one cleared entry for each object of the
    // model beforehand.
    std::vector<std::uint32_t> flags(model.objects.size(), 0);
    item_mark_hidden(model, mask, flags);
    std::printf("hidden");
    for (std::size_t i = 0; i < flags.size(); ++i)
      if (flags[i] & kItemObjectHidden) std::printf(" %zu", i);
    std::printf("\n");
  }
  return 0;
}

// Runs 256 masks with 8 starting files and 2 directions, 4096 lines in all. Each line holds the
// mask, start, step, whether a file was found, and the file selected afterwards.
int next_lines() {
  for (std::uint32_t mask = 0; mask < 256; ++mask) {
    for (std::int32_t start = 0; start < 8; ++start) {
      for (const std::int32_t step : {-1, 1}) {
        ItemWork items;
        // The eight files of folder 1 are bits 8 to 15 of the mask, so mask 1 means that only its
        // first file is obtained.
        items.file_flags() = mask << 8;  // folder 1
        FileFolder folder;
        folder.select(1, start);
        const bool found = folder.next_obtained(items, step);
        std::printf("%u %d %d %d %d\n", mask, start, step, found ? 1 : 0, folder.state().file);
      }
    }
  }
  return 0;
}

// The three values are split at blanks, so a line without keys still needs a "-" in their place.
// The mask is read as decimal and the model as hex.
int scene_lines() {
  std::uint32_t mask;
  std::string keys, hex;
  while (std::cin >> mask >> keys >> hex) {
    ItemWork items;
    items.file_flags() = mask;
    FileFolder folder;
    folder.open(items, false, false);
    for (char key : keys) folder.update(items, folder_key(key));
    const FileFolder::State& s = folder.state();
    // Built after the last key, so the lid, the turns and the hidden objects belong to the same
    // moment.
    const FileFolderScene scene = folder.build_scene(ItemModelObjects(from_hex(hex)), items);
    std::printf("state %d %d %d %d %x", s.folder, s.file, s.lid, s.angles[0].fixed, s.flags_a);
    for (const auto& a : s.angles) std::printf(" %d", a.turn);
    std::printf(" hidden");
    for (std::uint32_t f : scene.object_flags) std::printf(" %u", (f & kItemObjectHidden) ? 1u : 0u);
    std::printf(" tris %u", scene.triangle_count);
    // Only the first triangle_count entries are part of the scene.
    for (std::uint32_t t = 0; t < scene.triangle_count; ++t) {
      const FileFolderTriangle& tri = scene.triangles[t];
      std::printf(" %x", tri.colour);
      for (const NJS_VECTOR& p : tri.p) std::printf(" %.6f %.6f %.6f", p.x, p.y, p.z);
    }
    std::printf("\n");
  }
  return 0;
}

// Exit code 2 sets a wrong call apart from an error while running, which gives 1.
int usage() {
  std::fprintf(stderr, "usage: item-run [setup...] <action>... | --euler | --hide | --next | --scene\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the choice of mode so that each of them finds the table filled.
  init_sine_table();
  if (argc == 2 && std::strcmp(argv[1], "--euler") == 0) return euler_lines();
  if (argc == 2 && std::strcmp(argv[1], "--hide") == 0) return hide_lines();
  if (argc == 2 && std::strcmp(argv[1], "--next") == 0) return next_lines();
  if (argc == 2 && std::strcmp(argv[1], "--scene") == 0) return scene_lines();
  if (argc < 2) return usage();
  // Arguments take effect from left to right on one record. A setup placed after an action applies
  // only to what follows, and several actions build on each other's bag. player= has to come
  // before select= and bag=, since those write to the bank that is current at that moment.
  try {
    ItemWork items;
    items.hp = 160;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      const auto eq = arg.find('=');
      // Without "=" the whole argument is the key and the value is empty, as for side-pack.
      const std::string key = arg.substr(0, eq), value = eq == std::string::npos ? "" : arg.substr(eq + 1);
      if (key == "mode") items.game_mode = number(value);
      else if (key == "player") items.player = number(value);
      else if (key == "side-pack") items.side_pack = 1;
      else if (key == "hp") items.hp = std::int32_t(number(value));
      else if (key == "files") items.file_flags() = number(value);
      else if (key == "select") items.current_bank()[0] = number(value);
      else if (key == "bag") {
        // Filling starts behind the selection and the fixed cell. Words beyond cell 11 are read
        // past without being stored.
        std::uint32_t cell = 2;
        for (const std::string& w : split(value, ','))
          if (cell <= 11) items.current_bank()[cell++] = item_word(w);
      } else if (key == "combine") run_combine(items, split(value, ','));
      else if (key == "pickup") run_pickup(items, split(value, ','));
      else if (key == "examine") run_examine(items, split(value, ','));
      else if (key == "folder") run_folder(items, value);
      else return usage();
    }
  } catch (const std::exception& e) {
    // Goes to standard output, in line with the ticks already printed, so a reader sees where the
    // run broke off.
    std::printf("error %s\n", e.what());
    return 1;
  }
  return 0;
}
