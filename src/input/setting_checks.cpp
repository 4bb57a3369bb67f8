#include "input/setting_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/messages.h"

namespace lotrema {

namespace {

// A value as the messages show it: up to six significant digits.
std::string number_text(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// ---- Columns of the paired tables ------------------------------------------

struct Column {
  std::string_view keyword;
  int lines;      // lines of the column read
  bool required;  // false: the whole column may be left out (its values then default)
  std::string_view when_left_out = "";  // what the entries take when the column is left out
};

// One table: entries is the number of lines of its opening keyword.
void check_columns(SimulationState& s, std::string_view table, std::string_view opening,
                   int entries, int capacity, std::initializer_list<Column> columns) {
  if (entries > capacity) return;  // reported by the table's limit check
  for (const Column& c : columns) {
    if (c.lines == entries) continue;
    if (c.lines == 0 && !c.required && entries > 0) continue;
    const std::string first = std::string(table) + ": " + std::to_string(entries) + " " +
                              std::string(opening) + " lines but " + std::to_string(c.lines) + " " +
                              std::string(c.keyword) + " lines.";
    std::string second;
    if (c.lines > entries) {
      second = "Remove the " + std::to_string(c.lines - entries) + " extra " +
               std::string(c.keyword) + " lines: the k-th " + std::string(c.keyword) +
               " line belongs to the k-th " + std::string(opening) + " line.";
    } else if (c.required) {
      second = "Give one " + std::string(c.keyword) + " line for every " + std::string(opening) +
               " line: the k-th " + std::string(c.keyword) + " line belongs to the k-th " +
               std::string(opening) + " line.";
    } else {
      second = "Give " + std::string(c.keyword) + " for every " + std::string(opening) +
               " line, or for none (" + std::string(c.when_left_out) + ").";
    }
    input_error(s, {first, second});
  }
}

// ---- Finite values -----------------------------------------------------------

[[noreturn]] void not_finite(SimulationState& s, const std::string& what) {
  input_error(s, {what + " is not a finite number after conversion to metres.",
                  "Check its value in your .cfg file."});
}

// The twelve shoal and bar volumes of an inlet (present and equilibrium), by
// keyword.
auto inlet_volume_tables(SimulationState& s) {
  using Table = decltype(&s.VVSE);
  return std::array<std::pair<Table, const char*>, 12>{{{&s.VVSE, "VVSE"},
                                                        {&s.VVSF, "VVSF"},
                                                        {&s.VVSBL, "VVSBL"},
                                                        {&s.VVSBR, "VVSBR"},
                                                        {&s.VVSAL, "VVSAL"},
                                                        {&s.VVSAR, "VVSAR"},
                                                        {&s.VVSEQ, "VVSEQ"},
                                                        {&s.VVSFQ, "VVSFQ"},
                                                        {&s.VVSBQL, "VVSBQL"},
                                                        {&s.VVSBQR, "VVSBQR"},
                                                        {&s.VVSAQL, "VVSAQL"},
                                                        {&s.VVSAQR, "VVSAQR"}}};
}

void require_finite(SimulationState& s, double v, std::string_view keyword) {
  if (!std::isfinite(v)) not_finite(s, std::string(keyword));
}

template <class T, int C>
void require_finite(SimulationState& s, const OneBased<T, C>& table, int count,
                    std::string_view keyword, std::string_view entry) {
  const int n = std::min(count, C);
  for (int k = 1; k <= n; ++k) {
    if (!std::isfinite(static_cast<double>(table(k))))
      not_finite(s, std::string(keyword) + " of " + std::string(entry) + " " + std::to_string(k));
  }
}

void check_finite_values(SimulationState& s) {
  const std::pair<double, std::string_view> scalars[] = {
      {s.X0, "X0"},
      {s.AZIMUTH90, "AZIMUTH"},
      {s.K1, "K1"},
      {s.K2, "K2"},
      {s.HAMP, "HAMP"},
      {s.THETAAMP, "THETAAMP"},
      {s.THETADEL, "THETADEL"},
      {s.GAMMA, "GAMMA"},
      {s.D50, "D50"},
      {s.BERMHT, "BERMHT"},
      {s.DCLOS, "DCLOS"},
      {s.DCLOS + s.BERMHT, "DCLOS + BERMHT"},
      {s.LMOVY, "LMOVY"},
      {s.RMOVY, "RMOVY"},
      {s.LGROINY, "LGROINY"},
      {s.RGROINY, "RGROINY"},
      {s.YL, "LMOVY per time step"},
      {s.YR, "RMOVY per time step"},
      {s.DTWL, "DTWL"},
      {s.DRDAY, "DRDAY"},
      {s.DX(1), "DX"},
  };
  for (const auto& [value, keyword] : scalars) require_finite(s, value, keyword);
  require_finite(s, s.WMDEP, s.NSTATIONS, "The depth", "WAVEID line");

  require_finite(s, s.YNDG, s.NNDG, "YNDG", "non-diffracting groin");
  require_finite(s, s.PNDG, s.NNDG, "PNDG", "non-diffracting groin");
  require_finite(s, s.YDG, s.NDG, "YDG", "diffracting groin");
  require_finite(s, s.DDG, s.NDG, "DDG", "diffracting groin");
  require_finite(s, s.PDG, s.NDG, "PDG", "diffracting groin");
  for (auto [table, keyword] : {std::pair{&s.DBY1, "DBY1"},
                                {&s.DBY2, "DBY2"},
                                {&s.DBDEP1, "DBDEP1"},
                                {&s.DBDEP2, "DBDEP2"},
                                {&s.TRANDB, "TRANDB"},
                                {&s.HDB, "HDB"},
                                {&s.BDB, "BDB"},
                                {&s.SSDB, "SSDB"},
                                {&s.SHSDB, "SHSDB"},
                                {&s.D50DB, "D50DB"}})
    require_finite(s, *table, s.NDB, keyword, "detached breakwater");
  require_finite(s, s.SWY1, s.NSW, "SWY1", "seawall segment");
  require_finite(s, s.SWY2, s.NSW, "SWY2", "seawall segment");
  require_finite(s, s.YADD, s.NBF, "YADD", "beach fill");
  require_finite(s, s.QBP, s.NBP, "QBP", "bypass operation");
  for (auto [table, keyword] : inlet_volume_tables(s))
    require_finite(s, *table, s.NINL, keyword, "inlet");
  for (auto [table, keyword] :
       {std::pair{&s.YINLL, "YINLL"}, {&s.YINLR, "YINLR"}, {&s.JBCL, "JBCL"}, {&s.JBCR, "JBCR"}})
    require_finite(s, *table, s.NINL, keyword, "inlet");
  // Dredged volumes are kept as removals per time step: DREDV / DRDAY / 24 x DT.
  if (s.dredging_present) {
    for (int i = 1; i <= std::min(s.NINL, kMaxInlets); ++i) {
      for (int e = 2; e <= s.NDRED(i); ++e) {
        if (!std::isfinite(s.dredge(i, e).rate))
          not_finite(s, "DREDV / DRDAY of dredging event " + std::to_string(e - 1) + " of inlet " +
                            std::to_string(i));
      }
    }
  }
}

// ---- Plausible ranges ------------------------------------------------------------

// Values far beyond anything a coast shows are typing or unit mistakes; left
// in, they run to the end with fields of stars in the result files. Each
// bound is generous: several times the largest value of a real study (the
// reasons are given in the user's documentation of the input checks). Bounds
// are in metres and cubic metres; the messages show the value and the bound
// in the unit of the file.
struct Plausible {
  double lo, hi;
};
constexpr Plausible kTransportCoefficient{0.0, 10.0};  // K1, K2
constexpr Plausible kBermHeight{-30.0, 30.0};          // m
constexpr Plausible kFillAdvance{-2000.0, 2000.0};     // m of shoreline
constexpr Plausible kBypassRate{-1.0e5, 1.0e5};        // m3 per hour
constexpr Plausible kDredgedVolume{0.0, 1.0e10};       // m3 per event
constexpr Plausible kInletVolume{0.0, 1.0e10};         // m3, shoals and bars

// "K1 is 2.14748e+09: it must lie in 0..10." with an optional unit text.
[[noreturn]] void implausible(SimulationState& s, const std::string& what, double shown,
                              Plausible range, double unit, std::string_view unit_text) {
  const std::string u = unit_text.empty() ? "" : " " + std::string(unit_text);
  input_error(s, {what + " is " + number_text(shown) + u + ": it must lie in " +
                      number_text(range.lo / unit) + ".." + number_text(range.hi / unit) + u + ".",
                  "Please correct your .cfg file."});
}

bool inside(double v, Plausible range) {
  return v >= range.lo && v <= range.hi;
}

void check_plausible_ranges(SimulationState& s) {
  const double lf = s.length_factor;
  const double v3 = static_cast<double>(s.yard_factor) * s.yard_factor * s.yard_factor;
  const bool feet = s.length_factor != 1.0f;
  const std::string_view length_unit = feet ? "ft" : "m";
  const std::string_view volume_unit = feet ? "yd3" : "m3";
  if (!inside(s.K1, kTransportCoefficient))
    implausible(s, "K1", s.K1, kTransportCoefficient, 1.0, "");
  if (!inside(s.K2, kTransportCoefficient))
    implausible(s, "K2", s.K2, kTransportCoefficient, 1.0, "");
  if (!inside(s.BERMHT, kBermHeight))
    implausible(s, "BERMHT", s.BERMHT / lf, kBermHeight, lf, length_unit);
  for (int k = 1; k <= std::min(s.NBF, kMaxFills); ++k) {
    if (!inside(s.YADD(k), kFillAdvance))
      implausible(s, "YADD of beach fill " + std::to_string(k), s.YADD(k) / lf, kFillAdvance, lf,
                  length_unit);
  }
  // Bypass rates are still in the unit of the file here (per hour).
  for (int k = 1; k <= std::min(s.NBP, kMaxBypass); ++k) {
    if (!inside(s.QBP(k) * v3, kBypassRate))
      implausible(s, "QBP of bypass operation " + std::to_string(k), s.QBP(k), kBypassRate, v3,
                  std::string(volume_unit) + " per hour");
  }
  // Shoal and bar volumes, converted to cubic metres already.
  for (int i = 1; i <= std::min(s.NINL, kMaxInlets); ++i) {
    for (auto [table, keyword] : inlet_volume_tables(s)) {
      const double v = (*table)(i);
      if (!inside(v, kInletVolume))
        implausible(s, std::string(keyword) + " of inlet " + std::to_string(i), v / v3,
                    kInletVolume, v3, volume_unit);
    }
  }
  if (!s.dredging_present) return;
  for (int i = 1; i <= std::min(s.NINL, kMaxInlets); ++i) {
    for (int e = 2; e <= s.NDRED(i); ++e) {
      const SimulationState::DredgeEvent& event = s.dredge(i, e);
      const std::string which =
          " of dredging event " + std::to_string(e - 1) + " of inlet " + std::to_string(i);
      if (event.rate == 0.0f && event.volume == 0.0f && event.days == 0.0f) continue;  // no DREDV
      if (!(event.days > 0.0f))
        input_error(s, {"DRDAY" + which + " must be > 0: it is " + number_text(event.days) + ".",
                        "Please correct your .cfg file."});
      if (!inside(event.volume * v3, kDredgedVolume))
        implausible(s, "DREDV" + which, event.volume, kDredgedVolume, v3, volume_unit);
    }
  }
}

// The window of a dredging event: refused when it ends before it starts;
// one that lies wholly outside the run is kept (a study may carry the events
// of a longer programme from run to run) and said on the console and in the
// print file.
void check_dredging_windows(SimulationState& s) {
  if (!s.dredging_present) return;
  const bool dated_run = s.SIMDATS >= 18000000 && s.SIMDATE >= 18000000;
  for (int i = 1; i <= std::min(s.NINL, kMaxInlets); ++i) {
    for (int e = 2; e <= s.NDRED(i); ++e) {
      const SimulationState::DredgeEvent& event = s.dredge(i, e);
      if (event.IDREDS == 0) continue;  // an event without a start never dredges
      const std::string which =
          "Dredging event " + std::to_string(e - 1) + " of inlet " + std::to_string(i);
      if (event.IDREDE < event.IDREDS)
        input_error(s,
                    {which + " ends before it starts: IDREDS is " + std::to_string(event.IDREDS) +
                         ", IDREDE is " + std::to_string(event.IDREDE) + ".",
                     "Please correct your .cfg file."});
      if (dated_run && (event.IDREDE < s.SIMDATS || event.IDREDS > s.SIMDATE)) {
        const std::string first = "WARNING: " + which + " lies outside the run";
        const std::string second = "  (" + std::to_string(event.IDREDS) + " to " +
                                   std::to_string(event.IDREDE) + "): it dredges nothing";
        console_line(s, first);
        console_line(s, second);
        print_line(s, first);
        print_line(s, second);
      }
    }
  }
}

// ---- Positions -----------------------------------------------------------------

// A distance from the x-axis is usable while a position one cell width away
// is still a different 32-bit real.
bool distinct_at_cell_width(float p, float width) {
  return std::isfinite(p) && p + width != p && p - width != p;
}

}  // namespace

void check_table_columns(SimulationState& s) {
  check_columns(s, "Non-diffracting groins", "IXNDG", s.NNDG, kMaxGroinsPerKind,
                {{"YNDG", s.nYNDG, true},
                 {"PNDG", s.nPNDG, false, "then every groin is impermeable, PNDG 0"}});
  check_columns(s, "Diffracting groins", "IXDG", s.NDG, kMaxGroinsPerKind,
                {{"YDG", s.nYDG, true},
                 {"DDG", s.nDDG, true},
                 {"PDG", s.nPDG, false, "then every groin is impermeable, PDG 0"}});
  check_columns(
      s, "Detached breakwaters", "DBI1", s.NDB, kMaxBreakwaters,
      {{"DBY1", s.nDBY1, true},
       {"DBDEP1", s.nDBDEP1, true},
       {"DBI2", s.nDBI2, true},
       {"DBY2", s.nDBY2, true},
       {"DBDEP2", s.nDBDEP2, true},
       // Without breakwaters the last of the TRANDB and KTMETDB lines still
       // switches the water level on or off (it enters the groin rule):
       // those lines then pair with nothing.
       {"TRANDB", s.NDB > 0 ? s.nTRANDB : 0, false, "then no wave energy passes, TRANDB 0"},
       {"KTMETDB", s.NDB > 0 ? s.nKTMETDB : 0, false, "then the coefficients are given by TRANDB"},
       {"HDB", s.nHDB, false, "then HDB 0"},
       {"BDB", s.nBDB, false, "then BDB 0"},
       {"SSDB", s.nSSDB, false, "then SSDB 0"},
       {"SHSDB", s.nSHSDB, false, "then SHSDB 0"},
       {"D50DB", s.nD50DB, false, "then D50DB 0"}});
  // ISWEND belongs to the latest segment: each segment needs its own line.
  if (s.NSW <= kMaxSeawalls && s.nISWEND < s.NSW) {
    input_error(s, {"Seawall segments: " + std::to_string(s.NSW) + " ISWBEG lines but only " +
                        std::to_string(s.nISWEND) + " of them followed by an ISWEND line.",
                    "Give the end cell of every seawall segment on an ISWEND line after its"
                    " ISWBEG line."});
  }
  check_columns(s, "Seawall segments", "ISWBEG", s.NSW, kMaxSeawalls,
                {{"SWY1", s.nSWY1, true}, {"SWY2", s.nSWY2, true}});
  check_columns(s, "Beach fills", "BFDATS", s.NBF, kMaxFills,
                {{"BFDATE", s.nBFDATE, true},
                 {"IBFS", s.nIBFS, true},
                 {"IBFE", s.nIBFE, true},
                 {"YADD", s.nYADD, true}});
  check_columns(s, "Bypass operations", "BPDATS", s.NBP, kMaxBypass,
                {{"BPDATE", s.nBPDATE, true},
                 {"IBPS", s.nIBPS, true},
                 {"IBPE", s.nIBPE, true},
                 {"QBP", s.nQBP, true}});
  constexpr std::string_view kEmpty = "then the shoal or bar starts empty, 0";
  check_columns(s, "Inlets", "IINLS", s.NINL, kMaxInlets,
                {{"IINLE", s.nIINLE, true},
                 {"IBYPL1", s.nIBYPL1, true},
                 {"IBYPL2", s.nIBYPL2, true},
                 {"IBYPR1", s.nIBYPR1, true},
                 {"IBYPR2", s.nIBYPR2, true},
                 {"VVSE", s.nVVSE, false, kEmpty},
                 {"VVSF", s.nVVSF, false, kEmpty},
                 {"VVSBL", s.nVVSBL, false, kEmpty},
                 {"VVSBR", s.nVVSBR, false, kEmpty},
                 {"VVSAL", s.nVVSAL, false, kEmpty},
                 {"VVSAR", s.nVVSAR, false, kEmpty},
                 {"VVSEQ", s.nVVSEQ, true},
                 {"VVSFQ", s.nVVSFQ, true},
                 {"VVSBQL", s.nVVSBQL, true},
                 {"VVSBQR", s.nVVSBQR, true},
                 {"VVSAQL", s.nVVSAQL, true},
                 {"VVSAQR", s.nVVSAQR, true},
                 {"YINLL", s.nYINLL, false, "then the virtual shoreline ends follow the beach"},
                 {"YINLR", s.nYINLR, false, "then the virtual shoreline ends follow the beach"}});
}

void check_settings(SimulationState& s) {
  const float lf = s.length_factor;
  // Widths, breaker index and closure depth divide the transport and the
  // shoreline change; a negative transport coefficient turns the diffusion of
  // the shoreline into its opposite and makes the scheme blow up.
  if (s.DX(1) != -1.0f && !(s.DX(1) > 0.0f))
    input_error(s, {"DX must be > 0, or -1 to read the cell widths from DXFILE: DX is " +
                        number_text(s.DX(1) / lf) + ".",
                    "Please correct your .cfg file."});
  if (!(s.GAMMA > 0.0f))
    input_error(s, {"GAMMA, the breaker index, must be > 0: GAMMA is " + number_text(s.GAMMA) + ".",
                    "Please correct your .cfg file."});
  if (s.K1 < 0.0f)
    input_error(s, {"K1 must not be negative: K1 is " + number_text(s.K1) + ".",
                    "Please correct your .cfg file."});
  if (s.K2 < 0.0f)
    input_error(s, {"K2 must not be negative: K2 is " + number_text(s.K2) + ".",
                    "Please correct your .cfg file."});
  if (!(s.DCLOS > 0.0f))
    input_error(
        s, {"DCLOS, the depth of closure, must be > 0: DCLOS is " + number_text(s.DCLOS / lf) + ".",
            "Please correct your .cfg file."});
  // The station depth is where the offshore waves are given; the wave
  // relations divide by it.
  for (int i = 1; i <= std::min(s.NSTATIONS, kMaxStations); ++i) {
    if (!(s.WMDEP(i) > 0.0f))
      input_error(s, {"The depth on WAVEID line " + std::to_string(i) + " (station at cell " +
                          std::to_string(s.WCELL(i)) + ") must be > 0: it is " +
                          number_text(s.WMDEP(i) / lf) + ".",
                      "Please correct your .cfg file."});
  }
  // A permeability is the fraction of the transport that passes through a groin.
  auto permeability = [&](const OneBased<float, kMaxGroinsPerKind>& p,
                          const OneBased<int, kMaxGroinsPerKind>& cell, int count,
                          std::string_view keyword, std::string_view kind) {
    for (int k = 1; k <= std::min(count, kMaxGroinsPerKind); ++k) {
      if (!(p(k) >= 0.0f && p(k) <= 1.0f))
        input_error(
            s, {std::string(keyword) + " of the " + std::string(kind) + " at cell " +
                    std::to_string(cell(k)) + " must lie in 0..1: it is " + number_text(p(k)) + ".",
                "Please correct your .cfg file."});
    }
  };
  permeability(s.PNDG, s.IXNDG, s.NNDG, "PNDG", "non-diffracting groin");
  permeability(s.PDG, s.IXDG, s.NDG, "PDG", "diffracting groin");
  check_finite_values(s);
  check_plausible_ranges(s);
  check_dredging_windows(s);
}

void check_positions(SimulationState& s) {
  const int n = std::min(s.N, kMaxCells);
  if (n < 1) return;
  const float lf = s.length_factor;
  // The cell edges as the model forms them: X0 + DX(1), then one width more
  // for every cell.
  float x = s.X0;
  float smallest = s.DX(1);
  for (int i = 1; i <= n; ++i) {
    const float width = s.DX(i);
    if (!(width > 0.0f))
      input_error(s, {"The width of cell " + std::to_string(i) + " in the cell-width file " +
                          s.DXFILE + " must be > 0: it is " + number_text(width / lf) + ".",
                      "Please correct the cell-width file."});
    smallest = std::min(smallest, width);
    const float next = x + width;
    if (!std::isfinite(next))
      input_error(s, {"The cell edges X0 + DX(1) + ... pass the range of 32-bit reals at cell " +
                          std::to_string(i) + ".",
                      "Check X0 (" + number_text(s.X0 / lf) + ") and the cell widths."});
    if (!(next > x))
      input_error(s, {"X0 " + number_text(s.X0 / lf) +
                          " is too far from 0 for the cell widths: cell edges coincide.",
                      "Cell edges X0 + DX(1) + ... are 32-bit reals: " +
                          (i == 1 ? std::string("X0 and the edge of cell 1")
                                  : "the edges of cells " + std::to_string(i - 1) + " and " +
                                        std::to_string(i)) +
                          " are the same. Give X0 nearer to 0 (or wider cells)."});
    x = next;
  }
  // Distances of the structures from the x-axis: in metres, and as given.
  auto position = [&](float metres, float given, std::string_view keyword, std::string_view entry,
                      int k) {
    if (!distinct_at_cell_width(metres, smallest))
      input_error(s, {std::string(keyword) + " of " + std::string(entry) + " " + std::to_string(k) +
                          " is too far from the x-axis: it is " + number_text(given) + ".",
                      "Positions are 32-bit reals: there, two positions a cell width apart"
                      " are not distinct."});
  };
  for (int k = 1; k <= std::min(s.NNDG, kMaxGroinsPerKind); ++k)
    position(s.YNDG(k), s.YNDG(k) / lf, "YNDG", "non-diffracting groin", k);
  for (int k = 1; k <= std::min(s.NDG, kMaxGroinsPerKind); ++k)
    position(s.YDG(k), s.YDG(k) / lf, "YDG", "diffracting groin", k);
  for (int k = 1; k <= std::min(s.NDB, kMaxBreakwaters); ++k) {
    position(s.DBY1(k), s.DBY1(k) / lf, "DBY1", "detached breakwater", k);
    position(s.DBY2(k), s.DBY2(k) / lf, "DBY2", "detached breakwater", k);
  }
  for (int k = 1; k <= std::min(s.NSW, kMaxSeawalls); ++k) {
    position(s.SWY1(k) * lf, s.SWY1(k), "SWY1", "seawall segment", k);
    position(s.SWY2(k) * lf, s.SWY2(k), "SWY2", "seawall segment", k);
  }
  // The virtual shoreline ends of the inlets are used in metres as given.
  for (int k = 1; k <= std::min(s.NINL, kMaxInlets); ++k) {
    position(s.YINLL(k), s.YINLL(k), "YINLL", "inlet", k);
    position(s.YINLR(k), s.YINLR(k), "YINLR", "inlet", k);
  }
}

}  // namespace lotrema
