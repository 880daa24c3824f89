// Writes seed inputs for the data fuzzers, built by the fixture writers, one
// directory per target: afs/, expand/, tga/, bundle/, weapon/, facial/,
// face/, player/, motion/ and title/ (each input in the form its target reads,
// selector bytes first).
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "fixtures/afs.h"
#include "fixtures/bytes.h"
#include "fixtures/expand_encoder.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/sample_geometry.h"
#include "fixtures/sample_players.h"
#include "fixtures/sample_title.h"
#include "fixtures/tga.h"
#include "fixtures/tim2.h"
#include "fixtures/weapon_member.h"

int main(int argc, char** argv) {
  using namespace fixtures;
  if (argc != 2) {
    std::cerr << "usage: data-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    // Joins prefix and bytes into one file, so the selector bytes a target reads first stand
    // directly before its data. The name is the file name and has to be unique within its target.
    auto seed = [&](const char* target, const std::string& name, const Bytes& prefix, const Bytes& bytes) {
      ByteWriter w;
      w.raw(prefix).raw(bytes);
      write_file(dir / target / name, w.bytes());
    };

    // Braces list the byte values while parentheses give count and value: the members are 3 bytes,
    // none, and 40 bytes of 7.
    seed("afs", "three", {}, afs_archive({Bytes{1, 2, 3}, Bytes{}, Bytes(40, 7)}));
    seed("afs", "spaced", {}, afs_archive({Bytes(5, 1), Bytes(9, 2)}, AfsLayout{0x20, 2048}));
    seed("afs", "table", {}, afs_table(3, {{32, 4}, {0, 0}, {40, 100}}, 200));

    Bytes plain;
    // A 13-byte ramp that repeats, raised by 3 after every 300 bytes, so the data has both repeats
    // and changes. The largest value is 12 + 9 * 3 = 39, which fits a byte.
    for (int i = 0; i < 3000; ++i) plain.push_back(static_cast<std::uint8_t>(i % 13 + (i / 300) * 3));
    seed("expand", "plain", {22}, expand_compress(plain));
    seed("expand", "limited", {10}, expand_compress(plain));
    seed("expand", "room", {23}, expand_compress(sample_room_textures(2)));

    TgaHeader rgb;
    rgb.width = 3;
    rgb.height = 2;
    rgb.depth = 24;
    // 3 x 2 pixels of 3 bytes each need the 18 bytes given.
    seed("tga", "raw24", {}, tga_file(rgb, {}, {}, Bytes(18, 9)));
    seed("tga", "exported", {}, tga_exported(2, 2, {0xFF102030u, 0x80405060u, 0x00708090u, 0xFFA0B0C0u}));
    TgaHeader rle = rgb;
    rle.image_type = 10;
    rle.depth = 32;
    rle.descriptor = 0x28;
    // 0x82 repeats one 4-byte pixel three times and 0x02 announces three literal pixels (12
    // bytes), together the 6 pixels of the 3 x 2 size copied from rgb.
    seed("tga", "rle32", {}, tga_file(rle, {'i', 'd'}, {}, {0x82, 1, 2, 3, 4, 0x02, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    TgaHeader mapped;
    mapped.map_type = 1;
    mapped.image_type = 9;
    // The map starts at index 2 and holds 3 entries, so only pixel values 2 to 4 have a colour; at
    // 24 bits each the map takes 9 bytes.
    mapped.map_first = 2;
    mapped.map_length = 3;
    mapped.map_entry_bits = 24;
    mapped.depth = 8;
    mapped.width = 4;
    mapped.height = 2;
    // 0x83 repeats index 2 four times and 0x03 brings four literal indices, which fills the 4 x 2
    // picture.
    seed("tga", "mapped_rle", {}, tga_file(mapped, {}, Bytes(9, 0x40), {0x83, 2, 0x03, 3, 4, 2, 3}));
    // Same header and map without run-length packets: one index byte for each of the 8 pixels.
    mapped.image_type = 1;
    seed("tga", "mapped", {}, tga_file(mapped, {}, Bytes(9, 0x40), {2, 3, 4, 2, 3, 4, 2, 3}));

    seed("bundle", "room", {}, sample_room_textures(5));
    seed("bundle", "weapon", {}, weapon_texture_bundle(0x40));
    Tim2Picture banked;
    banked.picture_format = 5;
    banked.image_type = 4;
    banked.width = 4;
    banked.height = 2;
    // Two 4-bit pixels share a byte, so 4 bytes cover the 4 x 2 picture.
    banked.image = {0x10, 0x32, 0x54, 0x76};
    banked.clut = tim2_clut(std::vector<std::uint32_t>(64, tim2_colour(9, 8, 7, 100)));
    ByteWriter banks;
    // The list record goes before the picture it applies to, and the end record closes the bundle.
    banks.raw(stage_pli_record({1 << 8, 2 << 8 | 1})).raw(stage_tim2_record(banked)).raw(stage_bundle_end());
    seed("bundle", "banks", {}, banks.bytes());
    // A plain picture, then a banked one of another size whose list opens
    // with a bank that belongs to the texture before it.
    Tim2Picture plain_picture = banked;
    plain_picture.picture_format = 0;
    plain_picture.width = 8;
    ByteWriter two_pictures;
    Tim2Picture narrow = banked;
    narrow.height = 1;
    two_pictures.raw(stage_tim2_record(plain_picture)).raw(stage_pli_record({1 << 8 | 1, 2 << 8}));
    two_pictures.raw(stage_tim2_record(narrow)).raw(stage_bundle_end());
    seed("bundle", "two_pictures", {}, two_pictures.bytes());

    seed("weapon", "both_hands", {0}, weapon_member(sample_weapon_layout(0)));
    seed("weapon", "right_only", {7}, weapon_member(sample_weapon_layout(1)));
    WeaponMemberLayout aligned = sample_weapon_layout(0);
    // Layout 0 again, as in both_hands, but with the alignment flags set for both hands and the
    // motions.
    aligned.right.align_model = aligned.right.align_bundle = true;
    aligned.left.align_model = aligned.left.align_bundle = true;
    aligned.align_motions = true;
    seed("weapon", "aligned", {3}, weapon_member(aligned));

    const MaskLayout mask = sample_player_mask();
    // The second selector byte carries the key count; the cast keeps its low 8 bits, so the sample
    // must stay below 256 keys for the count to match the data.
    seed("facial", "sample_keys", {0, static_cast<std::uint8_t>(mask.keys.size()), 0}, facial_keys(mask.keys));
    seed("facial", "units", {8, static_cast<std::uint8_t>(mask.keys.size()), 0}, facial_keys(mask.keys));
    seed("face", "sample", {}, mask_block(mask));

    seed("player", "sample", {0}, sample_player_record(0));
    seed("player", "omitted_face_slots", {1}, sample_player_record(3));
    const std::vector<Bytes> clips = sample_player_motions(0);
    // One file per clip, numbered from sample0.
    for (std::size_t i = 0; i < clips.size(); ++i) seed("motion", "sample" + std::to_string(i), {}, clips[i]);

    // The title pictures: the sample member, and one whose last block is short.
    const Bytes title = title_member(sample_title_images());
    seed("title", "sample", {}, title);
    // Dropping the last byte cuts into the final block; the iterator arithmetic needs a title that
    // is not empty.
    seed("title", "short", {}, Bytes(title.begin(), title.end() - 1));
  } catch (const std::exception& e) {
    // A failure in a builder or a write ends the run here, and the seeds written before it stay in
    // the directory.
    std::cerr << "data-fuzz-seeds: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
