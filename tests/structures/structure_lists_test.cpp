// Structure codes, the groin-breakwater connection check, the working frame,
// the seawall line and the interval list of the diffracting structures.
#include "structures/structure_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

#include "core/messages.h"

namespace lotrema {
namespace {

// Cells and boundaries are 1-based: DX is set on all n+1 boundaries, and XB(i) = 10·i, so x grows
// by 10 per index. The seawall test interpolates against these spacings.
std::unique_ptr<SimulationState> make_state(int n) {
  auto s = std::make_unique<SimulationState>();
  s->N = n;
  for (int i = 1; i <= n + 1; ++i) s->DX(i) = 10.0f;
  for (int i = 1; i <= n; ++i) s->XB(i) = 10.0f * static_cast<float>(i);
  return s;
}

// ---------------------------------------------------------------------------
// Structure codes

TEST(StructureCodes, DiffractingGroinsMarkTheirNeighboursExceptAtTheGridEnds) {
  // With N = 30 the boundaries run 1..31, so the groins at 1 and 31 stand on the grid ends. Each
  // groin is expected to get code 1 and each neighbour code 2, but only on the side that lies
  // inside the grid: boundaries 2 and 30.
  auto s = make_state(30);
  s->dg_present = true;
  s->NDG = 3;
  s->IXDG(1) = 1;
  s->IXDG(2) = 15;
  s->IXDG(3) = 31;
  assign_structure_codes(*s);
  EXPECT_EQ(s->ISTRUCT(1), 1);
  EXPECT_EQ(s->ISTRUCT(2), 2);
  EXPECT_EQ(s->ISTRUCT(14), 2);
  EXPECT_EQ(s->ISTRUCT(15), 1);
  EXPECT_EQ(s->ISTRUCT(16), 2);
  EXPECT_EQ(s->ISTRUCT(30), 2);
  EXPECT_EQ(s->ISTRUCT(31), 1);
  EXPECT_EQ(s->ISTRUCT(3), 0);
  EXPECT_EQ(s->ISTRUCT(17), 0);
}

TEST(StructureCodes, NonDiffractingGroinOverwritesTheMarkOfANeighbour) {
  // The diffracting groin at 10 would mark 11 with 2. The non-diffracting groin there must leave
  // -1 on 11, while 9 keeps its 2.
  auto s = make_state(30);
  s->dg_present = true;
  s->NDG = 1;
  s->IXDG(1) = 10;
  s->ndg_present = true;
  s->NNDG = 2;
  s->IXNDG(1) = 11;
  s->IXNDG(2) = 20;
  assign_structure_codes(*s);
  EXPECT_EQ(s->ISTRUCT(9), 2);
  EXPECT_EQ(s->ISTRUCT(10), 1);
  EXPECT_EQ(s->ISTRUCT(11), -1);
  EXPECT_EQ(s->ISTRUCT(20), -1);
}

// ---------------------------------------------------------------------------
// Groin reaching a breakwater tip

struct ConnectionCase {
  // The breakwater tips below stand 100 out. A groin of 100 or 120 reaches them and must be
  // refused; 99.9 falls short and passes.
  float groin_length;
  bool refused;
};

TEST(GroinBreakwaterConnection, GroinReachingATipMustBeDiffracting) {
  for (const ConnectionCase c :
       {ConnectionCase{100.0f, true}, ConnectionCase{120.0f, true}, ConnectionCase{99.9f, false}}) {
    auto s = make_state(40);
    std::ostringstream prt;
    s->prt = &prt;
    s->ndg_present = true;
    s->NNDG = 1;
    s->IXNDG(1) = 20;
    s->YNDG(1) = c.groin_length;
    s->db_present = true;
    s->NDB = 1;
    s->NBWTIP = 4;
    // The tip list opens with marker -1 and closes with -2. The real tips at 20 and 30 belong to
    // the one breakwater, and cell 20 is shared with the groin.
    const int cells[] = {-1, 20, 30, -2};
    for (int t = 1; t <= 4; ++t) {
      s->IBWTIP(t) = cells[t - 1];
      // The end markers carry no distance, so they get 0.
      s->YBWTIP(t) = (cells[t - 1] > 0) ? 100.0f : 0.0f;
    }
    if (c.refused) {
      // A refusal must throw FatalError with the short line and write both lines of the long
      // message to the print file.
      try {
        check_groin_breakwater_connection(*s);
        ADD_FAILURE() << "groin of length " << c.groin_length << " accepted";
      } catch (const FatalError& e) {
        EXPECT_EQ(e.line(), fatal_line("ERROR.  Non-Diffracting groin connected to breakwater"));
        EXPECT_EQ(prt.str(),
                  "  ERROR. GROIN CONNECTED TO DETACHED BREAKWATER MUST BE\n"
                  "  CLASSIFIED AS A DIFFRACTING GROIN. PLEASE CHANGE YOUR .spd FILE.\n");
      }
    } else {
      EXPECT_NO_THROW(check_groin_breakwater_connection(*s));
      EXPECT_EQ(prt.str(), "");
    }
  }
}

// ---------------------------------------------------------------------------
// Working frame

TEST(WorkingShoreline, StructuresAndShorelineMoveToTheRegionalContourFrame) {
  auto s = make_state(4);
  s->IREG = 1;
  // The cell values of the regional contour. The contour at the boundaries comes from these, as
  // the next comment traces.
  const float yreg[] = {10.0f, 20.0f, 40.0f, 80.0f};
  for (int i = 1; i <= 4; ++i) {
    s->YREG(i) = yreg[i - 1];
    s->Y(i) = 100.0 + i;
  }
  // Regional contour at the boundaries: 5 (extrapolated), 15, 30, 60, 100 (extrapolated).
  s->NNDG = 1;
  // The non-diffracting groin at boundary 1 takes the extrapolated contour value 5, so its 200
  // becomes 195.
  s->IXNDG(1) = 1;
  s->YNDG(1) = 200.0f;
  s->NDG = 1;
  // Boundary 3 lies between cells of 20 and 40, so the contour there is 30. The groin's 200
  // becomes 170, and YG(2) at the same boundary gives the same result.
  s->IXDG(1) = 3;
  s->YDG(1) = 200.0f;
  s->NBWTIP = 3;
  s->IBWTIP(1) = -1;
  // Boundary 5 is past the last cell and takes the extrapolated 100, so the tip's 200 becomes 100.
  s->IBWTIP(2) = 5;
  s->YBWTIP(2) = 200.0f;
  s->IBWTIP(3) = -2;
  s->NGROIN = 2;
  s->IG(1) = 1;
  s->YG(1) = 200.0f;
  s->IG(2) = 3;
  s->YG(2) = 200.0f;
  s->NTIP = 3;
  s->JTIP(1) = -1;
  s->YTIP(1) = 7.0f;
  // Boundary 2 has contour 15, giving 200 - 15 = 185. The markers at 1 and 3 keep their 7.
  s->JTIP(2) = 2;
  s->YTIP(2) = 200.0f;
  s->JTIP(3) = -2;
  s->YTIP(3) = 7.0f;
  build_working_shoreline(*s);
  EXPECT_FLOAT_EQ(s->YNDG(1), 195.0f);
  EXPECT_FLOAT_EQ(s->YDG(1), 170.0f);
  EXPECT_FLOAT_EQ(s->YBWTIP(2), 100.0f);
  EXPECT_FLOAT_EQ(s->YG(1), 195.0f);
  EXPECT_FLOAT_EQ(s->YG(2), 170.0f);
  EXPECT_FLOAT_EQ(s->YTIP(2), 185.0f);
  EXPECT_FLOAT_EQ(s->YTIP(1), 7.0f);  // end markers stay
  EXPECT_FLOAT_EQ(s->YTIP(3), 7.0f);
  for (int i = 1; i <= 4; ++i) {
    // Each cell's shoreline loses its own YREG; e.g. cell 3 goes from 103 to 63. YINIT, YMAX and
    // YMIN must restart from the shifted value.
    EXPECT_DOUBLE_EQ(s->Y(i), 100.0 + i - yreg[i - 1]);
    EXPECT_DOUBLE_EQ(s->YINIT(i), s->Y(i));
    EXPECT_DOUBLE_EQ(s->YMAX(i), s->Y(i));
    EXPECT_DOUBLE_EQ(s->YMIN(i), s->Y(i));
  }
}

// ---------------------------------------------------------------------------
// Seawall line

TEST(SeawallLine, WithoutSeawallsTheLineIsMinus9999InAnyUnit) {
  // Without seawalls the -9999 stays unscaled for both factors. Cells outside a wall in the next
  // test get it converted and shifted.
  for (float lf : {1.0f, 0.3048f}) {
    auto s = make_state(5);
    s->length_factor = lf;
    build_seawall_line(*s);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s->YSW(i), -9999.0f);
  }
}

TEST(SeawallLine, InterpolatesInXBetweenItsEndsInTheWorkingFrame) {
  auto s = make_state(10);
  s->sw_present = true;
  s->NSW = 1;
  s->ISWBEG(1) = 3;
  s->ISWEND(1) = 7;
  // The ends are given in feet. They are expected to be converted by length_factor and then
  // lowered by YREG (2) into the working frame.
  s->SWY1(1) = 100.0f;  // feet
  s->SWY2(1) = 60.0f;
  s->length_factor = 0.3048f;
  for (int i = 1; i <= 10; ++i) {
    s->YREG(i) = 2.0f;
    s->Y(i) = 50.0;
  }
  // Off the wall, the nominal line at cell 9 is -9999·0.3048 - 2, about -3049.7. A shoreline at
  // -4000 lies behind that, so YSW(9) must take -4000.
  s->Y(9) = -4000.0;  // further landward than the nominal line: the line follows it
  build_seawall_line(*s);
  EXPECT_FLOAT_EQ(s->YSW(1), -9999.0f * 0.3048f - 2.0f);
  EXPECT_FLOAT_EQ(s->YSW(9), -4000.0f);
  EXPECT_FLOAT_EQ(s->YSW(3), 100.0f * 0.3048f - 2.0f);
  // Cell 5 (x = 50) is midway between cells 3 and 7 (x = 30 and 70). So 100 and 60 ft give 80 ft
  // before conversion.
  EXPECT_FLOAT_EQ(s->YSW(5), 80.0f * 0.3048f - 2.0f);
  EXPECT_FLOAT_EQ(s->YSW(7), 60.0f * 0.3048f - 2.0f);
}

TEST(SeawallLine, SeawallOutsideTheGridIsRefused) {
  // Each pair is invalid in its own way: a start at 0, an end past N = 10, and a reversed range.
  // Each must throw and name SEAWALL on the console.
  for (const auto& ends : std::vector<std::pair<int, int>>{{0, 5}, {3, 11}, {7, 3}}) {
    auto s = make_state(10);
    std::ostringstream console;
    s->console = &console;
    s->sw_present = true;
    s->NSW = 1;
    s->ISWBEG(1) = ends.first;
    s->ISWEND(1) = ends.second;
    EXPECT_THROW(build_seawall_line(*s), FatalError);
    EXPECT_NE(console.str().find("SEAWALL"), std::string::npos);
  }
}

// ---------------------------------------------------------------------------
// Interval list

struct Tip {
  // A negative cell is an end marker: -1 opens the list, -2 closes it.
  int cell;
  float y;
};

struct IntervalCase {
  const char* name;
  int n;
  // The tips as given. The builder may add markers, so the list it leaves is compared with
  // expected_cells.
  std::vector<Tip> tips;
  std::vector<float> trandb;
  std::vector<int> expected_cells;
  // One coefficient per interval between consecutive tips. An open stretch gets 1, a breakwater
  // its TRANDB, and the span between a diffracting groin's paired tips gets -1.
  std::vector<float> expected_coef;
  std::vector<int> expected_order;
  int expected_partial;
  // The boundaries whose ICONN must be 1. Every other boundary must be 0.
  std::vector<int> connected_cells;
};

TEST(IntervalList, BuildsCoefficientsOrderAndConnections) {
  const std::vector<IntervalCase> cases = {
      {"no structures", 30, {{-1, 0}, {-2, 0}}, {}, {-1, -2}, {1.0f}, {1}, 1, {}},
      {"one breakwater",
       30,
       {{-1, 0}, {10, 50}, {20, 50}, {-2, 0}},
       {0.4f},
       {-1, 10, 20, -2},
       {1.0f, 0.4f, 1.0f},
       {1, 3, 2},
       3,
       {}},
      {"opaque breakwater keeps the natural order",
       30,
       {{-1, 0}, {10, 50}, {20, 50}, {-2, 0}},
       {0.0f},
       {-1, 10, 20, -2},
       {1.0f, 0.0f, 1.0f},
       {1, 2, 3},
       2,
       {}},
      {"interior diffracting groin without left marker",
       30,
       {{15, 80}, {15, 80}, {-2, 0}},
       {},
       {-1, 15, 15, -2},
       {1.0f, -1.0f, 1.0f},
       {1, 2, 3},
       2,
       {}},
      {"diffracting groin at boundary 1 and a breakwater",
       30,
       {{1, 80}, {10, 50}, {20, 50}, {-2, 0}},
       {0.5f},
       {1, 1, 10, 20, -2},
       {-1.0f, 1.0f, 0.5f, 1.0f},
       {1, 2, 4, 3},
       3,
       {}},
      {"two breakwaters sharing a tip",
       30,
       {{-1, 0}, {10, 50}, {20, 50}, {20, 50}, {25, 60}, {-2, 0}},
       {0.3f, 0.6f},
       {-1, 10, 20, 25, -2},
       {1.0f, 0.3f, 0.6f, 1.0f},
       {1, 4, 2, 3},
       4,
       {20}},
      {"breakwater ending on a diffracting groin at its tip",
       30,
       {{-1, 0}, {10, 50}, {20, 50}, {20, 50}, {20, 50}, {-2, 0}},
       {0.0f},
       {-1, 10, 20, 20, -2},
       {1.0f, 0.0f, -1.0f, 1.0f},
       {1, 2, 3, 4},
       2,
       {20}},
      {"diffracting groin at the right end",
       30,
       {{-1, 0}, {31, 70}},
       {},
       {-1, 31, 31},
       {1.0f, -1.0f},
       {1, 2},
       1,
       {}},
      {"breakwater connected to a diffracting groin at the right end",
       30,
       {{-1, 0}, {10, 50}, {31, 50}, {31, 50}},
       {0.2f},
       {-1, 10, 31, 31},
       {1.0f, 0.2f, -1.0f},
       {1, 3, 2},
       2,
       {31}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = make_state(c.n);
    s->NTIP = static_cast<int>(c.tips.size());
    for (int t = 1; t <= s->NTIP; ++t) {
      s->JTIP(t) = c.tips[t - 1].cell;
      s->YTIP(t) = c.tips[t - 1].y;
      // Real tips get a DTIP of 3; markers get 0.
      s->DTIP(t) = c.tips[t - 1].cell > 0 ? 3.0f : 0.0f;
    }
    s->NDB = static_cast<int>(c.trandb.size());
    for (int b = 1; b <= s->NDB; ++b) s->TRANDB(b) = c.trandb[b - 1];
    build_interval_list(*s);

    std::vector<int> cells;
    for (int t = 1; t <= s->NTIP; ++t) cells.push_back(s->JTIP(t));
    EXPECT_EQ(cells, c.expected_cells);
    std::vector<float> coef;
    std::vector<int> order;
    for (int k = 1; k <= s->NKTL; ++k) {
      coef.push_back(s->KTL(k));
      order.push_back(s->interval_order(k));
    }
    EXPECT_EQ(coef, c.expected_coef);
    EXPECT_EQ(order, c.expected_order);
    // One interval per pair of neighbouring tips, counting any markers the builder added. For
    // example, "interior diffracting groin" has 3 tips in, 4 out, and 3 intervals.
    EXPECT_EQ(s->NKTL, s->NTIP - 1);
    EXPECT_EQ(s->partial_count, c.expected_partial);
    // ICONN is checked on every boundary 1..n+1, so a stray connection anywhere fails the test.
    for (int i = 1; i <= c.n + 1; ++i) {
      const bool connected = std::find(c.connected_cells.begin(), c.connected_cells.end(), i) !=
                             c.connected_cells.end();
      EXPECT_EQ(s->ICONN(i), connected ? 1 : 0) << "cell " << i;
    }
    // KT0 must keep each breakwater's transmission exactly as given in TRANDB.
    for (int b = 1; b <= s->NDB; ++b) EXPECT_EQ(s->KT0(b), c.trandb[b - 1]);
  }
}

}  // namespace
}  // namespace lotrema
