/*
 * Checks the SQ block parser and the lookup of a sequence in its file, first against hand-written
 * results and then against a second reader. Fixture writers build the bytes, the parser turns them
 * into events or throws, and the helpers compare the event fields or the error text. The block
 * tests pass bytes straight to the parser, while the file tests go through the sequence table,
 * which also decides where a block ends. The last test writes random files to a temporary
 * directory, has one python process print its reading of them, and compares that text with the
 * same lines built here.
 */
#include "sound/sq_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/run_program.h"
#include "fixtures/sq_bytes.h"

namespace {

using fixtures::Bytes;
using fixtures::SqStream;
using orvek::SqEvent;

// One expected event without its payload; tests that care about meta bytes check `data`
// separately. For a meta event data1 is the type and data2 is 0.
struct SqExpected {
  std::uint64_t delta;
  std::uint8_t status, data1, data2;
};

// The bounds are a begin and an end position, not a length, so the whole block is 0 to its size.
std::vector<SqEvent> sq_parse_whole(const Bytes& block) { return orvek::parse_sq_block(block, 0, block.size()); }

// The size is asserted first so that the loop can index both lists. A failed ASSERT leaves only
// this function; the calling test carries on.
void sq_expect_events(const std::vector<SqEvent>& got, const std::vector<SqExpected>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].delta, want[i].delta) << "event " << i;
    EXPECT_EQ(got[i].status, want[i].status) << "event " << i;
    EXPECT_EQ(got[i].data1, want[i].data1) << "event " << i;
    EXPECT_EQ(got[i].data2, want[i].data2) << "event " << i;
  }
}

// Returns the exception text, so that one string comparison covers both a wrong message and a
// missing throw. Exceptions not derived from std::runtime_error pass through and fail the test.
std::string sq_error_of(const std::function<void()>& run) {
  try {
    run();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "no error";
}

TEST(SqBlock, EventStreamsWithRunningStatusLeftOutDeltasAndMeta) {
  // E = 6: no dictionary fields, the events start at byte 6.
  SqStream s;
  s.note_on(0, 0, 60, 100).raw({0x0A, 62, 90})  // running status note on after delta 10
      .note_off(5, 0, 60).raw({0x00, 0x91, 0x3C, 0xE4})  // note off is key only; velocity with bit 7...
      .raw({0xB1, 0x07, 0x40})                   // ... so this controller has no delta
      .raw({0x83, 0x00, 0xFF, 0x01, 0x02, 'h', 'i'})  // delta 384, a text meta
      .tempo(0, 250000).end(2);
  s.raw({0x00, 0x90, 1, 1});  // after the end: never read
  const std::vector<SqEvent> events = sq_parse_whole(fixtures::sq_block(s.bytes));
  // The delta 384 is 0x83 0x00, that is 3 * 128 + 0. The note on 0x3C 0xE4 comes out with velocity
  // 0xE4 & 0x7F = 100, and its bit 7 makes the next byte a status, so the controller gets delta 0.
  sq_expect_events(events, {{0, 0x90, 60, 100},
                            {10, 0x90, 62, 90},
                            {5, 0x80, 60, 0},
                            {0, 0x91, 60, 100},
                            {0, 0xB1, 7, 64},
                            {384, 0xFF, 1, 0},
                            {0, 0xFF, 0x51, 0},
                            {2, 0xFF, 0x2F, 0}});
  EXPECT_EQ(events[5].data, (std::vector<std::uint8_t>{'h', 'i'}));
  // 250000 is 0x03D090, stored with the high byte first.
  EXPECT_EQ(events[6].data, (std::vector<std::uint8_t>{0x03, 0xD0, 0x90}));
  // A stream that stops between events has no end event; an empty one has none at all.
  EXPECT_EQ(sq_parse_whole(fixtures::sq_block(SqStream().program(3, 2, 7).bytes)).size(), 1u);
  EXPECT_TRUE(sq_parse_whole(fixtures::sq_block({})).empty());
  // Parsing inside a larger file reads only the block's bytes.
  Bytes file(5, 0xEE);
  const Bytes block = fixtures::sq_block(SqStream().note_on(1, 0, 1, 1).bytes);
  file.insert(file.end(), block.begin(), block.end());
  // These four bytes would themselves read as a note on, so running past the end bound would show
  // as a second event.
  file.insert(file.end(), {0x00, 0x90, 2, 2});
  EXPECT_EQ(orvek::parse_sq_block(file, 5, 5 + block.size()).size(), 1u);
}

TEST(SqBlock, DictionaryReferencesAreTakenOrDroppedByTheirLimit) {
  // Limit 2, entry (0x90, 0x40) at offset 10: 0xA3 0x05 gives j = 6 > 2 and
  // is dropped (its delta joins the next event's); 0xA0 0x03 gives j = 0.
  const Bytes dictionary = {0x90, 0x40, 0xB0, 0x07};
  SqStream s;
  // The dropped reference's delta 4 and the taken one's 3 make the 7 expected below. j grows by
  // two a channel, the size of one dictionary entry. The entry supplies status and key, and g
  // supplies the velocity: 3 gives 31 = 3 * 8 + 7, and 7 gives 63 = 7 * 8 + 7.
  s.raw({0x04, 0xA3, 0x05}).raw({0x03, 0xA0, 0x03}).raw({0x01, 0xA0, 0x92}).raw({0x20});
  const std::vector<SqEvent> events = sq_parse_whole(fixtures::sq_block(s.bytes, 96, dictionary, 2));
  // The third reference, g = 0x92 (j = 0x90 * 2 > 2), is dropped and sets the
  // suppression, so 0x20 is running-status data of 0xA0 (dropped too).
  sq_expect_events(events, {{7, 0x90, 0x40, 31}});
  // With a flag other than 1 the 0xAn events read two data bytes.
  Bytes plain = fixtures::sq_block(SqStream().raw({0x00, 0xA0, 0x03, 0x05}).bytes, 96, dictionary, 2);
  // Byte 6 holds the flag. The dictionary and its limit stay in the block, so the flag alone
  // changes how 0xA0 is read.
  plain[6] = 0;
  sq_expect_events(sq_parse_whole(plain), {{0, 0xA0, 3, 5}});
  // Entry 1 (limit 2 covers bytes 0..3): channel 1 with g = 0x07 gives j = 2.
  sq_expect_events(sq_parse_whole(fixtures::sq_block(SqStream().raw({0x00, 0xA1, 0x07}).bytes, 96, dictionary, 2)),
                   {{0, 0xB0, 0x07, 63}});
}

TEST(SqBlock, EachErrorHasItsText) {
  const Bytes good = fixtures::sq_block(SqStream().note_on(0, 0, 1, 1).bytes);
  struct Case {
    const char* name;
    Bytes block;
    const char* text;
  };
  // Takes the block by value, so each case damages its own copy and `good` stays intact for the
  // bounds checks at the end.
  auto patched = [](Bytes b, std::size_t at, std::uint8_t v) {
    b[at] = v;
    return b;
  };
  const Bytes dict = {0x90, 0x40};
  // Each block should break one rule, since the first check that fails decides the text. The two
  // dictionary cases show this: limit 40 runs past the whole block, while limit 4 claims bytes
  // 0..5 of a two-byte dictionary, which reaches into the seven event bytes but not beyond them,
  // and so gets the overlap text.
  const std::vector<Case> cases = {
      {"five bytes", {6, 0, 0, 0, 0x80}, "Sony SQ: truncated block"},
      {"E 12 in 8 bytes", {12, 0, 0, 0, 0x80, 1, 0, 0}, "Sony SQ: truncated block"},
      {"E 5", patched(good, 0, 5), "Sony SQ: invalid event offset"},
      {"E past the block", patched(good, 0, 40), "Sony SQ: invalid event offset"},
      {"ppqn 0", fixtures::sq_block({}, 0), "Sony SQ: zero PPQN"},
      {"dictionary past block", patched(fixtures::sq_block({}, 96, dict), 8, 40), "Sony SQ: truncated block"},
      {"dictionary past E", fixtures::sq_block({0, 0, 0, 0x80, 1, 0, 0}, 96, Bytes{0, 0}, 4),
       "Sony SQ: dictionary overlaps events"},
      {"delta cut", fixtures::sq_block({0x81}), "Sony SQ: truncated block"},
      {"data cut", fixtures::sq_block({0x00, 0x90, 0x3C}), "Sony SQ: truncated block"},
      {"five-byte delta", fixtures::sq_block({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 1, 1}), "Sony SQ: oversized VLQ"},
      {"data first", fixtures::sq_block({0x00, 0x3C, 0x40}), "Sony SQ: missing running status"},
      {"sysex F0", fixtures::sq_block({0x00, 0xF0, 0x00}), "Sony SQ: SysEx unsupported (uninspected semantics)"},
      {"sysex F7", fixtures::sq_block({0x00, 0xF7, 0x00}), "Sony SQ: SysEx unsupported (uninspected semantics)"},
      {"F8", fixtures::sq_block({0x00, 0xF8}), "Sony SQ: unsupported system status"},
      {"meta type 0x81", fixtures::sq_block({0x00, 0xFF, 0x81, 0x00}), "Sony SQ: invalid meta type"},
      {"tempo of 2", fixtures::sq_block({0x00, 0xFF, 0x51, 0x02, 1, 1}), "Sony SQ: invalid tempo/end meta length"},
      {"end of 1", fixtures::sq_block({0x00, 0xFF, 0x2F, 0x01, 0}), "Sony SQ: invalid tempo/end meta length"},
      {"tempo 0", fixtures::sq_block({0x00, 0xFF, 0x51, 0x03, 0, 0, 0}), "Sony SQ: zero tempo"},
      {"meta cut", fixtures::sq_block({0x00, 0xFF, 0x01, 0x05, 1}), "Sony SQ: truncated block"},
      {"dictionary status", fixtures::sq_block({0x00, 0xA0, 0x00}, 96, Bytes{0x30, 0x40}, 1),
       "Sony SQ: invalid dictionary status"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sq_error_of([&] { sq_parse_whole(c.block); }), c.text) << c.name;
  // A begin after the end, then an end one byte past the buffer.
  EXPECT_EQ(sq_error_of([&] { orvek::parse_sq_block(good, 4, 3); }), "Sony SQ: invalid block bounds");
  EXPECT_EQ(sq_error_of([&] { orvek::parse_sq_block(good, 0, good.size() + 1); }), "Sony SQ: invalid block bounds");
}

TEST(SqBlock, VariableLengthNumbers) {
  struct Case {
    Bytes bytes;
    std::uint64_t value;
    std::size_t used;
  };
  // `used` checks that the cursor stops right after the number: 0x7F has no continuation bit, so
  // the 0x01 behind it stays unread. Four bytes carry 28 bits, so 0x0FFFFFFF is the largest value.
  for (const Case& c : std::vector<Case>{{{0x00}, 0, 1},
                                         {{0x7F, 0x01}, 127, 1},
                                         {{0x81, 0x00}, 128, 2},
                                         {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF, 4}}) {
    orvek::SqCursor cursor{c.bytes, 0, c.bytes.size()};
    EXPECT_EQ(orvek::read_sq_vlq(cursor), c.value);
    EXPECT_EQ(cursor.position, c.used);
  }
  // These groups add up to 0, so it is the length that is refused, not the value.
  Bytes five = {0x80, 0x80, 0x80, 0x80, 0x00};
  orvek::SqCursor cursor{five, 0, five.size()};
  EXPECT_EQ(sq_error_of([&] { orvek::read_sq_vlq(cursor); }), "Sony SQ: oversized VLQ");
}

TEST(SqFile, LocatingASequenceByItsTable) {
  const Bytes first = fixtures::sq_block(SqStream().note_on(0, 0, 10, 1).bytes, 96);
  const Bytes last = fixtures::sq_block(SqStream().note_on(0, 0, 20, 1).note_on(0, 0, 21, 1).bytes, 120);
  // The gap in the middle means that the end of block 0 has to come from entry 2. The different
  // PPQN values and event counts show which block was read.
  const Bytes file = fixtures::sq_file({first, std::nullopt, last});
  // The first block ends where the next listed one starts; the last runs to
  // the end of the file.
  const orvek::SqSequence zero = orvek::locate_sq_sequence(file, 0);
  EXPECT_EQ(zero.ppqn, 96u);
  ASSERT_EQ(zero.events.size(), 1u);
  const orvek::SqSequence two = orvek::locate_sq_sequence(file, 2);
  EXPECT_EQ(two.ppqn, 120u);
  EXPECT_EQ(two.events.size(), 2u);
  EXPECT_EQ(sq_error_of([&] { orvek::locate_sq_sequence(file, 1); }), "empty sequence");
  EXPECT_EQ(sq_error_of([&] { orvek::locate_sq_sequence(file, 3); }), "sequence outside table");

  struct Case {
    const char* name;
    Bytes file;
    const char* text;
  };
  // Writes a little-endian 32-bit value into a copy. The cases use it on the Midi chunk offset at
  // 36, the table size field at 64 + 12 and the first table entry at 64 + 16.
  auto patched32 = [](Bytes b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  // One byte less than the 64 at which the Midi chunk starts in these files; the Sequ check
  // already refuses it.
  Bytes short_file(file.begin(), file.begin() + 63);
  Bytes bad_tag = file;
  bad_tag[16] = 'X';
  Bytes bad_midi = file;
  bad_midi[64] = 'X';
  const std::vector<Case> cases = {
      {"63 bytes", short_file, "no Sequ chunk"},
      {"Sequ tag", bad_tag, "no Sequ chunk"},
      {"Midi tag", bad_midi, "no Midi chunk"},
      {"Midi past the end", patched32(file, 36, static_cast<std::uint32_t>(file.size() - 8)), "no Midi chunk"},
      {"table past the end", patched32(file, 64 + 12, 0x00FFFFFF), "SQ truncated"},
      {"block past the end", patched32(file, 64 + 16, 0x7FFFFFF0), "Sony SQ: invalid block bounds"},
  };
  for (const Case& c : cases) EXPECT_EQ(sq_error_of([&] { orvek::locate_sq_sequence(c.file, 0); }), c.text) << c.name;
  // An entry that points past the file does not end the block before it.
  Bytes two_entries = fixtures::sq_file({first, last});
  // Entry 0 now holds a larger offset than entry 1, which makes it the next listed start by
  // offset. Taking it as the end would give invalid block bounds; sequence 1 must run to the end
  // of the file instead.
  EXPECT_EQ(orvek::locate_sq_sequence(patched32(two_entries, 64 + 16, 0x7FFFFFF0), 1).events.size(), 2u);
}

// Random streams from the fixture writer, some of them damaged, judged by
// the python reader typed from the tables: the same events or the same error.
TEST(SqFile, AgreesWithAnIndependentReader) {
  // The fixed seed makes a build produce the same files on each run. Adding or removing a pick
  // shifts all later ones, and with them the error count tested at the end.
  std::mt19937 rng(81);
  // Gives 0 to n - 1. n must not be 0, hence the empty checks before picking a position in a
  // block.
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
  fixtures::TempDir dir;
  std::vector<Bytes> files;
  for (int n = 0; n < 300; ++n) {
    SqStream s;
    const std::uint32_t count = pick(40);
    for (std::uint32_t k = 0; k < count; ++k) {
      // A quarter of the deltas range up to 2^21 - 1, which takes three bytes; the others stay
      // below 200 and take one or two.
      const std::uint32_t delta = pick(4) == 0 ? pick(1u << 21) : pick(200);
      const auto ch = static_cast<std::uint8_t>(pick(16));
      // Some choices can fail by design. Case 5 writes data without a status, which is an error
      // when nothing came before it, and case 7 can draw type 0x2F, whose length must not be 1.
      // The tempo in case 4 is at least 1 and fits its three bytes.
      switch (pick(9)) {
        case 0: s.note_on(delta, ch, static_cast<std::uint8_t>(pick(256)), static_cast<std::uint8_t>(pick(256))); break;
        case 1: s.note_off(delta, ch, static_cast<std::uint8_t>(pick(256))); break;
        case 2: s.controller(delta, ch, static_cast<std::uint8_t>(pick(128)), static_cast<std::uint8_t>(pick(256))); break;
        case 3: s.program(delta, ch, static_cast<std::uint8_t>(pick(128))); break;
        case 4: s.tempo(delta, 1 + pick(0xFFFFFF)); break;
        case 5: s.delta(delta).raw({static_cast<std::uint8_t>(pick(128)), static_cast<std::uint8_t>(pick(256))}); break;
        case 6: s.delta(delta).raw({static_cast<std::uint8_t>(0xA0 | ch), static_cast<std::uint8_t>(pick(256))}); break;
        case 7: s.delta(delta).raw({0xFF, static_cast<std::uint8_t>(pick(0x30)), 0x01, 0x55}); break;
        default: s.delta(delta).raw({static_cast<std::uint8_t>(0xD0 | ch), static_cast<std::uint8_t>(pick(128))}); break;
      }
    }
    if (pick(3) == 0) s.end(pick(10));
    Bytes dictionary;
    // Half of the files get a dictionary of 1 to 20 entries, two bytes each, with a status from
    // 0x80 to 0xEF.
    for (std::uint32_t k = pick(2) ? 2 + 2 * pick(20) : 0; k > 0; k -= 2)
      dictionary.insert(dictionary.end(), {static_cast<std::uint8_t>(0x80 + pick(0x70)), static_cast<std::uint8_t>(pick(256))});
    // A limit L covers L + 2 bytes, so it fits up to the dictionary size minus 2. The pick goes up
    // to size + 3: with 4 bytes, limits 0..2 fit and 3..7 reach too far.
    Bytes block = dictionary.empty() ? fixtures::sq_block(s.bytes, static_cast<std::uint16_t>(1 + pick(960)))
                                     : fixtures::sq_block(s.bytes, 480, dictionary,
                                                          static_cast<std::uint16_t>(pick(dictionary.size() + 4)));
    // One file in four gets a random byte overwritten, and one in six is then cut to a shorter
    // length, possibly 0.
    if (pick(4) == 0 && !block.empty()) block[pick(static_cast<std::uint32_t>(block.size()))] = static_cast<std::uint8_t>(pick(256));
    if (pick(6) == 0 && !block.empty()) block.resize(pick(static_cast<std::uint32_t>(block.size())));
    // The second block gives the first one an end other than the end of the file. It holds a valid
    // end event, so reading on into it would change the result.
    files.push_back(fixtures::sq_file({block, fixtures::sq_block({0x00, 0xFF, 0x2F, 0x00})}));
  }
  for (std::size_t n = 0; n < files.size(); ++n) {
    const std::filesystem::path path = dir / ("sq" + std::to_string(n) + ".bin");
    fixtures::write_file(path, files[n]);
  }
  // One python process reads them all.
  std::vector<std::string> args = {std::string(ORVEK_SOURCE_DIR) + "/tests/sound/sq_reader.py", "0"};
  for (std::size_t n = 0; n < files.size(); ++n) args.push_back((dir / ("sq" + std::to_string(n) + ".bin")).string());
  const fixtures::ProgramResult judged = fixtures::run_program("/usr/bin/python3", args);
  // The reader has to exit with 0 even though some files are damaged: it reports those as an error
  // line in its output.
  ASSERT_EQ(judged.status, 0) << judged.err;
  std::map<std::string, std::string> expected;
  {
    std::istringstream in(judged.out);
    std::string line, current;
    while (std::getline(in, line)) {
      // A "== path" line opens the section of one file. Only the file name becomes the key, so the
      // temporary directory does not matter.
      if (line.rfind("== ", 0) == 0)
        current = std::filesystem::path(line.substr(3)).filename().string();
      else
        expected[current] += line + "\n";
    }
  }
  std::size_t errors = 0;
  for (std::size_t n = 0; n < files.size(); ++n) {
    std::ostringstream mine;
    try {
      // The range is a member of the returned temporary, which keeps the whole sequence alive
      // during the loop. The call returns the full list or throws before any line is written.
      for (const SqEvent& e : orvek::locate_sq_sequence(files[n], 0).events) {
        // The casts print numbers, as a std::uint8_t would go out as a character. The space after
        // data2 stays when there is no payload, and the reader's lines must match it exactly.
        mine << e.delta << ' ' << int(e.status) << ' ' << int(e.data1) << ' ' << int(e.data2) << ' ';
        for (std::uint8_t b : e.data) mine << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 15];
        mine << '\n';
      }
    } catch (const std::runtime_error& error) {
      mine.str("");
      mine << "error " << error.what() << '\n';
      ++errors;
    }
    const std::string name = "sq" + std::to_string(n) + ".bin";
    // A sequence without events gives an empty text. A name missing from the map also reads as
    // empty, so the two compare equal.
    EXPECT_EQ(mine.str(), expected[name]) << name;
  }
  // Both kinds of outcome were exercised.
  EXPECT_GT(errors, 20u);
  // With 300 files the error count must lie between 21 and 279.
  EXPECT_LT(errors, files.size() - 20);
}

}  // namespace
