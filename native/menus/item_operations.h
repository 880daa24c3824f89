#pragma once
// The item rules the event interpreter calls: pickup, use, file items and the
// scripted item operations on the current player's bank of a game record.
//
// The runtime binds ItemRules, which edits and reads the record for real.
// NeutralItemOperations changes nothing at all and remembers what it was
// asked, so that a host without item rules can print "<operation>: not built
// yet" once each at exit; tests bind fakes of their own.
#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "assets/not_built_set.h"
#include "menus/item_work.h"

namespace orvek {

// Result of one pickup step.
struct PickupResult {
  std::uint32_t state = 0;    // 1 ask, 2 taken or to be taken, 3 finished, 4 no room but usable now
  std::uint32_t message = 0;  // system message to show, 0 none
  std::uint8_t taken = 0;     // the bag changed: the selection and the weapon are read again
  std::uint8_t used = 0;      // the pickup ended
  std::uint32_t condition = 0;
};

// Result of using an item of a bag cell.
struct UseResult {
  std::uint8_t used = 0;
  std::uint32_t message = 0;  // system message to show, 0 none
  std::uint32_t handled = 0;
  std::uint32_t effect = 0;
  std::uint32_t condition = 0;
};

class ItemOperations {
 public:
  virtual ~ItemOperations() = default;

  // One step of the pickup dialogue of item (state 0..5, selection the
  // answer + 100 or -1, blocked: the dialogue may not speak now). cb_flg is
  // the room item's flag word, whose bits the step sets and clears.
  virtual PickupResult item_pickup(ItemWork& game, std::uint32_t item, std::uint32_t& cb_flg, std::uint32_t value0,
                                   std::uint32_t value1, std::uint32_t state, std::int32_t selection, bool blocked) = 0;
  // Uses the item of bag cell 1..11, at a floor trigger's four parameters or none.
  virtual UseResult ItemUse(ItemWork& game, std::uint32_t cell, const std::array<std::uint32_t, 4>* area,
                            std::uint32_t cb_flg, std::uint32_t value0, std::uint32_t value1) = 0;
  // Whether the item rules let the player use item (1..155) at all.
  virtual bool item_usable(const ItemWork& game, std::uint32_t item) = 0;
  // File index of a file item lying in room (value0, value1); -1 for none.
  virtual std::int32_t file_for_room_item(std::uint32_t item, std::uint32_t value0, std::uint32_t value1) = 0;

  // The scripted item operations on the current bank.
  virtual void item_remove(ItemWork& game, std::uint32_t item) = 0;
  virtual void item_select(ItemWork& game, std::uint32_t item) = 0;
  virtual void item_set_count(ItemWork& game, std::uint32_t item, std::uint32_t count) = 0;
  virtual void item_change_code(ItemWork& game, std::uint32_t from, std::uint32_t to) = 0;
  virtual void item_script_gift(ItemWork& game, std::uint32_t a, std::uint32_t b, std::uint32_t c) = 0;
  virtual void item_script_add(ItemWork& game, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) = 0;
  virtual void item_move_to_box(ItemWork& game, std::uint32_t a, std::uint32_t b) = 0;
  // Fills a player's bank from the extra-game item sets.
  virtual void ExtraGameItemInit(ItemWork& game, std::uint32_t player, std::uint32_t index, bool flag) = 0;

  // The item box: exchanges the item of bag cell `cell` with item word
  // `entry` (box_base + index) of the box area box_base (64, 192 or 224) in
  // the room (stage, room); cursor is the status screen's cell cursor (may be
  // moved), slot the item box's cursor slot. Returns the system message of a
  // refused exchange, 0 when none.
  virtual std::int32_t item_box_exchange_entry(ItemWork& game, std::int32_t cell, std::int32_t entry,
                                               std::int32_t box_base, std::int32_t stage, std::int32_t room,
                                               std::int32_t& cursor, std::int32_t slot) = 0;
  // The flag word of item 0..155 in the item attribute table.
  virtual std::uint32_t item_attributes(std::uint32_t item) = 0;
};

// What the runtime binds until the item rules exist: no item changes hands,
// a pickup ends at once, a use is refused, no file item is found, no box
// exchange happens (and no note is shown), every item has attributes 0.
class NeutralItemOperations final : public ItemOperations {
 public:
  PickupResult item_pickup(ItemWork&, std::uint32_t, std::uint32_t&, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::int32_t, bool) override;
  UseResult ItemUse(ItemWork&, std::uint32_t, const std::array<std::uint32_t, 4>*, std::uint32_t, std::uint32_t,
                    std::uint32_t) override;
  bool item_usable(const ItemWork&, std::uint32_t) override;
  std::int32_t file_for_room_item(std::uint32_t, std::uint32_t, std::uint32_t) override;
  void item_remove(ItemWork&, std::uint32_t) override;
  void item_select(ItemWork&, std::uint32_t) override;
  void item_set_count(ItemWork&, std::uint32_t, std::uint32_t) override;
  void item_change_code(ItemWork&, std::uint32_t, std::uint32_t) override;
  void item_script_gift(ItemWork&, std::uint32_t, std::uint32_t, std::uint32_t) override;
  void item_script_add(ItemWork&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override;
  void item_move_to_box(ItemWork&, std::uint32_t, std::uint32_t) override;
  void ExtraGameItemInit(ItemWork&, std::uint32_t, std::uint32_t, bool) override;
  std::int32_t item_box_exchange_entry(ItemWork&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                       std::int32_t, std::int32_t&, std::int32_t) override;
  std::uint32_t item_attributes(std::uint32_t) override;

  // Names of the operations asked for so far, in name order.
  const std::set<std::string, std::less<>>& not_built() const { return asked_.names(); }
  // "<operation>: not built yet", one line each.
  void report_not_built(std::ostream& out) const { asked_.report(out); }

 private:
  void asked(std::string_view operation) { asked_.note(operation); }
  NotBuiltSet asked_;
};

// The item rules over the game record.
class ItemRules final : public ItemOperations {
 public:
  // value0 and value1 are the room's stage and room.
  PickupResult item_pickup(ItemWork& game, std::uint32_t item, std::uint32_t& cb_flg, std::uint32_t value0,
                           std::uint32_t value1, std::uint32_t state, std::int32_t selection, bool blocked) override;
  UseResult ItemUse(ItemWork& game, std::uint32_t cell, const std::array<std::uint32_t, 4>* area,
                    std::uint32_t cb_flg, std::uint32_t value0, std::uint32_t value1) override;
  // Every item 1..155 may be tried; ItemUse refuses with its own messages.
  bool item_usable(const ItemWork& game, std::uint32_t item) override;
  std::int32_t file_for_room_item(std::uint32_t item, std::uint32_t value0, std::uint32_t value1) override;
  void item_remove(ItemWork& game, std::uint32_t item) override;
  void item_select(ItemWork& game, std::uint32_t item) override;
  void item_set_count(ItemWork& game, std::uint32_t item, std::uint32_t count) override;
  void item_change_code(ItemWork& game, std::uint32_t from, std::uint32_t to) override;
  // owner, id, mode
  void item_script_gift(ItemWork& game, std::uint32_t a, std::uint32_t b, std::uint32_t c) override;
  // bank, id, count, keep_selection
  void item_script_add(ItemWork& game, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) override;
  // id, storage entry
  void item_move_to_box(ItemWork& game, std::uint32_t a, std::uint32_t b) override;
  // player, use set 4, with item 11
  void ExtraGameItemInit(ItemWork& game, std::uint32_t player, std::uint32_t index, bool flag) override;
  std::int32_t item_box_exchange_entry(ItemWork& game, std::int32_t cell, std::int32_t entry, std::int32_t box_base,
                                       std::int32_t stage, std::int32_t room, std::int32_t& cursor,
                                       std::int32_t slot) override;
  std::uint32_t item_attributes(std::uint32_t item) override;

  // Nothing of the item rules is a stand-in any more: always empty.
  const std::set<std::string, std::less<>>& not_built() const { return none_; }

 private:
  std::set<std::string, std::less<>> none_;
};

}  // namespace orvek
