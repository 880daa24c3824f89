// The item rules at the speed the status screen and the interpreter call
// them: a combination (a stack merge and a weapon swap-load), one pickup
// step that takes an item into the bag, the pose of a 64-object item model
// in the examine view, and the file folder's scene with 24 tabs (every frame
// while the folder shows). Each counts its allocations per call.
#include <benchmark/benchmark.h>

#include <vector>

#include "assets/angles.h"
#include "fixtures/allocation_count.h"
#include "menus/file_folder.h"
#include "menus/item_combination.h"
#include "menus/item_examine_view.h"
#include "menus/item_pickup.h"

namespace {

using namespace orvek;

constexpr std::uint32_t bench_word(std::uint32_t id, std::uint32_t count) { return id << 16 | count; }

ItemWork bench_bag(std::initializer_list<std::uint32_t> cells) {
  ItemWork items;
  items.hp = 160;
  std::uint32_t* bank = items.current_bank();
  std::uint32_t cell = 2;
  for (std::uint32_t w : cells) bank[cell++] = w;
  return items;
}

void count_allocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs_per_call"] =
      static_cast<double>(fixtures::allocation_count() - before) / static_cast<double>(state.iterations());
}

// The look-up and the combination of source onto target, from the same bag each time.
void bench_combination(benchmark::State& state, const ItemWork& start, std::uint32_t source, std::uint32_t target) {
  ItemWork items = start;
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    items.itm = start.itm;
    const std::int32_t row = item_find_combination(items, source, target);
    benchmark::DoNotOptimize(ItemCombination(items, row, source, target, false));
  }
  count_allocations(state, before);
}

void BM_ItemCombinationMerge(benchmark::State& state) {
  bench_combination(state, bench_bag({bench_word(12, 990), bench_word(5, 3), bench_word(12, 20), bench_word(21, 1)}),
                    4, 2);
}
BENCHMARK(BM_ItemCombinationMerge)->Unit(benchmark::kMicrosecond);

void BM_ItemCombinationSwapLoad(benchmark::State& state) {
  ItemWork start = bench_bag({bench_word(6, 4) | 0x10000000, bench_word(17, 6), bench_word(12, 20)});
  start.current_bank()[0] = 2;
  bench_combination(state, start, 3, 2);
}
BENCHMARK(BM_ItemCombinationSwapLoad)->Unit(benchmark::kMicrosecond);

void BM_ItemPickupTake(benchmark::State& state) {
  // Accepting a stacking item with stacks in a busy bag: the fit test has run,
  // this is the answer and the take.
  const ItemWork start = bench_bag({bench_word(2, 300), bench_word(12, 995), bench_word(5, 3), bench_word(12, 990),
                                    bench_word(21, 1), bench_word(43, 1)});
  ItemWork items = start;
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    items.itm = start.itm;
    std::uint32_t flags = 0x1000;
    benchmark::DoNotOptimize(item_pickup(items, 12, flags, 1, 0, 1, 100, false));
  }
  count_allocations(state, before);
}
BENCHMARK(BM_ItemPickupTake)->Unit(benchmark::kMicrosecond);

void BM_ItemPickupAsk(benchmark::State& state) {
  const ItemWork start = bench_bag({bench_word(2, 300), bench_word(12, 995), bench_word(5, 3), bench_word(12, 990)});
  ItemWork items = start;
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    std::uint32_t flags = 0;
    benchmark::DoNotOptimize(item_pickup(items, 12, flags, 1, 0, 0, -1, false));
  }
  count_allocations(state, before);
}
BENCHMARK(BM_ItemPickupAsk)->Unit(benchmark::kMicrosecond);

// 64 objects: a first-child chain of 8 with a sibling chain of 7 under each.
ItemModelObjects bench_model() {
  ItemModelObjects model;
  model.objects.resize(64);
  for (std::int32_t i = 0; i < 64; ++i) {
    ItemModelObject& o = model.objects[std::size_t(i)];
    o.position[0] = 0.1f * float(i);
    o.angle[1] = 100 * i;
    if (i % 8 == 0 && i + 8 < 64) o.child = i + 8;
    if (i % 8 != 7) o.sibling = i + 1;
  }
  return model;
}

void BM_PoseItemModel64(benchmark::State& state) {
  const ItemModelObjects model = bench_model();
  ModelInstance instance;
  pose_item_model(model, 106, 12, instance);  // the vectors take their size once
  const std::uint64_t before = fixtures::allocation_count();
  std::int32_t progress = 1;
  for (auto _ : state) {
    pose_item_model(model, progress % 2 ? 106 : 21, progress, instance);
    benchmark::DoNotOptimize(instance.poses.data());
    progress = progress % 23 + 1;
  }
  count_allocations(state, before);
}
BENCHMARK(BM_PoseItemModel64)->Unit(benchmark::kMicrosecond);

void BM_FileFolderScene24Tabs(benchmark::State& state) {
  init_sine_table();
  ItemModelObjects model;
  model.objects.resize(4);
  for (std::size_t k = 1; k < 4; ++k) model.objects[k].position[0] = float(k);
  ItemWork items;
  items.file_flags() = 0xFFFFFF;
  FileFolder folder;
  folder.open(items, false, false);
  // Turned aside and opened, then back: all three folders shown, 24 tabs.
  folder.update(items, kFolderConfirm);
  for (int t = 0; t < 12; ++t) folder.update(items, 0);
  folder.update(items, kFolderBack);
  for (int t = 0; t < 12; ++t) folder.update(items, 0);
  FileFolderScene scene;
  folder.build_scene(model, items, scene);
  if (scene.triangle_count != 48) state.SkipWithError("not 24 tabs");
  const std::uint64_t before = fixtures::allocation_count();
  for (auto _ : state) {
    folder.build_scene(model, items, scene);
    benchmark::DoNotOptimize(scene.triangles.data());
  }
  count_allocations(state, before);
}
BENCHMARK(BM_FileFolderScene24Tabs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
