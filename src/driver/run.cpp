#include "driver/run.h"

#include <filesystem>
#include <string>

#include "core/calendar.h"
#include "core/messages.h"
#include "input/cross_shore_settings.h"
#include "input/grid_reader.h"
#include "input/input_checks.h"
#include "input/setting_checks.h"
#include "input/water_levels.h"
#include "input/wave_input.h"
#include "output/print_file.h"
#include "output/progress.h"
#include "output/reports.h"
#include "output/result_files.h"
#include "shoreline/breakwaters.h"
#include "shoreline/cross_shore.h"
#include "shoreline/divergence_stop.h"
#include "shoreline/shoreline_update.h"
#include "shoreline/transport.h"
#include "structures/fills_bypass.h"
#include "structures/inlets.h"
#include "structures/structure_lists.h"
#include "waves/breaking_waves.h"
#include "waves/diffraction.h"
#include "waves/diffraction_passes.h"
#include "waves/offshore_waves.h"
#include "waves/transmission.h"

namespace lotrema {

namespace {

bool file_exists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(name, ec);
}

}  // namespace

int run_program(SimulationState& s, int argc, const char* const* argv) {
  console_line(s, "Lotrema Model Execution");
  if (argc != 2) {
    console_line(s, "Please include a valid Lotrema configuration ", "file on the command line.");
    return kExitUsage;
  }
  // At most 256 characters of the argument are taken as the file name.
  std::string name = std::string(argv[1]).substr(0, 256);
  if (!file_exists(name)) {
    std::string padded = name;
    padded.resize(256, ' ');
    console_line(s, " --> Cannot find the input file= ", padded);
    return kExitUsage;
  }
  s.config_name = name;
  if (!start_up(s, name)) return kExitFailure;
  if (s.ERRFLAG == 0) time_loop(s);
  return end_of_run(s);
}

bool start_up(SimulationState& s, const std::string& config_file) {
  // Input stage: the configuration file and its checks.
  if (!check_input(s, config_file)) return false;
  // Grid and shorelines.
  if (s.DX(1) == -1.0f) read_cell_widths(s);
  check_positions(s);
  read_shorelines(s);
  compute_regional_angles(s);
  // Water levels, only when breakwater transmission is computed.
  if (s.KTRANS == 1) {
    if (!read_water_levels(s)) return false;
    if (s.ERRFLAG != 0) return true;
  }
  if (s.sea_level_file) read_sea_level_file(s);
  scan_wave_files(s);
  if (s.profile_terms_on) setup_profile_terms(s);
  // Banner, echo and result files.
  write_banner(s);
  write_title_and_units(s);
  write_input_echo(s);
  open_result_files(s);
  // Structures, inlets, working shoreline.
  assign_structure_codes(s);
  check_groin_breakwater_connection(s);
  setup_inlets(s);
  build_working_shoreline(s);
  compute_cell_edges(s);
  build_seawall_line(s);
  set_inlet_cells(s);
  init_transport_constants(s);
  build_interval_list(s);
  setup_diffraction(s);
  write_initial_shoreline(s);
  check_time_steps(s);
  setup_fills_and_bypass(s);
  setup_breakwaters(s);
  if (s.KTRANS == 1) setup_transmission(s);
  s.DAYSTEP = 1.0f / s.STEPSDAY;
  console_line(s, "Time Simulation begins ...");
  return true;
}

void time_step(SimulationState& s) {
  apply_bypass_sources(s);
  if (s.KTRANS == 1) advance_water_level(s);

  // Offshore waves: a new event on due steps, the saved copy otherwise.
  if (wave_event_due(s, s.IT)) {
    WAVPRE(s);
    if (s.wave_ratio > 1) save_reference_waves(s);
    report_steepness_warning(s);
    advance_event_counter(s);
    if (s.ERRFLAG != 0) return;
  } else {
    restore_reference_waves(s);
  }
  if (s.IT == 1) write_state_records(s);
  update_offshore_contour(s);
  apply_fills(s);

  if (step_gate(s)) {
    compute_transmission(s);
    update_breakwater_states(s);
    check_closure_depth(s);
    compute_breaking_waves(s);
    if (s.ERRFLAG != 0) return;
    if (s.step_has_waves) {
      accumulate_wave_statistics(s);
      compute_slope_and_orientation(s);
      diffract_waves(s);
      if (s.ERRFLAG != 0) return;
      if (s.IT == s.NTS) write_last_step_wave_report(s);
      compute_breaking_celerity(s);
      groin_transmission(s);
      check_stability(s);
      transport_step(s);
      // The cross-shore response acts on the shoreline the longshore update left.
      if (s.CROSSSHORE != 0) equilibrium_step(s);
      if (stop_if_diverged(s)) return;
      accumulate_transport(s);
      write_inlet_records(s);
    }
  } else if (s.step_calm) {
    calm_update(s);
    if (stop_if_diverged(s)) return;
  } else if (s.step_skipped) {
    source_update(s);
    if (stop_if_diverged(s)) return;
  }
  // Sea-level rise and the trend move the shoreline on every step, calm or not.
  if (s.sea_level_file || s.sea_level_rate || s.trend_on) {
    shift_step(s);
    if (stop_if_diverged(s)) return;
  }
  if (s.IT % s.NSAVE == 0) write_state_records(s);
}

void time_loop(SimulationState& s) {
  if (s.NTS < 1) fatal("NTS must be at least 1: check SIMDATS, SIMDATE and DT");
  Progress progress(s);
  s.IT = 0;
  for (;;) {
    if (s.ERRFLAG != 0) break;
    ++s.IT;
    advance_calendar(s);
    time_step(s);
    if (s.ERRFLAG != 0) break;
    write_due_reports(s);
    progress.update(s);
    if (s.IT == s.NTS) break;
  }
  progress.finish();
}

int end_of_run(SimulationState& s) {
  if (s.ERRFLAG != 0) print_line(s, " EXECUTION STOPPED DURING TIME STEP", s.IT);
  write_final_reports(s);
  warn_overflowed_fields(s);
  console_line(s, "<<<Simulation finished>>>");
  print_line(s, " SIGN CONVENTION:  EROSION (-), ACCRETION (+)");
  s.prt->flush();
  if (s.print_file.is_open()) s.print_file.close();
  close_result_files(s);
  close_inlet_files(s);
  console_line(s, "Model run completed");
  return s.ERRFLAG != 0 ? kExitFailure : kExitOk;
}

}  // namespace lotrema
