#include "input/input_checks.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "core/calendar.h"
#include "core/messages.h"
#include "input/config_reader.h"
#include "input/cross_shore_settings.h"
#include "input/georeference.h"
#include "input/record_dates.h"
#include "input/setting_checks.h"

namespace lotrema {

namespace {

// ---- Units ---------------------------------------------------------------

void set_unit_factors(SimulationState& s) {
  if (s.unit_system == 1) {
    s.length_factor = 1.0f;
    s.yard_factor = 1.0f;
  } else {
    s.length_factor = 0.3048f;
    s.yard_factor = 0.9144f;
  }
  // Station depths are lengths like any other: every table entry, once.
  for (int i = 1; i <= kMaxStations; ++i) s.WMDEP(i) *= s.length_factor;
}

// Shoal and bar volumes of the inlets, cubic yards to cubic metres.
void convert_inlet_volumes(SimulationState& s) {
  if (!s.inlets_present) return;
  if (s.NINL > kMaxInlets)
    limit_error(s, {" ERROR. TOO MANY INLETS (IINLS LINES).", " PLEASE CORRECT YOUR .cfg FILE."},
                kMaxInlets);
  const float v = s.yard_factor * s.yard_factor * s.yard_factor;
  for (int i = 1; i <= s.NINL; ++i) {
    for (auto* a : {&s.VVSE, &s.VVSF, &s.VVSBL, &s.VVSBR, &s.VVSAL, &s.VVSAR, &s.VVSEQ, &s.VVSFQ,
                    &s.VVSBQL, &s.VVSBQR, &s.VVSAQL, &s.VVSAQR})
      (*a)(i) *= v;
  }
}

void check_print_moments(SimulationState& s) {
  if (s.NOUT > kMaxPrintMoments)
    limit_error(s,
                {" ERROR. TOO MANY INTERMEDIATE PRINT-OUTS REQUESTED.",
                 " PLEASE CHANGE VALUE OF \"NOUT\" IN START FILE."},
                kMaxPrintMoments);
  // A print moment above 18000000 is a date: one that is no day of the
  // calendar would never come, and the moments after it would never be
  // reached either.
  for (int k = 1; k <= s.NOUT; ++k) {
    const int moment = s.PRDATE(k);
    if (moment > 18000000 && !is_calendar_date(s, moment))
      input_error(s, {"PRDATE " + std::to_string(moment) + " (print moment " + std::to_string(k) +
                          ") is not a calendar date YYYYMMDD.",
                      "Please correct your .cfg file."});
  }
}

// ---- Grid ----------------------------------------------------------------

void set_grid(SimulationState& s) {
  s.N = s.NX;
  // The capacity first, before any arithmetic on N (N + 1 of the largest
  // integer would overflow).
  if (s.N > kMaxCells)
    limit_error(
        s,
        {" ERROR. TOO MANY SHORELINE CELLS.", " PLEASE CHANGE VALUE OF \"nx\" IN YOUR .spd FILE."},
        kMaxCells);
  // The configured width applies to every cell (and the right end boundary);
  // -1.0 leaves the widths to the cell-width file.
  if (s.DX(1) != -1.0f) {
    const float width = s.DX(1) * s.length_factor;
    const int last = std::min(s.N + 1, kMaxBoundaries);
    for (int i = 1; i <= last; ++i) s.DX(i) = width;
  }
  // The orientation of the first cell and the end rules of the shoreline
  // update look one cell inwards from each end: a grid needs two cells.
  if (s.N < 2) input_error(s, {"NX must be at least 2."});
}

// ---- Groins --------------------------------------------------------------

void check_nondiffracting_groins(SimulationState& s) {
  s.ndg_present = s.NNDG > 0;
  if (s.NNDG <= 0) return;
  if (s.NNDG > kMaxGroinsPerKind)
    limit_error(s,
                {" ERROR. TOO MANY NON-DIFFRACTING GROINS. PLEASE",
                 " CHANGE VALUE OF \"NNDG\" IN YOUR .spd FILE."},
                kMaxGroinsPerKind);
  const int first = s.IXNDG(1), last = s.IXNDG(s.NNDG);
  if (first < 1 || first > s.N + 1 || last < 1 || last > s.N + 1)
    input_error(s, {" ERROR. NON-DIFFRACTING GROIN OUTSIDE CALCULATION GRID.",
                    " PLEASE CHANGE IN YOUR .spd FILE."});
  for (int k = 1; k <= s.NNDG; ++k) s.YNDG(k) *= s.length_factor;
}

void check_diffracting_groins(SimulationState& s) {
  s.dg_present = s.NDG > 0;
  s.dg_entries = 0;
  if (s.NDG <= 0) return;
  if (s.NDG > kMaxGroinsPerKind)
    limit_error(s,
                {" ERROR. TOO MANY DIFFRACTING GROINS. PLEASE CHANGE",
                 " VALUE OF \"NDG\" IN YOUR .spd FILE."},
                kMaxGroinsPerKind);
  const int first = s.IXDG(1), last = s.IXDG(s.NDG);
  if (first < 1 || first > s.N + 1 || last < 1 || last > s.N + 1)
    input_error(s, {" ERROR. DIFFRACTING GROIN OUTSIDE CALCULATION",
                    " GRID. PLEASE CHANGE IN YOUR .spd FILE."});
  // A groin inside the grid has a tip on each side; one at an end has one.
  s.dg_entries = 2 * s.NDG;
  if (first == 1) --s.dg_entries;
  if (last == s.N + 1) --s.dg_entries;
  for (int k = 1; k <= s.NDG; ++k) {
    s.YDG(k) *= s.length_factor;
    s.DDG(k) *= s.length_factor;
  }
}

// Both groin tables merged by cell; on equal cells the diffracting groin first.
void build_groin_list(SimulationState& s) {
  s.NGROIN = s.NNDG + s.NDG;
  if (s.NGROIN <= 0) return;
  int i = 1, j = 1;
  for (int k = 1; k <= s.NGROIN; ++k) {
    const bool take_dg = j <= s.NDG && (i > s.NNDG || s.IXDG(j) <= s.IXNDG(i));
    if (take_dg) {
      s.IG(k) = s.IXDG(j);
      s.YG(k) = s.YDG(j);
      s.PG(k) = s.PDG(j);
      ++j;
    } else {
      s.IG(k) = s.IXNDG(i);
      s.YG(k) = s.YNDG(i);
      s.PG(k) = s.PNDG(i);
      ++i;
    }
  }
  if (s.IG(1) == 2 || s.IG(s.NGROIN) == s.N)
    input_error(s, {" ERROR. GROIN NEXT TO GRID BOUNDARY. ",
                    " MOVE GROIN OR GRID ONE STEP IN EITHER DIRECTION."});
  for (int k = 2; k <= s.NGROIN; ++k)
    if (s.IG(k) - s.IG(k - 1) < 2)
      input_error(s, {" ERROR. GROINS MUST BE SEPARATED BY AT LEAST",
                      " TWO CALCULATION CELLS. PLEASE CHANGE."});
}

bool groin_at_left_end(const SimulationState& s) {
  return s.NGROIN > 0 && s.IG(1) == 1;
}
bool groin_at_right_end(const SimulationState& s) {
  return s.NGROIN > 0 && s.IG(s.NGROIN) == s.N + 1;
}
bool diffracting_groin_at_left_end(const SimulationState& s) {
  return s.NDG > 0 && s.IXDG(1) == 1;
}
bool diffracting_groin_at_right_end(const SimulationState& s) {
  return s.NDG > 0 && s.IXDG(s.NDG) == s.N + 1;
}

// ---- Detached breakwaters ------------------------------------------------

void build_breakwater_tips(SimulationState& s) {
  s.db_present = s.NDB > 0;
  s.NBWTIP = 0;
  if (s.NDB <= 0) return;
  if (s.NDB > kMaxBreakwaters)
    limit_error(s,
                {" ERROR. TOO MANY DETACHED BREAKWATERS. PLEASE",
                 " CHANGE VALUE OF \"NDB\" IN YOUR .spd FILE."},
                kMaxBreakwaters);
  // The tip positions and depths are converted where they are kept, so every
  // later use of them works in metres.
  for (int k = 1; k <= s.NDB; ++k) {
    s.DBY1(k) *= s.length_factor;
    s.DBY2(k) *= s.length_factor;
    s.DBDEP1(k) *= s.length_factor;
    s.DBDEP2(k) *= s.length_factor;
    s.IBWTIP(2 * k - 1) = s.DBI1(k);
    s.YBWTIP(2 * k - 1) = s.DBY1(k);
    s.DBWTIP(2 * k - 1) = s.DBDEP1(k);
    s.IBWTIP(2 * k) = s.DBI2(k);
    s.YBWTIP(2 * k) = s.DBY2(k);
    s.DBWTIP(2 * k) = s.DBDEP2(k);
  }
  s.NBWTIP = 2 * s.NDB;
  const int f = s.IBWTIP(1), l = s.IBWTIP(s.NBWTIP);
  if (f == 1 && !groin_at_left_end(s))
    input_error(s, {" ERROR. DETACHED BREAKWATER ENDING ON OPEN ",
                    " LEFT-HAND BOUNDARY NOT ALLOWED. ", " PLEASE CHANGE IN YOUR .spd FILE."});
  if (f == 1 && diffracting_groin_at_left_end(s) && s.YDG(1) != s.YBWTIP(1))
    input_error(s,
                {" ERROR. DETACHED BREAKWATER AND DIFFRACTING  GROIN ON",
                 " LEFT-HAND BOUNDARY MUST BE CONNECTED.  PLEASE CHANGE", " IN YOUR .spd FILE."});
  if (l == s.N + 1 && !groin_at_right_end(s))
    input_error(s, {" ERROR. DETACHED BREAKWATER ENDING ON OPEN ",
                    " RIGHT-HAND BOUNDARY NOT ALLOWED. ", " PLEASE CHANGE IN YOUR .spd FILE."});
  if (l == s.N + 1 && diffracting_groin_at_right_end(s) && s.YDG(s.NDG) != s.YBWTIP(s.NBWTIP))
    input_error(s,
                {" ERROR. DETACHED BREAKWATER AND DIFFRACTING GROIN ON",
                 " RIGHT-HAND BOUNDARY MUST BE CONNECTED.  PLEASE CHANGE", " IN YOUR .spd FILE."});
  if (f < 1 || l > s.N + 1)
    input_error(s, {" ERROR. DETACHED BREAKWATER TIP OUTSIDE ",
                    " CALCULATION GRID. PLEASE CHANGE IN YOUR .lotFILE."});
  // Computed transmission starts from one half.
  if (s.KTRANS == 1)
    for (int k = 1; k <= s.NDB; ++k) s.TRANDB(k) = 0.5f;
}

void put_left_marker(SimulationState& s) {
  for (int i = s.NBWTIP; i >= 1; --i) {
    s.IBWTIP(i + 1) = s.IBWTIP(i);
    s.YBWTIP(i + 1) = s.YBWTIP(i);
    s.DBWTIP(i + 1) = s.DBWTIP(i);
  }
  s.IBWTIP(1) = kLeftEndMarker;
  s.YBWTIP(1) = 0.0f;
  s.DBWTIP(1) = 0.0f;
  ++s.NBWTIP;
}

void append_right_marker(SimulationState& s) {
  ++s.NBWTIP;
  s.IBWTIP(s.NBWTIP) = kRightEndSortKey;
  s.YBWTIP(s.NBWTIP) = 0.0f;
  s.DBWTIP(s.NBWTIP) = 0.0f;
}

// ---- Lateral boundaries ----------------------------------------------------

// Shoreline movement at a moving-shoreline end, metres per time step.
float movement_per_step(SimulationState& s, float movement, int period,
                        std::initializer_list<std::string_view> period_error) {
  const float metres = movement * s.length_factor;
  switch (period) {
    case 1:  // over the whole run
      return metres / (s.ntsFromDays ? s.run_days_steps : static_cast<float>(s.NTS));
    case 2:  // per day
      return metres / s.STEPSDAY;
    case 3:  // per step
      return metres;
    default:
      input_error(s, period_error);
  }
}

void left_boundary(SimulationState& s) {
  s.YL = 0.0f;
  if (s.LBCTYPE < 0 || s.LBCTYPE > 3)
    input_error(s, {" ERROR. INVALID BOUNDARY CONDITION SPECIFICATION ON",
                    " LEFT-HAND MODEL BOUNDARY.  PLEASE CHANGE VALUEOF",
                    " \"LBCTYPE\" IN YOUR .cfg FILE."});
  switch (s.LBCTYPE) {
    case 0:
      if (groin_at_left_end(s))
        input_error(s, {" ERROR. BOTH \"PINNED-BEACH\" BOUNDARY CONDITION AND A",
                        " GROIN ARE SPECIFIED ON THE LEFT-HAND MODEL BOUNDARY.",
                        " NOT ALLOWED. PLEASE CHANGE YOUR .cfg FILE."});
      put_left_marker(s);
      if (s.LMOVY != 0.0f) {
        console_line(s, " WARNING. \"PINNED-BEACH\" BOUNDARY CONDITION SPECIFIED");
        console_line(s, " ON LEFT-HAND MODEL BOUNDARY AND A RATE OF SHORELINE");
        console_line(s, " CHANGE WAS ALSO SPECIFIED.  RATE OF SHORELINE CHANGE");
        console_line(s, " ON LEFT-HAND BOUNDARY REASSIGNED TO ZERO.");
        s.LMOVY = 0.0f;
      }
      break;
    case 3:
      if (groin_at_left_end(s))
        input_error(s, {" ERROR. BOTH \"MOVING-SHORELINE\" BOUNDARY CONDITION AND",
                        " A GROIN ARE SPECIFIED ON THE LEFT-HAND MODEL BOUNDARY.",
                        " NOT ALLOWED. PLEASE CHANGE YOUR .cfg FILE."});
      put_left_marker(s);
      s.YL = movement_per_step(s, s.LMOVY, s.LMOVPER,
                               {" ERROR. INVALID BOUNDARY MOVEMENT PERIOD SPECIFICATION",
                                " ON LEFT-HAND MODEL BOUNDARY.  PLEASE CHANGE VALUE OF",
                                " \"LMOVPER\" IN YOUR .cfg FILE."});
      break;
    default:  // 1 or 2: gated by a groin outside the grid
      if (s.LGROINY == 0.0f) {
        console_line(s, " WARNING. DISTANCE FROM GROIN TIP ON LEFT-HAND BOUNDARY");
        console_line(s, " TO SHORELINE OUTSIDE GRID SPECIFIED AS ZERO. PLEASE");
        console_line(s, " VERIFY VALUE OF \"LGROINY\" IN YOUR .cfg FILE.");
      }
      s.LGROINY *= s.length_factor;
      if (!diffracting_groin_at_left_end(s)) put_left_marker(s);
      break;
  }
}

void right_boundary(SimulationState& s) {
  s.YR = 0.0f;
  if (s.RBCTYPE < 0 || s.RBCTYPE > 3)
    input_error(s, {" ERROR. INVALID BOUNDARY CONDITION SPECIFICATION ON",
                    " RIGHT-HAND MODEL BOUNDARY.  PLEASE CHANGE VALUE OF",
                    " \"RBCTYPE\" IN YOUR .cfg FILE."});
  switch (s.RBCTYPE) {
    case 0:
      if (groin_at_right_end(s))
        input_error(s, {" ERROR. BOTH \"PINNED-BEACH\" BOUNDARY CONDITION AND A",
                        " GROIN ARE SPECIFIED ON THE RIGHT-HAND MODEL BOUNDARY.",
                        " NOT ALLOWED. PLEASE CHANGE YOUR .cfg FILE."});
      append_right_marker(s);
      if (s.RMOVY != 0.0f) {
        console_line(s, " WARNING. \"PINNED-BEACH\" BOUNDARY CONDITION SPECIFIED");
        console_line(s, " ON RIGHT-HAND MODEL BOUNDARY AND A RATE OF SHORELINE");
        console_line(s, " CHANGE WAS ALSO SPECIFIED.  RATE OF SHORELINE CHANGE");
        console_line(s, " ON RIGHT-HAND BOUNDARY REASSIGNED TO ZERO.");
        s.RMOVY = 0.0f;
      }
      break;
    case 3:
      if (groin_at_right_end(s))
        input_error(s, {" ERROR. BOTH \"MOVING-SHORELINE\" BOUNDARY CONDITION AND",
                        " A GROIN ARE SPECIFIED ON THE RIGHT-HAND MODEL  BOUNDARY.",
                        " NOT ALLOWED. PLEASE CHANGE YOUR .cfg FILE."});
      append_right_marker(s);
      s.YR = movement_per_step(s, s.RMOVY, s.RMOVPER,
                               {" ERROR. INVALID BOUNDARY MOVEMENT PERIOD SPECIFICATION",
                                " ON RIGHT-HAND MODEL BOUNDARY.  PLEASE CHANGE VALUE OF",
                                " \"RMOVPER\" IN YOUR .cfg FILE."});
      break;
    default:  // 1 or 2: the right gated boundary needs its groin at N+1
      if (!groin_at_right_end(s))
        input_error(s, {" ERROR. GATED BOUNDARY CONDITION SPECIFIED AT N+1,",
                        "BUT NO GROIN SPECIFIED AT N+1"});
      if (s.RGROINY == 0.0f) {
        console_line(s, " WARNING. DISTANCE FROM GROIN TIP ON RIGHT-HAND BOUNDARY");
        console_line(s, " TO SHORELINE OUTSIDE GRID SPECIFIED AS ZERO. PLEASE");
        console_line(s, " VERIFY VALUE OF \"RGROINY\" IN YOUR .cfg FILE.");
      }
      s.RGROINY *= s.length_factor;
      if (!diffracting_groin_at_right_end(s)) append_right_marker(s);
      break;
  }
}

// ---- Tip list of the diffracting structures ----------------------------------

struct GroinEntries {
  int count = 0;
  std::array<int, kMaxMergedGroins> cell{};
  std::array<float, kMaxMergedGroins> length{};
  std::array<float, kMaxMergedGroins> depth{};
};

// Every diffracting groin inside the grid gives two identical entries, one for
// each side; a groin at an end of the grid gives one.
void diffracting_groin_entries(const SimulationState& s, GroinEntries& e) {
  e.count = 0;
  for (int k = 1; k <= s.NDG; ++k) {
    const int c = s.IXDG(k);
    const int copies = (c == 1 || c == s.N + 1) ? 1 : 2;
    for (int n = 0; n < copies; ++n) {
      e.cell[static_cast<std::size_t>(e.count)] = c;
      e.length[static_cast<std::size_t>(e.count)] = s.YDG(k);
      e.depth[static_cast<std::size_t>(e.count)] = s.DDG(k);
      ++e.count;
    }
  }
}

void tip_list_error(SimulationState& s) {
  input_error(s, {" ERROR. DETACHED BREAKWATER CAN ONLY", " CONNECT TO A GROIN AT THE GROIN TIP.",
                  " PLEASE CONSULT YOUR MANUAL."});
}

void build_tip_list(SimulationState& s) {
  GroinEntries g;
  diffracting_groin_entries(s, g);
  s.NTIP = s.NBWTIP + g.count;
  if (s.NTIP == 0) {
    s.NTIP = 2;
    s.JTIP(1) = kLeftEndMarker;
    s.JTIP(2) = kRightEndMarker;
    s.YTIP(1) = s.YTIP(2) = 0.0f;
    s.DTIP(1) = s.DTIP(2) = 0.0f;
  } else {
    // Merge by cell; on equal cells the breakwater tip comes first, and a
    // groin entry in the cell of a breakwater tip must meet it at its tip.
    int i = 1;
    std::size_t j = 0;
    const auto groins = static_cast<std::size_t>(g.count);
    for (int k = 1; k <= s.NTIP; ++k) {
      const bool take_tip = j >= groins || (i <= s.NBWTIP && s.IBWTIP(i) <= g.cell[j]);
      if (take_tip) {
        s.JTIP(k) = s.IBWTIP(i);
        s.YTIP(k) = s.YBWTIP(i);
        s.DTIP(k) = s.DBWTIP(i);
        if (j < groins && s.IBWTIP(i) == g.cell[j]) {
          const float groin = g.length[j], tip = s.YBWTIP(i);
          const bool next_tip_here = i < s.NBWTIP && s.IBWTIP(i + 1) == s.IBWTIP(i);
          if (groin != tip && (groin > tip || next_tip_here)) tip_list_error(s);
        }
        ++i;
      } else {
        s.JTIP(k) = g.cell[j];
        s.YTIP(k) = g.length[j];
        s.DTIP(k) = g.depth[j];
        ++j;
      }
    }
  }
  // The right end is carried as 9998 so that it sorts last; it becomes -2.
  if (!diffracting_groin_at_right_end(s)) {
    if (s.NBWTIP > 0) s.IBWTIP(s.NBWTIP) = kRightEndMarker;
    s.JTIP(s.NTIP) = kRightEndMarker;
  }

  // Overlapping structures: breakwater tips out of order, or a diffracting
  // groin between the two tips of one breakwater.
  bool overlap = false;
  if (s.NBWTIP > 2)
    for (int i = 2; i <= s.NBWTIP; ++i)
      if (s.IBWTIP(i) != kRightEndMarker && s.IBWTIP(i) < s.IBWTIP(i - 1)) overlap = true;
  if (s.db_present && s.dg_present) {
    const int first = (s.NBWTIP > 0 && s.IBWTIP(1) == kLeftEndMarker) ? 2 : 1;
    for (int b = 0; b < s.NDB && first + 2 * b + 1 <= s.NBWTIP; ++b) {
      const int c1 = s.IBWTIP(first + 2 * b), c2 = s.IBWTIP(first + 2 * b + 1);
      for (std::size_t j = 0; j < static_cast<std::size_t>(g.count); ++j)
        if (c1 < g.cell[j] && g.cell[j] < c2) overlap = true;
    }
  }
  if (overlap)
    input_error(s, {" ERROR. DIFFRACTING STRUCTURES OVERLAP.", " PLEASE CONSULT YOUR MANUAL."});

  s.structure_count = s.NTIP / 2;
}

// The first tip of a breakwater (DBI1) is its left end, the second (DBI2) its
// right end, 0 standing for the right end of the grid. Tips inside the grid
// given the other way round would put the breakwater's tips out of order in
// the list of diffracting structures; the breakwater is named before that
// list is built.
void check_breakwater_order(SimulationState& s) {
  for (int k = 1; k <= std::min(s.NDB, kMaxBreakwaters); ++k) {
    // Tips outside the grid (0 standing for its right end) have their own message.
    if (s.DBI2(k) < 1 || s.DBI1(k) > s.N + 1 || s.DBI1(k) <= s.DBI2(k)) continue;
    input_error(s, {free_line("ERROR. DETACHED BREAKWATER", k, "HAS ITS TIPS REVERSED."),
                    " ITS FIRST TIP (DBI1) IS AT CELL " + std::to_string(s.DBI1(k)) +
                        ", ITS SECOND TIP (DBI2) AT CELL " + std::to_string(s.DBI2(k)) + ":",
                    " GIVE THE LEFT TIP AS DBI1 AND THE RIGHT TIP AS DBI2. PLEASE CHANGE YOUR"
                    " .cfg FILE."});
  }
}

// Every detached breakwater lies inside the grid and spans at least two
// cells. The checks above test only the first and the last tip against the
// grid (the tips between are held in order by the overlap test, which lets a
// tip at the right-end marker value through), and the shoreline update behind
// a breakwater needs an inner boundary in its lee: a breakwater of a single
// cell would make it apply the step's transport twice. A second tip at cell 0
// stands for the right end of the grid.
void check_breakwater_spans(SimulationState& s) {
  const int n = s.N;
  for (int k = 1; k <= s.NDB; ++k) {
    const int c1 = s.DBI1(k);
    const int c2 = (s.DBI2(k) == 0) ? n + 1 : s.DBI2(k);
    if (c1 < 1 || c1 > n + 1 || c2 < 1 || c2 > n + 1)
      input_error(s, {" ERROR. DETACHED BREAKWATER TIP OUTSIDE ",
                      " CALCULATION GRID. PLEASE CHANGE IN YOUR .lotFILE."});
    if (c2 - c1 < 2) {
      const std::string first =
          free_line("ERROR. DETACHED BREAKWATER", k, "SPANS FEWER THAN TWO CELLS.");
      const std::string second = " ITS TIPS ARE AT CELLS " + std::to_string(c1) + " AND " +
                                 std::to_string(c2) + ": THE SECOND TIP (DBI2) MUST LIE AT LEAST";
      input_error(
          s, {first, second, " TWO CELLS AFTER THE FIRST (DBI1). PLEASE CHANGE YOUR .cfg FILE."});
    }
  }
}

// ---- Seawalls and fills --------------------------------------------------------

void seawalls_and_solver_window(SimulationState& s) {
  if (s.NSW > kMaxSeawalls)
    limit_error(
        s, {" ERROR. TOO MANY SEAWALL SEGMENTS (ISWBEG LINES).", " PLEASE CORRECT YOUR .cfg FILE."},
        kMaxSeawalls);
  s.sw_present = s.NSW > 0;
  s.solver_first = 1;
  s.solver_last = s.N;
}

void check_fills(SimulationState& s) {
  s.bf_present = s.NBF > 0;
  if (s.NBF <= 0) return;
  if (s.NBF > kMaxFills)
    limit_error(s,
                {" ERROR. TOO MANY BEACH FILLS (BFDATS LINES).", " PLEASE CORRECT YOUR .cfg FILE."},
                kMaxFills);
  for (int k = 1; k <= s.NBF; ++k) {
    if (s.IBFS(k) <= 0 || s.IBFE(k) > s.N)
      input_error(s, {" ERROR. BEACH FILL IS OUTSIDE CALCULATION GRID.",
                      " PLEASE CORRECT YOUR .spd FILE."});
    if (s.IBFE(k) < s.IBFS(k))
      input_error(s, {" START X-COORDINATE OF BEACH FILL IS .GT. END X-COORDINATE.",
                      " PLEASE CORRECT YOUR .spd FILE."});
  }
  for (int k = 1; k <= s.NBF; ++k) s.YADD(k) *= s.length_factor;
}

// Values that the transport and the shoreline update divide by.
void check_model_parameters(SimulationState& s) {
  if (!(s.D50 > 0.0f)) input_error(s, {"D50 must be > 0."});
  if (s.K1 == 0.0f) input_error(s, {"K1 must not be 0."});
  if (!(s.DCLOS + s.BERMHT > 0.0f)) input_error(s, {"DCLOS + BERMHT must be > 0."});
}

}  // namespace

bool check_input(SimulationState& s, const std::string& file_name) {
  s.ISSTART = 1;
  if (!read_configuration(s, file_name)) return false;
  run_input_checks(s);
  check_georeference(s);
  return true;
}

void run_input_checks(SimulationState& s) {
  s.ISSTART = 1;
  check_table_columns(s);
  set_unit_factors(s);
  convert_inlet_volumes(s);
  compute_run_length(s);
  check_print_moments(s);
  s.BERMHT *= s.length_factor;
  s.DCLOS *= s.length_factor;
  set_grid(s);
  check_nondiffracting_groins(s);
  check_diffracting_groins(s);
  build_groin_list(s);
  build_breakwater_tips(s);
  left_boundary(s);
  right_boundary(s);
  check_breakwater_order(s);
  build_tip_list(s);
  check_breakwater_spans(s);
  seawalls_and_solver_window(s);
  check_fills(s);
  check_settings(s);
  check_model_parameters(s);
  check_cross_shore_settings(s);
}

}  // namespace lotrema
