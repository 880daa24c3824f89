// Writes seed inputs for world-records-fuzz, built by the fixture writers,
// each behind the byte that selects its reader: sample rooms (event cameras,
// lights), the common effect file with its shadow model, motion blocks, and
// motion chunk lists of split clips.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/motion_chunk_list.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/room_file.h"
#include "fixtures/shadow_model.h"

namespace {

void write_seed(const std::filesystem::path& dir, const std::string& name, std::uint8_t selector,
                const fixtures::Bytes& input) {
  fixtures::Bytes seed{selector};
  seed.insert(seed.end(), input.begin(), input.end());
  fixtures::write_file(dir / name, seed);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fixtures;
  if (argc != 2) {
    std::cerr << "usage: world-records-fuzz-seeds <directory>\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    for (std::uint32_t i : {0u, 1u, 2u, 8u}) {
      write_seed(dir, "cameras" + std::to_string(i), 0, sample_room(i));
      write_seed(dir, "lights" + std::to_string(i), 1, sample_room(i));
    }
    write_seed(dir, "common_effects", 2, common_effect_file(sample_common_effect_groups(), {pattern_image(2, 2, 1)}));
    ShadowModel based = sample_shadow_model();
    based.base = 24;
    write_seed(dir, "shadow_based", 2, common_effect_file({Bytes(4, 1), shadow_model(based), {}, {}}, {}));
    write_seed(dir, "motion", 3, simple_motion_clip(3, 5));
    write_seed(dir, "motion_other", 3, Bytes{'M', 'T', 'X', 0});
    std::vector<Bytes> clips(206);
    clips[1] = simple_motion_clip(8, 3);
    clips[2] = simple_motion_clip(10, 3);
    clips[5] = simple_motion_clip(8, 4);
    clips[205] = simple_motion_clip(10, 4);
    clips[201] = simple_motion_clip(10, 3);
    write_seed(dir, "library", 4, motion_chunk_list(clips).bytes);
    write_seed(dir, "library_small", 4, motion_chunk_list({simple_motion_clip(8, 2), {}, simple_motion_clip(2, 2)}).bytes);
  } catch (const std::exception& e) {
    std::cerr << "world-records-fuzz-seeds: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
