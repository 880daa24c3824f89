/*
 * Writes what a run has gathered in the Host to the streams it is given. Each reporter collects
 * from the interpreter, World, combat, sound, menus or raster and skips those tested as absent,
 * but print_run_report needs host.raster to exist.
 */
#include "runtime/run_report.h"

#include <ostream>
#include <set>
#include <stdexcept>

#include "bridge/enemy_gaps.h"
#include "runtime/host.h"
#include "runtime/state_dump.h"

namespace orvek {

void print_run_report(Host& host, std::ostream& out, std::ostream& err) {
  const SceneRaster& raster = *host.raster;
  out << "Raster backend: " << (raster.gpu ? raster.gpu->description() : std::string("software"))
      << ", last scene frame " << (raster.last_scene_gpu ? "GPU" : "software/no scene pass") << '\n';
  if (!raster.fallback_reason.empty()) out << "Raster fallback: " << raster.fallback_reason << '\n';
  if (host.event_vm) host.event_vm->write_exit_report(out, err);
  if (host.world) write_enemy_gaps(out, *host.world);
  if (host.combat && !host.combat->collect_reports().empty()) {
    const auto& reports = host.combat->collect_reports();
    out << "Combat gaps: " << reports.size() << '\n';
    for (const std::string& text : reports) out << "  " << text << '\n';
  }
  // Flushed before the state dump, which can throw, so the report is already out by then.
  out.flush();
  if (!host.options.state.empty()) write_state_dump(host, host.options.state);
}

void print_raster_times(std::ostream& out, const SceneRaster& raster, double frames) {
  // Totals in seconds become milliseconds per frame: 0.5 s over 100 frames prints 5.
  out << "setup " << raster.setup_seconds * 1000 / frames << ", gpu " << raster.gpu_seconds * 1000 / frames
      << ", bands " << raster.band_seconds * 1000 / frames << ", shadow " << raster.shadow_seconds * 1000 / frames
      << ", lines " << raster.line_seconds * 1000 / frames << " ms/frame\n";
}

void report_stand_ins(const Host& host, std::ostream& err) {
  NotBuiltSet all;
  // Generic because the sources may return different containers of names; NotBuiltSet joins them.
  auto add = [&](const auto& names) {
    for (const std::string& name : names) all.note(name);
  };
  add(host.not_built.names());
  add(host.item_operations.not_built());
  add(host.status_screen.not_built());
  if (host.menu_resources) add(host.menu_resources->not_built.names());
  if (host.main_menu) add(host.main_menu->not_built.names());
  add(host.map_screen.not_built.names());
  // The sound's and the raster's texts already end in "not built yet": they
  // join the others as whole lines, in one name order.
  std::set<std::string, std::less<>> lines;
  // The ordered set sorts the lines and drops equal ones, so a routine noted by several parts
  // appears once.
  for (const std::string& name : all.names()) lines.insert(name + ": not built yet");
  if (host.game_sound) lines.insert(host.game_sound->not_built().begin(), host.game_sound->not_built().end());
  for (const std::string& line : lines) err << line << '\n';
  // The raster's gaps follow the sorted lines in their own order and are not merged with them.
  if (host.raster)
    for (const std::string& gap : host.raster->gaps) err << gap << '\n';
}

}  // namespace orvek
