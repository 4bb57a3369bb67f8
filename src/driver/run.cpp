#include "driver/run.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/messages.h"
#include "core/version.h"
#include "input/cross_shore_settings.h"
#include "input/georeference.h"
#include "input/grid_reader.h"
#include "input/input_checks.h"
#include "input/setting_checks.h"
#include "input/state_file_reader.h"
#include "input/water_levels.h"
#include "input/wave_input.h"
#include "output/print_file.h"
#include "output/progress.h"
#include "output/reports.h"
#include "output/result_files.h"
#include "output/setup_file.h"
#include "output/state_file.h"
#include "shoreline/breakwaters.h"
#include "shoreline/cross_shore.h"
#include "shoreline/divergence_stop.h"
#include "shoreline/fall_velocity_response.h"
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

constexpr const char* kUsage =
    "Usage: lotrema CONFIGURATION-FILE\n"
    "       lotrema --check CONFIGURATION-FILE [--setup SETUP-FILE]\n"
    "       lotrema --version | --help\n"
    "\n"
    "Runs the one-line shoreline model on a configuration file (KEYWORD: value\n"
    "lines). File names in it are taken relative to the folder the program is\n"
    "started from. A run writes the print file named by PRFILE, the result files\n"
    "beside it (.slo .qtr .off .mqn .mqr .mql), the setup file <base>.setup.json\n"
    "that describes the run, and one volume file per inlet.\n"
    "\n"
    "  --check     read and check the whole input (configuration, grid, shoreline,\n"
    "              wave and water level files) as a run would, write the setup\n"
    "              file, and stop without running: no print, result or inlet\n"
    "              file is written.\n"
    "  --setup F   with --check: write the setup file to F instead of beside\n"
    "              the results.\n"
    "  --version   print the program's version.\n"
    "  --help      print this text.\n"
    "\n"
    "Exit status: 0 the run completed (with --check: the input is good);\n"
    "1 a fatal error, refused input, or a run stopped early by an error;\n"
    "2 the command line was refused or the configuration file does not exist.\n"
    "\n"
    "User's guide: docs/guide.md; the setup file: docs/setup-file.md.\n";

// The text of a fatal error, without "ERROR: " and the padding.
std::string fatal_text(const FatalError& e) {
  std::string text = e.line();
  if (text.rfind("ERROR: ", 0) == 0) text.erase(0, 7);
  const std::size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

// The command line: a configuration file alone, or one of the options.
struct CommandLine {
  enum class Mode { Run, Check, Version, Help, Refused } mode = Mode::Refused;
  std::string file;
  std::string setup;
  std::string wrong;  // what is wrong with a refused command line (empty: no argument at all)
};

bool is_option(std::string_view a) {
  return a.size() > 1 && a[0] == '-';
}

CommandLine refused(std::string wrong) {
  CommandLine c;
  c.wrong = std::move(wrong);
  return c;
}

CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine c;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return c;
  if (args.size() == 1 && args[0] == "--version") {
    c.mode = CommandLine::Mode::Version;
    return c;
  }
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    c.mode = CommandLine::Mode::Help;
    return c;
  }
  if (args[0] == "--check") {
    if (args.size() == 1 || is_option(args[1]))
      return refused("--check needs the configuration file right after it");
    c.file = args[1];
    if (args.size() > 2) {
      if (args[2] != "--setup")
        return refused(is_option(args[2])
                           ? std::string(args[2]) + " is not an option after --check FILE"
                           : "one configuration file only: " + std::string(args[2]) + " follows " +
                                 c.file);
      if (args.size() == 3 || is_option(args[3]))
        return refused("--setup needs the name of the setup file right after it");
      if (args.size() > 4) return refused(std::string(args[4]) + " follows the setup file name");
      c.setup = args[3];
    }
    c.mode = CommandLine::Mode::Check;
    return c;
  }
  // Everything else: one configuration file and nothing more.
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view a = args[k];
    if (a == "--check") return refused("--check must come before the configuration file");
    if (a == "--setup") return refused("--setup goes only after --check CONFIGURATION-FILE");
    if (a == "--version" || a == "--help" || a == "-h")
      return refused(std::string(a) + " stands alone on the command line");
    if (is_option(a)) return refused(std::string(a) + " is not an option");
  }
  if (args.size() > 1)
    return refused("one configuration file only: " + std::string(args[1]) + " follows " +
                   std::string(args[0]));
  c.mode = CommandLine::Mode::Run;
  c.file = args[0];
  return c;
}

// Start-up, the loop and the end of the run, with the setup file written once
// the input has been read: after start-up, or when an error stops the run
// first.
int run_or_check(SimulationState& s, const std::string& name) {
  try {
    if (!start_up(s, name)) {
      write_setup_file(s, "the input was refused: see the console");
      return kExitFailure;
    }
    const bool written =
        s.ERRFLAG != 0 ? write_setup_file(s, "the run stopped during start-up: see the print file")
                       : write_setup_file(s);
    if (!written) fatal("The setup file given with --setup was refused: see the line above");
  } catch (const FatalError& e) {
    try {
      write_setup_file(s, fatal_text(e));
    } catch (const std::exception&) {
      // The fatal error is what the user must see.
    }
    throw;
  }
  if (s.check_only) {
    if (s.ERRFLAG != 0) return kExitFailure;
    console_line(s, "Input checked: ", s.config_name, " is ready to run, ", s.NTS, " time steps");
    return kExitOk;
  }
  if (s.ERRFLAG == 0) time_loop(s);
  return end_of_run(s);
}

}  // namespace

int run_program(SimulationState& s, int argc, const char* const* argv) {
  const CommandLine command = parse_command_line(argc, argv);
  if (command.mode == CommandLine::Mode::Version) {
    console_raw(s, "lotrema " + std::string(kProgramVersion));
    return kExitOk;
  }
  if (command.mode == CommandLine::Mode::Help) {
    *s.console << kUsage;
    return kExitOk;
  }
  console_line(s, "Lotrema Model Execution");
  if (command.mode == CommandLine::Mode::Refused) {
    console_line(s, "Please include a valid Lotrema configuration ", "file on the command line.");
    // With arguments that are wrong, what is wrong and how it should read.
    if (!command.wrong.empty()) {
      console_line(s, "The command line is refused: ", command.wrong, ".");
      *s.console << '\n' << kUsage;
    }
    return kExitUsage;
  }
  // At most 256 characters of the argument are taken as the file name.
  std::string name = command.file.substr(0, 256);
  if (!file_exists(name)) {
    std::string padded = name;
    padded.resize(256, ' ');
    console_line(s, " --> Cannot find the input file= ", padded);
    return kExitUsage;
  }
  s.config_name = name;
  s.check_only = command.mode == CommandLine::Mode::Check;
  s.setup_path = command.setup;
  return run_or_check(s, name);
}

bool start_up(SimulationState& s, const std::string& config_file) {
  // Input stage: the configuration file and its checks.
  if (!check_input(s, config_file)) return false;
  load_start_state(s);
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
  if (s.CROSSSHORE == 2) setup_fall_velocity_response(s);
  // Banner, echo and result files.
  write_banner(s);
  write_title_and_units(s);
  write_input_echo(s);
  // Warnings about the input that a reader could not yet place after the banner.
  if (s.sea_level_file) warn_sea_level_cover(s);
  warn_idle_cross_shore_settings(s);
  warn_geographic_epsg(s);
  write_series_starts(s);
  if (!s.check_only) open_result_files(s);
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
  apply_start_state(s);  // a run that continues another: its saved state
  write_initial_shoreline(s);
  check_time_steps(s);
  setup_fills_and_bypass(s);
  setup_breakwaters(s);
  if (s.KTRANS == 1) setup_transmission(s);
  if (s.start_state) {
    // Once more: the set-up of the breakwaters and transmission put back
    // their first states. Print moments and save dates already passed by the
    // runs before are done.
    apply_start_state(s);
    s.start_state.reset();
    while (s.print_moment_next <= s.NOUT && s.print_moment_next <= kMaxPrintMoments) {
      const int moment = s.PRDATE(s.print_moment_next);
      if (moment >= 18000000 ? moment > s.SIMDATS : moment > s.steps_before) break;
      ++s.print_moment_next;
    }
  }
  s.DAYSTEP = 1.0f / s.STEPSDAY;
  check_run_length(s);
  if (!s.check_only) console_line(s, "Time Simulation begins ...");
  return true;
}

void time_step(SimulationState& s) {
  apply_bypass_sources(s);
  if (s.KTRANS == 1) advance_water_level(s);

  // Offshore waves: a new event on due steps, the saved copy otherwise.
  if (wave_event_due(s, s.IT)) {
    WAVPRE(s);
    if (s.wave_ratio > 1) save_reference_waves(s);
    // The memory of the fall-velocity response moves on with every record.
    if (s.CROSSSHORE == 2) fall_velocity_record(s);
    report_steepness_warning(s);
    advance_event_counter(s);
    if (s.ERRFLAG != 0) return;
  } else {
    restore_reference_waves(s);
  }
  // A run that continues another shows the state it starts from under the
  // state's own date, the record the run before wrote last.
  if (s.IT == 1) write_state_records(s, s.STARTSTATE.empty() ? s.CURDATE : s.SIMDATS);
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
      if (s.CROSSSHORE == 1) equilibrium_step(s);
      if (s.CROSSSHORE == 2) fall_velocity_step(s);
      if (s.profile_terms_on ? stop_if_implausible(s) : stop_if_diverged(s)) return;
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
    if (stop_if_implausible(s)) return;
  }
  if (s.IT % s.NSAVE == 0) write_state_records(s);
}

void check_run_length(const SimulationState& s) {
  if (s.NTS < 1) fatal("NTS must be at least 1: check SIMDATS, SIMDATE and DT");
}

void time_loop(SimulationState& s) {
  check_run_length(s);
  Progress progress(s);
  s.IT = 0;
  for (;;) {
    if (s.ERRFLAG != 0) break;
    ++s.IT;
    advance_calendar(s);
    time_step(s);
    if (s.ERRFLAG != 0) break;
    write_due_reports(s);
    if (s.NSAVESTATEDATE > 0) save_due_states(s);
    progress.update(s);
    if (s.IT == s.NTS) break;
  }
  progress.finish();
}

int end_of_run(SimulationState& s) {
  if (s.ERRFLAG != 0) print_line(s, " EXECUTION STOPPED DURING TIME STEP", s.IT);
  write_final_reports(s);
  save_final_state(s);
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
