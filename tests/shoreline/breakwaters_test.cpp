// Detached breakwaters: the lines, states, segment records and limit line
// built at start-up, the states of every step with burial and re-activation,
// and the shoreline update behind them (ceiling, bypass into the lee, outflow
// at an attached end, sand passed beyond the segment, final clamp), with the
// sand volume kept over many steps of a fixed wave field.
#include "shoreline/breakwaters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "input/input_checks.h"
#include "shoreline/breakwater_segments.h"
#include "shoreline/shoreline_update.h"
#include "shoreline/transport.h"
#include "structures/structure_lists.h"

namespace lotrema {
namespace {

constexpr double kF = 360.0;  // DT 1 h over DCLOS + BERMHT = 10 m
constexpr double kDx = 20.0;
constexpr double kDeg = 3.14159265358979 / 180.0;

// Transport that moves a cell of 20 m by `metres` in one step.
float rate_for(double metres) {
  return static_cast<float>(metres * kDx / kF);
}

// A metric coast of n cells of 20 m with pinned ends and one-hour steps
// (F = 360 s/m). Structures are added first; the test sets the initial
// shoreline in Y, then prepare() runs the input checks, the structure
// preparation and the breakwater set-up as the program does.
struct Coast {
  std::ostringstream console;
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  SimulationState& s = *state;

  explicit Coast(int n) {
    s.console = &console;
    s.unit_system = 1;
    s.SIMDATS = 20000101;
    s.SIMDATE = 20000102;
    s.DT = 1.0f;
    s.DTSAVE = 1.0f;
    s.NX = n;
    s.DX(1) = 20.0f;
    s.D50 = 0.2f;
    s.DCLOS = 8.0f;
    s.BERMHT = 2.0f;
  }
  void breakwater(int c1, float y1, int c2, float y2) {
    ++s.NDB;
    s.DBI1(s.NDB) = c1;
    s.DBY1(s.NDB) = y1;
    s.DBDEP1(s.NDB) = 2.0f;
    s.DBI2(s.NDB) = c2;
    s.DBY2(s.NDB) = y2;
    s.DBDEP2(s.NDB) = 2.0f;
    s.TRANDB(s.NDB) = 0.0f;
    // Every column of the table as read from a configuration, one line each.
    s.nDBY1 = s.nDBDEP1 = s.nDBI2 = s.nDBY2 = s.nDBDEP2 = s.nTRANDB = s.NDB;
  }
  void diffracting_groin(int cell, float length) {
    ++s.NDG;
    s.IXDG(s.NDG) = cell;
    s.YDG(s.NDG) = length;
    s.DDG(s.NDG) = 3.0f;
    s.nYDG = s.nDDG = s.NDG;
  }
  void prepare() {
    run_input_checks(s);
    assign_structure_codes(s);
    check_groin_breakwater_connection(s);
    build_working_shoreline(s);
    build_seawall_line(s);
    build_interval_list(s);
    setup_breakwaters(s);
  }
  // One update of the shoreline with the given transport and bypass.
  void update(const std::vector<float>& q, int bypass_boundary = 0, float bypass = 0.0f) {
    for (int i = 1; i <= s.N + 1; ++i) {
      s.Q(i) = q[static_cast<std::size_t>(i - 1)];
      s.QBW(i) = 0.0f;
    }
    if (bypass_boundary > 0) s.QBW(bypass_boundary) = bypass;
    y_start.assign(s.Y.begin(), s.Y.begin() + s.N);
    update_shoreline(s);
    treat_breakwater_segments(s);
  }
  // Change of cell i in the last update.
  double change(int i) const { return s.Y(i) - y_start[static_cast<std::size_t>(i - 1)]; }
  // Sand gained by the coast in the last update against what entered at the
  // two ends, both per metre of profile height (the transport is 32-bit).
  void expect_volume_kept() const {
    double gained = 0.0;
    double moved = 0.0;
    for (int i = 1; i <= s.N; ++i) {
      gained += change(i) * kDx;
      moved += std::abs(change(i)) * kDx;
    }
    const double entered = kF * (static_cast<double>(s.Q(1)) - s.Q(s.N + 1));
    EXPECT_NEAR(gained, entered, 1e-5 * (moved + 1.0));
  }
  std::vector<double> y_start;
};

template <class Array>
std::vector<float> row(const Array& a, int from, int to) {
  std::vector<float> v;
  for (int i = from; i <= to; ++i) v.push_back(static_cast<float>(a(i)));
  return v;
}

// ---- Start-up ------------------------------------------------------------------

TEST(BreakwaterSetUp, LevelBreakwaterLimitsTheWholeGrid) {
  Coast c(50);
  c.breakwater(20, 100.0f, 30, 100.0f);
  c.prepare();
  const SimulationState& s = c.s;
  EXPECT_EQ(s.YBW(19), kNoBreakwaterLine);
  EXPECT_EQ(row(s.YBW, 20, 29), std::vector<float>(10, 100.0f));
  EXPECT_EQ(s.YBW(30), kNoBreakwaterLine);
  EXPECT_EQ(row(s.YBW0, 1, 50), row(s.YBW, 1, 50));
  EXPECT_EQ(s.BWFLAG(19), 0);
  EXPECT_EQ(row(s.BWFLAG, 20, 29), std::vector<float>(10, 1.0f));
  EXPECT_EQ(s.BWFLAG(30), 0);
  EXPECT_EQ(row(s.YBWX, 1, 50), std::vector<float>(50, 100.0f));
  EXPECT_EQ(s.bw_segment(1).first_cell, 20);
  EXPECT_EQ(s.bw_segment(1).last_cell, 29);
  EXPECT_EQ(s.bw_segment(1).groin_connection, 0);
  EXPECT_EQ(row(s.TIPSKIP, 1, s.NTIP), std::vector<float>(static_cast<std::size_t>(s.NTIP), 0));
}

// A sloping breakwater starts a quarter cell from its first tip and rises
// with the spacing of the cell centres; the limit line is level beyond the
// grid's first value, runs straight to the tip of a groin and is level after it.
TEST(BreakwaterSetUp, SlopingLineAndLimitLineFilledToAGroinTip) {
  Coast c(80);
  c.breakwater(10, 80.0f, 14, 100.0f);  // slope 20 m over 80 m
  c.diffracting_groin(40, 50.0f);
  c.prepare();
  const SimulationState& s = c.s;
  EXPECT_EQ(row(s.YBW, 10, 13), (std::vector<float>{81.25f, 86.25f, 91.25f, 96.25f}));
  EXPECT_EQ(row(s.YBWX, 1, 9), std::vector<float>(9, 81.25f));
  EXPECT_EQ(row(s.YBWX, 10, 13), row(s.YBW, 10, 13));
  // From 96.25 at cell 13 to 50 at cell 39 over 26 cells: 1.7788 m per cell.
  for (int j = 14; j <= 38; ++j) {
    EXPECT_NEAR(s.YBWX(j), 96.25 - (j - 13) * 46.25 / 26.0, 1e-4) << "cell " << j;
  }
  EXPECT_EQ(row(s.YBWX, 39, 80), std::vector<float>(42, 50.0f));
  EXPECT_EQ(s.GCONN(1), 0);
}

// A second tip at cell 0 carries the breakwater, level, to the right end of
// the grid (possible between diffracting groins on both gated ends).
TEST(BreakwaterSetUp, SecondTipAtCellZeroRunsLevelToTheRightEnd) {
  Coast c(30);
  c.s.LBCTYPE = 1;
  c.s.RBCTYPE = 1;
  c.s.LGROINY = c.s.RGROINY = 10.0f;
  c.diffracting_groin(1, 80.0f);
  c.diffracting_groin(31, 70.0f);
  c.breakwater(1, 80.0f, 0, 95.0f);
  c.prepare();
  const SimulationState& s = c.s;
  EXPECT_EQ(row(s.YBW, 1, 30), std::vector<float>(30, 80.0f));
  EXPECT_EQ(row(s.BWFLAG, 1, 30), std::vector<float>(30, 1.0f));
  EXPECT_EQ(s.bw_segment(1).first_cell, 1);
  EXPECT_EQ(s.bw_segment(1).last_cell, 30);
  EXPECT_EQ(s.bw_segment(1).groin_connection, 1);
  EXPECT_EQ(s.GCONN(1), 1);
  EXPECT_EQ(s.GCONN(2), 2);
}

// Two breakwaters meeting at a diffracting groin: the groin at the shared tip
// connects both (code 2 for the first, 1 for the second, GCONN 3). A groin
// shorter than the first tip stands at the first breakwater's first cell
// (GCONN 1) but does not connect it: the tip positions must be equal.
TEST(BreakwaterSetUp, GroinConnectionsAtTheTips) {
  Coast c(60);
  c.s.LBCTYPE = 0;
  c.diffracting_groin(20, 90.0f);
  c.diffracting_groin(30, 100.0f);
  c.breakwater(20, 100.0f, 30, 100.0f);
  c.breakwater(30, 100.0f, 40, 100.0f);
  c.prepare();
  const SimulationState& s = c.s;
  EXPECT_EQ(s.bw_segment(1).groin_connection, 2);
  EXPECT_EQ(s.bw_segment(2).groin_connection, 1);
  EXPECT_EQ(s.bw_segment(2).first_cell, 30);
  EXPECT_EQ(s.bw_segment(2).last_cell, 39);
  EXPECT_EQ(s.GCONN(1), 1);
  EXPECT_EQ(s.GCONN(2), 3);
  // The shorter groin gives the limit line its tip on the free cell beside it.
  EXPECT_EQ(s.YBWX(19), 90.0f);
  EXPECT_EQ(row(s.YBWX, 1, 18), std::vector<float>(18, 90.0f));
  EXPECT_EQ(row(s.YBWX, 20, 60), std::vector<float>(41, 100.0f));
}

// An initial shoreline seaward of the line buries the breakwater there; a
// diffracting groin at a buried first cell is buried with it (code 4) and
// gives the limit line no tip.
TEST(BreakwaterSetUp, ShorelineSeawardOfTheLineIsInactiveFromTheStart) {
  Coast c(50);
  c.diffracting_groin(20, 100.0f);
  c.breakwater(20, 100.0f, 30, 100.0f);
  c.s.Y(20) = 101.0;
  c.s.Y(22) = 100.5;
  c.s.Y(25) = 100.0;  // on the line, not seaward of it
  c.prepare();
  const SimulationState& s = c.s;
  for (int i : {20, 22}) {
    EXPECT_EQ(s.YBW(i), kNoBreakwaterLine) << "cell " << i;
    EXPECT_EQ(s.BWFLAG(i), -2) << "cell " << i;
    EXPECT_EQ(s.YBW0(i), 100.0f) << "cell " << i;
  }
  EXPECT_EQ(s.BWFLAG(25), 1);
  EXPECT_EQ(s.ISTRUCT(20), 4);
  EXPECT_EQ(row(s.YBWX, 1, 50), std::vector<float>(50, 100.0f));
}

// ---- States of every step ---------------------------------------------------------

TEST(BreakwaterStates, AttachWithinTwoCentimetresAndFreeAgain) {
  Coast c(50);
  c.breakwater(20, 100.0f, 30, 100.0f);
  c.prepare();
  SimulationState& s = c.s;
  s.Y(25) = 99.99;
  s.Y(26) = 99.97;
  s.Y(27) = 100.5;
  update_breakwater_states(s);
  EXPECT_EQ(s.BWFLAG(25), -1);
  EXPECT_EQ(s.BWFLAG(26), 1);
  EXPECT_EQ(s.BWFLAG(27), -1);
  EXPECT_EQ(s.BWFLAG(24), 1);
  s.Y(25) = 99.9;
  update_breakwater_states(s);
  EXPECT_EQ(s.BWFLAG(25), 1);
}

// A buried breakwater keeps its tips out of the diffraction while the
// shoreline at its first cell stays seaward; once that shoreline lies 0.02 m
// landward of the line as built, the breakwater returns, attached. The limit
// line takes back the breakwater line, but not 99999 at the second tip cell,
// which has none.
TEST(BreakwaterStates, BuriedBreakwaterSkipsItsTipsUntilItReturns) {
  Coast c(60);
  c.breakwater(20, 100.0f, 30, 100.0f);
  c.breakwater(40, 100.0f, 50, 100.0f);
  for (int i = 20; i <= 29; ++i) c.s.Y(i) = 101.0;
  c.prepare();
  SimulationState& s = c.s;
  ASSERT_EQ(row(s.JTIP, 1, s.NTIP), (std::vector<float>{-1, 20, 30, 40, 50, -2}));
  EXPECT_EQ(s.YBWX(30), 100.0f);

  update_breakwater_states(s);
  EXPECT_EQ(row(s.TIPSKIP, 1, 6), (std::vector<float>{0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(row(s.BWFLAG, 20, 29), std::vector<float>(10, -2.0f));

  s.Y(20) = 99.9;
  update_breakwater_states(s);
  EXPECT_EQ(row(s.YBW, 20, 29), std::vector<float>(10, 100.0f));
  EXPECT_EQ(s.YBW(30), kNoBreakwaterLine);
  EXPECT_EQ(row(s.YBWX, 20, 30), std::vector<float>(11, 100.0f));
  EXPECT_EQ(row(s.BWFLAG, 20, 29), std::vector<float>(10, -1.0f));
  EXPECT_EQ(row(s.TIPSKIP, 1, 6), std::vector<float>(6, 0.0f));
  EXPECT_EQ(row(s.BWFLAG, 40, 49), std::vector<float>(10, 1.0f));

  update_breakwater_states(s);
  EXPECT_EQ(s.BWFLAG(20), 1);
  EXPECT_EQ(s.BWFLAG(21), -1);
}

// Re-activation at the first cell brings back the breakwater that starts
// where this one ends. Both diffracting groins buried with them stand again:
// the one at the cell that re-opened, whose tip the limit line takes on both
// sides, and the one at the shared tip.
TEST(BreakwaterStates, ReactivationReachesTheAdjoiningBreakwaterAndItsGroins) {
  Coast c(60);
  c.diffracting_groin(20, 100.0f);
  c.diffracting_groin(30, 100.0f);
  c.breakwater(20, 100.0f, 30, 100.0f);
  c.breakwater(30, 100.0f, 40, 100.0f);
  for (int i = 20; i <= 39; ++i) c.s.Y(i) = 101.0;
  c.prepare();
  SimulationState& s = c.s;
  ASSERT_EQ(s.ISTRUCT(20), 4);
  ASSERT_EQ(s.ISTRUCT(30), 4);
  EXPECT_EQ(s.YBWX(19), kNoBreakwaterLine);  // no line and no standing groin anywhere

  update_breakwater_states(s);
  s.Y(20) = 99.9;
  update_breakwater_states(s);
  EXPECT_EQ(row(s.YBW, 20, 39), std::vector<float>(20, 100.0f));
  EXPECT_EQ(row(s.BWFLAG, 20, 39), std::vector<float>(20, -1.0f));
  EXPECT_EQ(s.ISTRUCT(20), 1);
  EXPECT_EQ(s.ISTRUCT(30), 1);
  EXPECT_EQ(row(s.YBWX, 19, 39), std::vector<float>(21, 100.0f));
  EXPECT_EQ(s.YBWX(40), kNoBreakwaterLine);
  for (int t = 1; t <= s.NTIP; ++t) EXPECT_EQ(s.TIPSKIP(t), 0) << "tip " << t;
}

// ---- Shoreline update behind a breakwater -------------------------------------------

// Sand moving right stops at boundary 26. Cell 25, 0.5 m from its line, would
// gain 2 m: it is set onto the line and its inflow cut to 0.5 m; the cut
// transport reaches cell 24, which keeps the other 1.5 m.
TEST(BreakwaterUpdate, SalientReachingTheLineGainsExactlyItsRoom) {
  Coast c(60);
  c.breakwater(20, 10.0f, 30, 10.0f);
  c.s.Y(25) = 9.5;
  c.prepare();
  std::vector<float> q(61, 0.0f);
  std::fill(q.begin(), q.begin() + 25, rate_for(2.0));
  c.update(q);
  EXPECT_EQ(c.s.Y(25), 10.0);
  EXPECT_NEAR(c.s.Q(25), rate_for(0.5), 1e-7);
  EXPECT_NEAR(c.change(24), 1.5, 1e-5);
  for (int i : {1, 19, 20, 23, 26, 60}) EXPECT_NEAR(c.change(i), 0.0, 1e-5) << "cell " << i;
  c.expect_volume_kept();
}

// Cell 25 receives from both sides and would gain 2 m with 1 m of room: both
// inflows are halved, and the cells upstream on either side keep the rest.
TEST(BreakwaterUpdate, CellFedFromBothSidesScalesBothInflows) {
  Coast c(60);
  c.breakwater(20, 10.0f, 30, 10.0f);
  c.s.Y(25) = 9.0;
  c.prepare();
  const float q = rate_for(1.0);
  std::vector<float> flow(61, -q);
  std::fill(flow.begin(), flow.begin() + 25, q);
  c.update(flow);
  EXPECT_EQ(c.s.Y(25), 10.0);
  EXPECT_NEAR(c.s.Q(25), q / 2, 1e-7);
  EXPECT_NEAR(c.s.Q(26), -q / 2, 1e-7);
  EXPECT_NEAR(c.change(24), 0.5, 1e-5);
  EXPECT_NEAR(c.change(26), 0.5, 1e-5);
  EXPECT_NEAR(c.change(23), 0.0, 1e-5);
  EXPECT_NEAR(c.change(27), 0.0, 1e-5);
  c.expect_volume_kept();
}

// Bypass of 0.3 m (in one cell) into the lee of a breakwater at 40 m, over
// a steady transport of 1 m per step. The transport rate has taken the bypass
// off the boundary at the lee's end, and the update takes it off once more
// before it places what fits: with room, each cell of the near half of the
// lee takes one fifth; the cell at the end keeps the transport of the
// boundary beyond it, and the cell before the lee the bypass taken twice.
TEST(BreakwaterUpdate, BypassSpreadOverTheNearHalfOfTheLee) {
  struct Case {
    const char* name;
    int direction;  // +1 sand from the left, -1 from the right
  };
  for (const Case k : {Case{"from the left", 1}, Case{"from the right", -1}}) {
    SCOPED_TRACE(k.name);
    Coast c(60);
    c.breakwater(20, 40.0f, 30, 40.0f);
    c.prepare();
    const float q = k.direction * rate_for(1.0);
    const float b = k.direction * rate_for(0.3);
    const int end = (k.direction > 0) ? 20 : 30;  // boundary where the sand enters the lee
    std::vector<float> flow(61, q);
    flow[static_cast<std::size_t>(end - 1)] = q - b;
    c.update(flow, end, b);
    // Cells from the entry inwards, and the cell before the lee.
    const int in = (k.direction > 0) ? 1 : -1;
    const int first = (k.direction > 0) ? 20 : 29;
    EXPECT_NEAR(c.change(first - in), 0.3, 1e-5);
    EXPECT_NEAR(c.change(first), -0.54, 1e-5);
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(c.change(first + in * j), 0.06, 1e-5);
    for (int j = 5; j <= 9; ++j) EXPECT_NEAR(c.change(first + in * j), 0.0, 1e-5);
    c.expect_volume_kept();
  }
}

// The near half of the lee is full: none of the bypass fits. It passes the
// segment and is spread evenly beyond the downstream end, over the cells
// whose widths just exceed the 40 m from the breakwater line to the shoreline
// there: three cells of 20 m.
TEST(BreakwaterUpdate, BypassIntoAFullLeePassesBeyondTheDownstreamEnd) {
  Coast c(60);
  c.breakwater(20, 40.0f, 30, 40.0f);
  for (int i = 20; i <= 24; ++i) c.s.Y(i) = 40.0;
  c.prepare();
  const float q = rate_for(1.0);
  const float b = rate_for(0.3);
  std::vector<float> flow(61, q);
  flow[19] = q - b;
  c.update(flow, 20, b);
  EXPECT_NEAR(c.change(19), 0.3, 1e-5);
  EXPECT_NEAR(c.change(20), -0.6, 1e-5);
  for (int i = 21; i <= 29; ++i) EXPECT_NEAR(c.change(i), 0.0, 1e-5) << "cell " << i;
  for (int i = 30; i <= 32; ++i) EXPECT_NEAR(c.change(i), 0.1, 1e-5) << "cell " << i;
  EXPECT_NEAR(c.change(33), 0.0, 1e-5);
  EXPECT_NEAR(c.s.Q(30), q + b, 1e-7);
  EXPECT_NEAR(c.s.Q(31), q + 2 * b / 3, 1e-7);
  EXPECT_NEAR(c.s.Q(32), q + b / 3, 1e-7);
  c.expect_volume_kept();
}

// The shoreline at the downstream end lies 0.5 m from the line, within a cell
// width: the outflow there shrinks to 0.5/20 of itself.
TEST(BreakwaterUpdate, OutflowAtANearlyAttachedEndShrinks) {
  Coast c(60);
  c.breakwater(20, 10.0f, 30, 10.0f);
  c.s.Y(29) = 9.5;
  c.prepare();
  const float q = rate_for(0.1);
  c.update(std::vector<float>(61, q));
  EXPECT_NEAR(c.s.Q(30), q * 0.025, 1e-9);
  EXPECT_NEAR(c.change(29), 0.0975, 1e-6);
  EXPECT_NEAR(c.change(30), -0.0975, 1e-6);
  c.expect_volume_kept();
}

// The limit line (10 m, level along the grid from a breakwater at 10 m) only
// limits an advance. Cell 40 advances from 9.8 m by 0.5 m: it stops on the
// line, keeping 0.4 of its gain. A headland at 30 m, seaward of the line:
// cells 45 and 47 erode by 0.5 m and stay where they are; cell 46 would
// advance and stays at 30 m. Each advance cut shifts the transport of all
// boundaries on either side, so the sand not taken leaves through the grid
// ends and no other cell moves.
TEST(BreakwaterUpdate, FinalClampLimitsAdvanceAndNeverDeletesSand) {
  Coast c(60);
  c.breakwater(20, 10.0f, 30, 10.0f);
  c.s.Y(40) = 9.8;
  for (int i = 45; i <= 47; ++i) c.s.Y(i) = 30.0;
  c.prepare();
  const float r = rate_for(0.5);
  std::vector<float> q(61, 0.0f);
  q[39] = q[45] = q[47] = r;  // boundaries 40, 46, 48
  c.update(q);
  const SimulationState& s = c.s;
  EXPECT_EQ(s.Y(40), 10.0);
  EXPECT_NEAR(c.change(39), -0.5, 1e-5);
  EXPECT_NEAR(s.Y(45), 29.5, 1e-5);
  EXPECT_EQ(s.Y(46), 30.0);
  EXPECT_NEAR(s.Y(47), 29.5, 1e-5);
  EXPECT_NEAR(c.change(48), 0.5, 1e-5);
  // 0.3 of cell 40's gain and all of cell 46's leave half to each side.
  EXPECT_NEAR(s.Q(1), -0.8 * r, 1e-8);
  EXPECT_NEAR(s.Q(61), 0.8 * r, 1e-8);
  for (int i : {1, 20, 25, 38, 41, 44, 49, 60}) EXPECT_NEAR(c.change(i), 0.0, 1e-5) << i;
  c.expect_volume_kept();
}

// ---- Many steps of a fixed wave field ----------------------------------------------

// A breakwater at 25 m over cells 30..39 shelters its lee (breaking height
// 0.3 m instead of 1 m between its cells) from oblique waves; a headland at 35 m stands seaward
// of the limit line further along. Over 600 one-hour steps the salient grows
// to the line and attaches, sand bypasses into the lee, the headland erodes.
// The sand volume of the coast changes exactly by what crossed the two grid
// ends, and no cell advances past the limit line.
TEST(BreakwaterUpdate, SandVolumeKeptOverManyStepsOfAShelteredWaveField) {
  for (const double angle : {10.0, -10.0}) {
    SCOPED_TRACE(angle);
    Coast c(80);
    c.breakwater(30, 25.0f, 40, 25.0f);
    for (int i = 1; i <= 80; ++i) c.s.Y(i) = std::max(0.0, 35.0 - 6.0 * std::abs(i - 62));
    c.prepare();
    SimulationState& s = c.s;
    init_transport_constants(s);
    s.DLTZ(1) = 6.0f;
    s.T = 8.0f;
    for (int i = 1; i <= 81; ++i) {
      s.HBD(i) = (i >= 31 && i <= 39) ? 0.3f : 1.0f;
      s.ZBD(i) = static_cast<float>(angle * kDeg);
    }
    compute_breaking_celerity(s);

    const double height = s.DCLOS + s.BERMHT;
    std::vector<double> y0(s.Y.begin(), s.Y.begin() + 80);
    double entered = 0.0;  // m3 through the grid ends
    bool attached = false;
    for (int step = 1; step <= 600; ++step) {
      update_breakwater_states(s);
      compute_slope_and_orientation(s);
      transport_step(s);
      entered += (static_cast<double>(s.Q(1)) - s.Q(81)) * s.DT * 3600.0;
      for (int i = 1; i <= 80; ++i) {
        const double cap = std::max(static_cast<double>(s.YBWX(i)), s.YOLD(i));
        ASSERT_TRUE(s.Y(i) <= s.YOLD(i) || s.Y(i) <= cap + 1e-9)
            << "step " << step << " cell " << i;
        attached = attached || s.BWFLAG(i) == -1;
      }
      if (step == 1) {
        EXPECT_GT(s.Y(62), 30.0);  // the headland is not cut back to the line
      }
    }
    double volume = 0.0;
    double moved = 0.0;
    for (int i = 1; i <= 80; ++i) {
      const double dv = (s.Y(i) - y0[static_cast<std::size_t>(i - 1)]) * s.DX(i) * height;
      volume += dv;
      moved += std::abs(dv);
    }
    EXPECT_TRUE(attached);
    EXPECT_GT(moved, 1.0e4);
    EXPECT_NEAR(volume, entered, 1e-6 * moved);
  }
}

}  // namespace
}  // namespace lotrema
