/*
 * Turns one table of opcode rows into a 256-entry array at compile time, so finding an opcode's
 * kind and fixed length at run time is a single index. Two static assertions stop the build when
 * the rows leave an assigned opcode out, fill a gap or list an opcode twice. Opcodes whose size
 * varies carry length 0 there. For the Controll ones, controll_length works out the size from the
 * sub-command, and the two controll_reads functions tell which further byte that takes.
 */
#include "events/event_opcodes.h"

#include <array>
#include <initializer_list>

namespace orvek {

namespace {

struct Row {
  EventOpKind kind;
  std::uint8_t length;
  std::initializer_list<std::uint8_t> opcodes;
};

constexpr EventOpKind I = EventOpKind::Interpreter;
constexpr EventOpKind W = EventOpKind::World;
constexpr EventOpKind Y = EventOpKind::WorldYield;

// Row order carries no meaning, since each opcode is placed by its own value. Length counts the
// opcode byte too, and 0 marks a size that is not fixed.
constexpr Row kRows[] = {
      // Flow control.
      {I, 1, {0x00, 0xF3, 0xF4, 0xF9, 0xFD, 0xFE}},
      {I, 2, {0x01, 0x02, 0x03, 0x0F, 0xBC, 0xFB, 0xFC, 0xFF}},
      {I, 4, {0x14, 0xF8, 0xFA}},
      // Conditions and turning.
      {I, 2, {0x10, 0x11, 0x26, 0x81, 0x8A}},
      {I, 4, {0x06, 0x4D}},
      {I, 6, {0x04, 0x07, 0x1B, 0x1E, 0x21, 0x38, 0x5D, 0x60, 0x62, 0x9B, 0xAC, 0xB1, 0xBE}},
      {I, 14, {0x72}},
      // Interpreter state and items.
      {I, 2, {0x12, 0x27, 0x28, 0x2E, 0x31, 0x37, 0x3A, 0x57, 0x5C, 0x61, 0x63, 0x6A, 0x83, 0x89, 0x8D, 0xA1, 0xAE,
              0xB7, 0xB8, 0xC1, 0xCB, 0xCF, 0xD3}},
      {I, 4, {0x08, 0x09, 0x0B, 0x0D, 0x1F, 0x22, 0x99, 0xAF, 0xB2, 0xB4, 0xBF, 0xC7, 0xC9}},
      {I, 6, {0x05, 0x0E, 0x23, 0x8C, 0xA0, 0xC2}},
      {I, 8, {0x33, 0x46, 0xB3}},
      {I, 10, {0x25, 0x47}},
      // Mixed: an interpreter step, then a world command.
      {I, 2, {0xC6}},
      {I, 4, {0x0C, 0x13, 0x2A}},
      {I, 10, {0x7C}},
      {I, 0, {0x66}},
      // World commands.
      {W, 2, {0x16, 0x18, 0x1A, 0x29, 0x2B, 0x2D, 0x41, 0x45, 0x50, 0x5B, 0x5F, 0x6B, 0x70, 0x71, 0x7A,
              0x87, 0x90, 0x92, 0x93, 0x96, 0x9C, 0x9E, 0x9F, 0xB6, 0xBD, 0xC5, 0xCA, 0xCD, 0xCE}},
      {Y, 2, {0x55, 0xA9, 0xBB}},
      {W, 4, {0x0A, 0x15, 0x1D, 0x20, 0x24, 0x2C, 0x2F, 0x30, 0x35, 0x39, 0x3C, 0x3D, 0x3E, 0x3F, 0x42,
              0x43, 0x4B, 0x5A, 0x5E, 0x65, 0x75, 0x76, 0x7D, 0x7E, 0x80, 0x82, 0x8E, 0x8F, 0x91, 0x94,
              0x95, 0x9A, 0x9D, 0xA2, 0xA4, 0xA5, 0xA6, 0xA7, 0xAD, 0xB5, 0xC3, 0xCC, 0xD0, 0xD4}},
      {Y, 4, {0x74, 0x85}},
      {W, 6, {0x1C, 0x36, 0x3B, 0x44, 0x48, 0x4C, 0x4F, 0x56, 0x68, 0x77, 0x79, 0x7F, 0xAB}},
      {W, 8, {0x17, 0x19, 0x40, 0x4A, 0x6C, 0x84, 0x97, 0xC4, 0xC8}},
      {W, 10, {0x49, 0x7B, 0x88, 0xA8, 0xAA, 0xB9, 0xD1, 0xD2}},
      {W, 12, {0x32, 0x34, 0x51, 0x52, 0x53, 0x54, 0x59, 0x6F, 0x8B, 0x98, 0xA3}},
      {W, 14, {0x4E, 0x58, 0x78}},
      {W, 16, {0x86, 0xBA}},
      {W, 22, {0x6D, 0x6E, 0x73, 0xB0}},
      {W, 28, {0xC0}},
      {EventOpKind::Controll, 0, {0x64, 0x67, 0x69}},
};

constexpr std::array<EventOpShape, 256> build_shapes() {
  std::array<EventOpShape, 256> shapes{};
  // Opcodes without a row keep the default shape, Unassigned with length 0. A repeated opcode
  // would silently take the later row, which is why the entries are also counted.
  for (const Row& row : kRows)
    for (std::uint8_t op : row.opcodes) shapes[op] = {row.kind, row.length};
  return shapes;
}

constexpr std::size_t row_entries() {
  std::size_t n = 0;
  for (const Row& row : kRows) n += row.opcodes.size();
  return n;
}

constexpr std::array<EventOpShape, 256> kShapes = build_shapes();

// The first range holds 30 opcodes and the second 3, which gives the 33 subtracted in the
// assertion on row_entries.
constexpr bool unassigned(std::uint32_t op) { return (op >= 0xD5 && op <= 0xF2) || (op >= 0xF5 && op <= 0xF7); }

// Every opcode has exactly its row: the assigned ones a kind other than
// Unassigned, the 33 gaps of the table none.
constexpr bool table_complete() {
  for (std::uint32_t op = 0; op < 256; ++op) {
    const bool gap = kShapes[op].kind == EventOpKind::Unassigned;
    if (gap != unassigned(op)) return false;
  }
  return true;
}
static_assert(table_complete(), "every event opcode needs its row");
// Completeness alone misses duplicates. With 223 assigned opcodes all present, 223 entries leave
// no room for a repeat; one repeat would make 224.
static_assert(row_entries() == 256 - 33, "an event opcode has two rows");

}  // namespace

// The mask keeps the index inside the table, so 0x164 gets the shape of 0x64.
EventOpShape event_op_shape(std::uint32_t opcode) { return kShapes[opcode & 0xFF]; }

// Must name the same sub-commands as the b2 cases in controll_length, just as controll_reads_b3
// must match its b3 cases.
bool controll_reads_b2(std::uint32_t opcode, std::uint32_t b1) { return opcode == 0x69 && (b1 == 10 || b1 == 22); }

bool controll_reads_b3(std::uint32_t opcode, std::uint32_t b1) {
  return opcode == 0x69 && (b1 == 24 || b1 == 25 || b1 == 34 || b1 == 35);
}

std::uint32_t controll_length(std::uint32_t opcode, std::uint32_t b1, std::uint32_t b2, std::uint32_t b3) {
  if (opcode == 0x64) {  // Player_controll
    switch (b1) {
      case 0: case 52: case 128: case 130: case 139: case 142: return 2;
      case 131: case 137: case 150: return 4;
      case 12: case 13: return 6;
      case 7: return 8;
      case 129: return 12;
      default: return 0;
    }
  }
  if (opcode == 0x67) {  // Sub_controll
    switch (b1) {
      case 0: case 128: case 139: case 144: return 2;
      case 148: case 149: return 4;
      case 143: return 6;
      case 146: case 147: return 8;
      default: return 0;
    }
  }
  // Reached for every opcode other than 0x64 and 0x67, without a test for 0x69.
  switch (b1) {  // Common_controll
    case 0: case 36: case 47: return 2;
    case 2: case 3: case 4: case 17: case 18: case 19:
    case 28: case 29: case 30: case 31: case 32: case 33: return 3;
    case 14: case 21: case 23: case 40: case 41: case 42: case 46: case 48: case 49: case 50: case 52: case 53:
      return 4;
    case 43: case 44: case 45: return 5;
    case 5: case 6: case 9: case 11: case 12: case 13: case 15: case 16: case 51: case 132: case 141: return 6;
    // With b2 = 3 the length is 2, bytes 0 and 1, so the byte that decided it lies beyond the
    // instruction.
    case 10: case 22: return b2 <= 2 ? 6 : 2;
    case 26: case 38: return 10;
    case 24: return b3 <= 3 ? 8 : 3;
    case 25: return b3 <= 1 ? 8 : 3;
    case 34: return b3 <= 3 ? 10 : 3;
    // b3 = 0 gives 8, 1 gives 9 and anything higher the short form of 3.
    case 35: return b3 == 0 ? 8 : b3 == 1 ? 9 : 3;
    case 7: case 8: case 27: case 140: return 8;
    default: return 0;
  }
}

}  // namespace orvek
