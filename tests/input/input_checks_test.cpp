// The input checks of the spatial domain: each refusal with its console lines,
// the first failing check winning, unit conversion, the merged groin list,
// the breakwater tip list with its end markers, the tip list of the
// diffracting structures and the boundary movements per step.
#include "input/input_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"

namespace lotrema {
namespace {

// A checked-in state: metric, ten days of daily steps, 100 cells of 10 m,
// pinned ends, no structures.
struct Checks {
  // console takes every line the checks print, and the refusal and warning tests compare it whole;
  // prt receives the print-file output, which no test here reads.
  std::ostringstream console, prt;
  // s binds to the object state owns; it is declared after state because members are initialised
  // in declaration order, so the reference never sees an empty pointer.
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  SimulationState& s = *state;

  // Dates 20000101 to 20000111 with DT 24 h give the ten steps NoStructuresGiveTheTwoMarkers
  // expects in NTS. Only DX(1) is set; FeetAreConvertedOnce shows the checks copy it to DX(100)
  // and DX(101). DCLOS + BERMHT is 9, so the active profile height check passes.
  Checks() {
    s.console = &console;
    s.prt = &prt;
    s.unit_system = 1;
    s.SIMDATS = 20000101;
    s.SIMDATE = 20000111;
    s.DT = 24.0f;
    s.DTSAVE = 24.0f;
    s.NX = 100;
    s.DX(1) = 10.0f;
    s.D50 = 0.2f;
    s.DCLOS = 8.0f;
    s.BERMHT = 1.0f;
  }
  // Appends at the next 1-based index and sets the length and permeability column counts to NNDG,
  // so the paired-table check sees full columns. Cases that test that check lower one count
  // afterwards.
  void nondiffracting_groin(int cell, float length, float permeability = 0.0f) {
    ++s.NNDG;
    s.IXNDG(s.NNDG) = cell;
    s.YNDG(s.NNDG) = length;
    s.PNDG(s.NNDG) = permeability;
    s.nYNDG = s.nPNDG = s.NNDG;
  }
  // Same pattern as the non-diffracting helper, with the DDG column instead of a permeability. It
  // leaves PDG and nPDG untouched, so a case that needs them sets both itself.
  void diffracting_groin(int cell, float length, float depth = 3.0f) {
    ++s.NDG;
    s.IXDG(s.NDG) = cell;
    s.YDG(s.NDG) = length;
    s.DDG(s.NDG) = depth;
    s.nYDG = s.nDDG = s.NDG;
  }
  // The tip depths are fixed at 2.0 for the first tip and 2.5 for the second;
  // TipListCarriesDistancesAndDepths reads them back from DTIP. NDB itself is the DBI1 line count
  // in the column messages, so only the other five counts are set.
  void breakwater(int c1, float y1, int c2, float y2) {
    ++s.NDB;
    s.DBI1(s.NDB) = c1;
    s.DBY1(s.NDB) = y1;
    s.DBDEP1(s.NDB) = 2.0f;
    s.DBI2(s.NDB) = c2;
    s.DBY2(s.NDB) = y2;
    s.DBDEP2(s.NDB) = 2.5f;
    s.nDBY1 = s.nDBDEP1 = s.nDBI2 = s.nDBY2 = s.nDBDEP2 = s.NDB;
  }
  // NBF counts the BFDATS lines, and the start, end and advance columns are matched to it.
  void fill(int first, int last, float advance) {
    ++s.NBF;
    s.IBFS(s.NBF) = first;
    s.IBFE(s.NBF) = last;
    s.YADD(s.NBF) = advance;
    s.nBFDATE = s.nIBFS = s.nIBFE = s.nYADD = s.NBF;
  }
  // Copies JTIP(1..NTIP) into a vector, so a whole tip list, markers included, compares in one
  // EXPECT_EQ.
  std::vector<int> tips() const {
    std::vector<int> v;
    for (int i = 1; i <= s.NTIP; ++i) v.push_back(s.JTIP(i));
    return v;
  }
  // Same as tips(), for IBWTIP(1..NBWTIP), the list built from breakwater ends alone.
  std::vector<int> breakwater_tips() const {
    std::vector<int> v;
    for (int i = 1; i <= s.NBWTIP; ++i) v.push_back(s.IBWTIP(i));
    return v;
  }
};

// One refusal: setup alters a fresh default Checks, and lines are the exact console lines. The
// first line also forms the text FatalError must carry.
struct ErrorCase {
  const char* name;
  std::function<void(Checks&)> setup;
  std::vector<std::string> lines;
  int limit = 0;  // a limit message ends with " MAXIMUM NUMBER IS " and the limit
};

// Message blocks shared by several cases below. Each string already starts with a space, to which
// the test adds one more.
const std::vector<std::string> kOpenLeft = {" ERROR. DETACHED BREAKWATER ENDING ON OPEN ",
                                            " LEFT-HAND BOUNDARY NOT ALLOWED. ",
                                            " PLEASE CHANGE IN YOUR .spd FILE."};
const std::vector<std::string> kTooClose = {" ERROR. GROINS MUST BE SEPARATED BY AT LEAST",
                                            " TWO CALCULATION CELLS. PLEASE CHANGE."};
const std::vector<std::string> kNextToBoundary = {
    " ERROR. GROIN NEXT TO GRID BOUNDARY. ", " MOVE GROIN OR GRID ONE STEP IN EITHER DIRECTION."};
const std::vector<std::string> kGroinTip = {" ERROR. DETACHED BREAKWATER CAN ONLY",
                                            " CONNECT TO A GROIN AT THE GROIN TIP.",
                                            " PLEASE CONSULT YOUR MANUAL."};
const std::vector<std::string> kOverlap = {" ERROR. DIFFRACTING STRUCTURES OVERLAP.",
                                           " PLEASE CONSULT YOUR MANUAL."};
const std::string kCorrect = "Please correct your .cfg file.";
const std::vector<std::string> kFillOutside = {" ERROR. BEACH FILL IS OUTSIDE CALCULATION GRID.",
                                               " PLEASE CORRECT YOUR .spd FILE."};

// Each case runs on its own Checks, so faults never combine across cases. Cases holding two faults
// fix which check runs first.
std::vector<ErrorCase> error_cases() {
  return {
      {"too many print moments",
       [](Checks& c) { c.s.NOUT = 501; },
       {" ERROR. TOO MANY INTERMEDIATE PRINT-OUTS REQUESTED.",
        " PLEASE CHANGE VALUE OF \"NOUT\" IN START FILE."},
       500},
      {"print moments before cells",
       [](Checks& c) {
         // Both NOUT (limit 500) and NX (limit 4000) are over their limits; the print-out message
         // is the one expected, so NOUT is checked before the cell count.
         c.s.NOUT = 501;
         c.s.NX = 5000;
       },
       {" ERROR. TOO MANY INTERMEDIATE PRINT-OUTS REQUESTED.",
        " PLEASE CHANGE VALUE OF \"NOUT\" IN START FILE."},
       500},
      {"too many cells",
       [](Checks& c) { c.s.NX = 4001; },
       {" ERROR. TOO MANY SHORELINE CELLS.", " PLEASE CHANGE VALUE OF \"nx\" IN YOUR .spd FILE."},
       4000},
      {"no grid", [](Checks& c) { c.s.NX = 0; }, {"NX must be at least 2."}},
      {"too many non-diffracting groins",
       [](Checks& c) { c.s.NNDG = 251; },
       {" ERROR. TOO MANY NON-DIFFRACTING GROINS. PLEASE",
        " CHANGE VALUE OF \"NNDG\" IN YOUR .spd FILE."},
       250},
      {"non-diffracting groin outside",
       [](Checks& c) { c.nondiffracting_groin(102, 50); },
       {" ERROR. NON-DIFFRACTING GROIN OUTSIDE CALCULATION GRID.",
        " PLEASE CHANGE IN YOUR .spd FILE."}},
      {"too many diffracting groins",
       [](Checks& c) { c.s.NDG = 251; },
       {" ERROR. TOO MANY DIFFRACTING GROINS. PLEASE CHANGE",
        " VALUE OF \"NDG\" IN YOUR .spd FILE."},
       250},
      {"diffracting groin outside",
       [](Checks& c) { c.diffracting_groin(0, 50); },
       {" ERROR. DIFFRACTING GROIN OUTSIDE CALCULATION",
        " GRID. PLEASE CHANGE IN YOUR .spd FILE."}},
      {"groin at cell 2", [](Checks& c) { c.nondiffracting_groin(2, 50); }, kNextToBoundary},
      {"groin at cell N", [](Checks& c) { c.diffracting_groin(100, 50); }, kNextToBoundary},
      {"adjacent groins",
       [](Checks& c) {
         // Cells 10 and 11 are one apart, and the rule needs a gap of at least two cells.
         c.nondiffracting_groin(10, 50);
         c.nondiffracting_groin(11, 50);
       },
       kTooClose},
      {"both kinds in one cell",
       [](Checks& c) {
         // A non-diffracting and a diffracting groin in the same cell are refused as too close, so
         // the spacing check covers both lists together.
         c.nondiffracting_groin(20, 50);
         c.diffracting_groin(20, 50);
       },
       kTooClose},
      {"too many breakwaters",
       [](Checks& c) { c.s.NDB = 126; },
       {" ERROR. TOO MANY DETACHED BREAKWATERS. PLEASE",
        " CHANGE VALUE OF \"NDB\" IN YOUR .spd FILE."},
       125},
      {"breakwater on the open left end", [](Checks& c) { c.breakwater(1, 80, 20, 80); },
       kOpenLeft},
      {"breakwater not connected to the left groin",
       [](Checks& c) {
         // With a gated left end and a diffracting groin at cell 1, the breakwater tip at distance
         // 80 does not meet the groin's length of 70.
         c.s.LBCTYPE = 1;
         c.diffracting_groin(1, 70);
         c.breakwater(1, 80, 20, 80);
       },
       {" ERROR. DETACHED BREAKWATER AND DIFFRACTING  GROIN ON",
        " LEFT-HAND BOUNDARY MUST BE CONNECTED.  PLEASE CHANGE", " IN YOUR .spd FILE."}},
      {"breakwater on the open right end",
       [](Checks& c) { c.breakwater(80, 80, 101, 80); },
       {" ERROR. DETACHED BREAKWATER ENDING ON OPEN ", " RIGHT-HAND BOUNDARY NOT ALLOWED. ",
        " PLEASE CHANGE IN YOUR .spd FILE."}},
      {"breakwater not connected to the right groin",
       [](Checks& c) {
         // Cell 101 is N+1 for 100 cells, the right-hand boundary; the groin length of 70 and the
         // tip distance of 80 again differ.
         c.s.RBCTYPE = 1;
         c.diffracting_groin(101, 70);
         c.breakwater(80, 80, 101, 80);
       },
       {" ERROR. DETACHED BREAKWATER AND DIFFRACTING GROIN ON",
        " RIGHT-HAND BOUNDARY MUST BE CONNECTED.  PLEASE CHANGE", " IN YOUR .spd FILE."}},
      {"breakwater tip outside",
       [](Checks& c) { c.breakwater(0, 80, 20, 80); },
       {" ERROR. DETACHED BREAKWATER TIP OUTSIDE ",
        " CALCULATION GRID. PLEASE CHANGE IN YOUR .lotFILE."}},
      {"left boundary type",
       [](Checks& c) { c.s.LBCTYPE = 4; },
       {" ERROR. INVALID BOUNDARY CONDITION SPECIFICATION ON",
        " LEFT-HAND MODEL BOUNDARY.  PLEASE CHANGE VALUEOF", " \"LBCTYPE\" IN YOUR .cfg FILE."}},
      {"left type before a bad fill",
       [](Checks& c) {
         // The boundary type -1 and a fill starting at cell 0 are both bad; the LBCTYPE message
         // wins, so boundary checks come before the fill checks.
         c.s.LBCTYPE = -1;
         c.fill(0, 5, 10);
       },
       {" ERROR. INVALID BOUNDARY CONDITION SPECIFICATION ON",
        " LEFT-HAND MODEL BOUNDARY.  PLEASE CHANGE VALUEOF", " \"LBCTYPE\" IN YOUR .cfg FILE."}},
      {"pinned left end with a groin",
       [](Checks& c) { c.nondiffracting_groin(1, 50); },
       {" ERROR. BOTH \"PINNED-BEACH\" BOUNDARY CONDITION AND A",
        " GROIN ARE SPECIFIED ON THE LEFT-HAND MODEL BOUNDARY.",
        " NOT ALLOWED. PLEASE CHANGE YOUR .cfg FILE."}},
      {"moving left end with a groin",
       [](Checks& c) {
         // A moving left end (type 3) with a groin at cell 1 is refused, just as a pinned end with
         // a groin is.
         c.s.LBCTYPE = 3;
         c.diffracting_groin(1, 50);
       },
       {" ERROR. BOTH \"MOVING-SHORELINE\" BOUNDARY CONDITION AND",
        " A GROIN ARE SPECIFIED ON THE LEFT-HAND MODEL BOUNDARY.",
        " NOT ALLOWED. PLEASE CHANGE YOUR .cfg FILE."}},
      {"left movement period",
       [](Checks& c) {
         // Periods 1, 2 and 3 are accepted in BoundaryMovementsAndWarnings; 4 here and 0 on the
         // right are refused.
         c.s.LBCTYPE = 3;
         c.s.LMOVPER = 4;
       },
       {" ERROR. INVALID BOUNDARY MOVEMENT PERIOD SPECIFICATION",
        " ON LEFT-HAND MODEL BOUNDARY.  PLEASE CHANGE VALUE OF",
        " \"LMOVPER\" IN YOUR .cfg FILE."}},
      {"right boundary type",
       [](Checks& c) { c.s.RBCTYPE = 4; },
       {" ERROR. INVALID BOUNDARY CONDITION SPECIFICATION ON",
        " RIGHT-HAND MODEL BOUNDARY.  PLEASE CHANGE VALUE OF", " \"RBCTYPE\" IN YOUR .cfg FILE."}},
      {"pinned right end with a groin",
       [](Checks& c) { c.nondiffracting_groin(101, 50); },
       {" ERROR. BOTH \"PINNED-BEACH\" BOUNDARY CONDITION AND A",
        " GROIN ARE SPECIFIED ON THE RIGHT-HAND MODEL BOUNDARY.",
        " NOT ALLOWED. PLEASE CHANGE YOUR .cfg FILE."}},
      {"moving right end with a groin",
       [](Checks& c) {
         // The right-hand message text has two spaces before BOUNDARY, unlike the left; the
         // comparison is exact, so that spacing is part of the rule.
         c.s.RBCTYPE = 3;
         c.nondiffracting_groin(101, 50);
       },
       {" ERROR. BOTH \"MOVING-SHORELINE\" BOUNDARY CONDITION AND",
        " A GROIN ARE SPECIFIED ON THE RIGHT-HAND MODEL  BOUNDARY.",
        " NOT ALLOWED. PLEASE CHANGE YOUR .cfg FILE."}},
      {"right movement period",
       [](Checks& c) {
         // Period 0 is below the accepted periods 1 to 3.
         c.s.RBCTYPE = 3;
         c.s.RMOVPER = 0;
       },
       {" ERROR. INVALID BOUNDARY MOVEMENT PERIOD SPECIFICATION",
        " ON RIGHT-HAND MODEL BOUNDARY.  PLEASE CHANGE VALUE OF",
        " \"RMOVPER\" IN YOUR .cfg FILE."}},
      {"gated right end without its groin",
       [](Checks& c) { c.s.RBCTYPE = 2; },
       {" ERROR. GATED BOUNDARY CONDITION SPECIFIED AT N+1,", "BUT NO GROIN SPECIFIED AT N+1"}},
      {"groin reaching past a breakwater tip",
       [](Checks& c) {
         // A groin 100 long reaches past the breakwater tip at distance 80 in the same cell.
         c.diffracting_groin(20, 100);
         c.breakwater(20, 80, 40, 80);
       },
       kGroinTip},
      {"two breakwaters meeting seaward of a groin",
       [](Checks& c) {
         // A single breakwater ending seaward of a shorter groin is accepted in
         // TipListsWithBreakwatersAndGroins; here two breakwater tips meet at cell 30 over a groin
         // 50 long, and that is refused.
         c.diffracting_groin(30, 50);
         c.breakwater(20, 80, 30, 80);
         c.breakwater(30, 80, 40, 80);
       },
       kGroinTip},
      {"breakwaters out of order",
       [](Checks& c) {
         // The second breakwater lies left of the first, so breakwaters must be listed left to
         // right.
         c.breakwater(30, 80, 40, 80);
         c.breakwater(10, 80, 20, 80);
       },
       kOverlap},
      {"groin between breakwater tips",
       [](Checks& c) {
         // The groin at cell 25 lies strictly between the breakwater tips at 20 and 30.
         c.diffracting_groin(25, 50);
         c.breakwater(20, 80, 30, 80);
       },
       kOverlap},
      {"breakwater of one cell",
       [](Checks& c) {
         // The first breakwater (10 to 15) passes. The second spans 20 to 21, and the message
         // names its index 2 and both cells.
         c.breakwater(10, 80, 15, 80);
         c.breakwater(20, 80, 21, 80);
       },
       {" ERROR. DETACHED BREAKWATER 2 SPANS FEWER THAN TWO CELLS.",
        " ITS TIPS ARE AT CELLS 20 AND 21: THE SECOND TIP (DBI2) MUST LIE AT LEAST",
        " TWO CELLS AFTER THE FIRST (DBI1). PLEASE CHANGE YOUR .cfg FILE."}},
      {"breakwater with both tips in one cell",
       [](Checks& c) { c.breakwater(20, 80, 20, 70); },
       {" ERROR. DETACHED BREAKWATER 1 SPANS FEWER THAN TWO CELLS.",
        " ITS TIPS ARE AT CELLS 20 AND 20: THE SECOND TIP (DBI2) MUST LIE AT LEAST",
        " TWO CELLS AFTER THE FIRST (DBI1). PLEASE CHANGE YOUR .cfg FILE."}},
      {"breakwater tip at the right-end marker between others",
       [](Checks& c) {
         // -2 is the value the tip lists use as their right-end marker. As a DBI2 on a middle
         // breakwater it is refused as a tip outside the grid, not taken as a marker.
         c.breakwater(10, 80, 20, 80);
         c.breakwater(30, 80, -2, 80);
         c.breakwater(40, 80, 50, 80);
       },
       {" ERROR. DETACHED BREAKWATER TIP OUTSIDE ",
        " CALCULATION GRID. PLEASE CHANGE IN YOUR .lotFILE."}},
      {"fill starting at cell 0", [](Checks& c) { c.fill(0, 5, 10); }, kFillOutside},
      {"fill past the grid", [](Checks& c) { c.fill(90, 101, 10); }, kFillOutside},
      {"fill reversed",
       [](Checks& c) { c.fill(20, 10, 10); },
       {" START X-COORDINATE OF BEACH FILL IS .GT. END X-COORDINATE.",
        " PLEASE CORRECT YOUR .spd FILE."}},
      {"too many fills",
       [](Checks& c) { c.s.NBF = 251; },
       {" ERROR. TOO MANY BEACH FILLS (BFDATS LINES).", " PLEASE CORRECT YOUR .cfg FILE."},
       250},
      {"too many inlets",
       [](Checks& c) {
         // NINL is set together with inlets_present, as in the other inlet cases.
         c.s.inlets_present = true;
         c.s.NINL = 251;
       },
       {" ERROR. TOO MANY INLETS (IINLS LINES).", " PLEASE CORRECT YOUR .cfg FILE."},
       250},
      {"grain size", [](Checks& c) { c.s.D50 = 0.0f; }, {"D50 must be > 0."}},
      {"fill before grain size",
       [](Checks& c) {
         // A bad grain size and a reversed fill both fail; the fill message wins, so fill checks
         // come before the D50 check.
         c.s.D50 = -1.0f;
         c.fill(20, 10, 10);
       },
       {" START X-COORDINATE OF BEACH FILL IS .GT. END X-COORDINATE.",
        " PLEASE CORRECT YOUR .spd FILE."}},
      {"transport coefficient", [](Checks& c) { c.s.K1 = 0.0f; }, {"K1 must not be 0."}},
      {"active profile height",
       [](Checks& c) {
         // DCLOS 1 passes on its own, but the sum 1 + (-1) = 0 fails the height check.
         c.s.DCLOS = 1.0f;
         c.s.BERMHT = -1.0f;
       },
       {"DCLOS + BERMHT must be > 0."}},
      {"start date",
       [](Checks& c) { c.s.SIMDATS = 20001301; },
       {" ERROR. INCORRECT FORMAT ON SIMULATION START DATE.", " PLEASE CORRECT YOUR .cfg FILE."}},
      // Settings out of their physical range, named with their value in the file's unit.
      {"cell width 0",
       [](Checks& c) { c.s.DX(1) = 0.0f; },
       {"DX must be > 0, or -1 to read the cell widths from DXFILE: DX is 0.", kCorrect}},
      {"cell width negative in feet",
       [](Checks& c) {
         // In feet the message still shows -5, the value as written in the file, not the converted
         // one.
         c.s.unit_system = 2;
         c.s.DX(1) = -5.0f;
       },
       {"DX must be > 0, or -1 to read the cell widths from DXFILE: DX is -5.", kCorrect}},
      {"breaker index",
       [](Checks& c) { c.s.GAMMA = -0.78f; },
       {"GAMMA, the breaker index, must be > 0: GAMMA is -0.78.", kCorrect}},
      {"K2 negative",
       [](Checks& c) { c.s.K2 = -0.25f; },
       {"K2 must not be negative: K2 is -0.25.", kCorrect}},
      {"no closure depth",
       [](Checks& c) { c.s.DCLOS = 0.0f; },
       {"DCLOS, the depth of closure, must be > 0: DCLOS is 0.", kCorrect}},
      {"station depth",
       [](Checks& c) {
         // Station 1 is valid; station 2 is reported by its WAVEID line number 2 and its cell 60.
         c.s.NSTATIONS = 2;
         c.s.WCELL(1) = 10;
         c.s.WMDEP(1) = 10.0f;
         c.s.WCELL(2) = 60;
         c.s.WMDEP(2) = -3.0f;
       },
       {"The depth on WAVEID line 2 (station at cell 60) must be > 0: it is -3.", kCorrect}},
      {"permeability of a diffracting groin",
       [](Checks& c) {
         // The diffracting groin helper leaves PDG unset, so the case sets one value and its count
         // nPDG to 1.
         c.diffracting_groin(40, 50.0f);
         c.s.PDG(1) = -0.1f;
         c.s.nPDG = 1;
       },
       {"PDG of the diffracting groin at cell 40 must lie in 0..1: it is -0.1.", kCorrect}},
      // Values that overflow when they are converted.
      {"angle shift beyond the reals",
       [](Checks& c) { c.s.THETADEL = std::numeric_limits<float>::infinity(); },
       {"THETADEL is not a finite number after conversion to metres.",
        "Check its value in your .cfg file."}},
      {"active profile height beyond the reals",
       [](Checks& c) { c.s.DCLOS = c.s.BERMHT = 3.0e38f; },
       {"DCLOS + BERMHT is not a finite number after conversion to metres.",
        "Check its value in your .cfg file."}},
      // Columns of the paired tables.
      {"groin table missing a length",
       [](Checks& c) {
         // Two groins but only one YNDG line: every groin needs its length.
         c.nondiffracting_groin(20, 50.0f);
         c.nondiffracting_groin(40, 50.0f);
         c.s.nYNDG = 1;
       },
       {"Non-diffracting groins: 2 IXNDG lines but 1 YNDG lines.",
        "Give one YNDG line for every IXNDG line: the k-th YNDG line belongs to the k-th IXNDG "
        "line."}},
      {"permeabilities for some groins only",
       [](Checks& c) {
         // PNDG may be given for all groins or for none; one of two is refused.
         c.nondiffracting_groin(20, 50.0f);
         c.nondiffracting_groin(40, 50.0f);
         c.s.nPNDG = 1;
       },
       {"Non-diffracting groins: 2 IXNDG lines but 1 PNDG lines.",
        "Give PNDG for every IXNDG line, or for none (then every groin is impermeable, PNDG "
        "0)."}},
      {"breakwater tip distance beyond the table",
       [](Checks& c) {
         // A DBY2 count above NDB is refused too, with the number of surplus lines named.
         c.breakwater(40, 200.0f, 50, 200.0f);
         c.s.nDBY2 = 2;
       },
       {"Detached breakwaters: 1 DBI1 lines but 2 DBY2 lines.",
        "Remove the 1 extra DBY2 lines: the k-th DBY2 line belongs to the k-th DBI1 line."}},
      {"fill without its advance",
       [](Checks& c) {
         // A fill with its cells but no YADD line.
         c.fill(20, 30, 10.0f);
         c.s.nYADD = 0;
       },
       {"Beach fills: 1 BFDATS lines but 0 YADD lines.",
        "Give one YADD line for every BFDATS line: the k-th YADD line belongs to the k-th BFDATS "
        "line."}},
      {"seawall segment without its end",
       [](Checks& c) {
         // The SWY1 and SWY2 counts match NSW, so the ISWEND column alone is short.
         c.s.NSW = 2;
         c.s.nISWEND = 1;
         c.s.nSWY1 = c.s.nSWY2 = 2;
       },
       {"Seawall segments: 2 ISWBEG lines but only 1 of them followed by an ISWEND line.",
        "Give the end cell of every seawall segment on an ISWEND line after its ISWBEG line."}},
      {"bypass operation without its rate",
       [](Checks& c) {
         // The date and cell columns match NBP, while the QBP count stays 0.
         c.s.NBP = 1;
         c.s.nBPDATE = c.s.nIBPS = c.s.nIBPE = 1;
       },
       {"Bypass operations: 1 BPDATS lines but 0 QBP lines.",
        "Give one QBP line for every BPDATS line: the k-th QBP line belongs to the k-th BPDATS "
        "line."}},
      {"inlet without an equilibrium volume",
       [](Checks& c) {
         // Every inlet column except VVSAQR is set to 1, so VVSAQR is the one reported.
         c.s.NINL = 1;
         c.s.inlets_present = true;
         for (int* n : {&c.s.nIINLE, &c.s.nIBYPL1, &c.s.nIBYPL2, &c.s.nIBYPR1, &c.s.nIBYPR2,
                        &c.s.nVVSEQ, &c.s.nVVSFQ, &c.s.nVVSBQL, &c.s.nVVSBQR, &c.s.nVVSAQL})
           *n = 1;
       },
       {"Inlets: 1 IINLS lines but 0 VVSAQR lines.",
        "Give one VVSAQR line for every IINLS line: the k-th VVSAQR line belongs to the k-th "
        "IINLS line."}},
      {"too many groins before their columns",
       [](Checks& c) {
         // NNDG is over the limit and the YNDG column is short as well; the count limit is
         // reported first.
         c.s.NNDG = 251;
         c.s.nYNDG = 250;
       },
       {" ERROR. TOO MANY NON-DIFFRACTING GROINS. PLEASE",
        " CHANGE VALUE OF \"NNDG\" IN YOUR .spd FILE."},
       250},
  };
}

// For each case, the fatal line must come from the first message line and the console must hold
// exactly the listed lines. For example, "too many cells" expects "  ERROR. TOO MANY SHORELINE
// CELLS.\n", then the second line, then "  MAXIMUM NUMBER IS  4000\n".
TEST(InputChecks, EachRefusalWithItsLines) {
  for (const ErrorCase& c : error_cases()) {
    SCOPED_TRACE(c.name);
    Checks checks;
    c.setup(checks);
    // This placeholder stays when nothing is thrown, so a refusal that did not happen fails with a
    // readable value.
    std::string fatal = "no fatal error";
    try {
      run_input_checks(checks.s);
    } catch (const FatalError& e) {
      fatal = e.line();
    }
    EXPECT_EQ(fatal, fatal_line(c.lines[0]));
    std::string expected;
    // Each listed line gets one more leading space and a newline.
    for (const auto& l : c.lines) expected += " " + l + "\n";
    if (c.limit > 0) expected += "  MAXIMUM NUMBER IS  " + std::to_string(c.limit) + "\n";
    EXPECT_EQ(checks.console.str(), expected);
  }
}

// With no structures, each tip list holds only the left marker -1 and the right marker -2.
// structure_count is 1, half the two entries. N takes NX, the solver runs over cells 1 to 100, and
// the ten daily steps give NTS 10.
TEST(InputChecks, NoStructuresGiveTheTwoMarkers) {
  Checks c;
  run_input_checks(c.s);
  EXPECT_EQ(c.tips(), (std::vector<int>{-1, -2}));
  EXPECT_EQ(c.breakwater_tips(), (std::vector<int>{-1, -2}));
  EXPECT_EQ(c.s.structure_count, 1);
  EXPECT_EQ(c.s.NGROIN, 0);
  EXPECT_EQ(c.s.N, 100);
  EXPECT_EQ(c.s.NTS, 10);
  EXPECT_EQ(c.s.solver_first, 1);
  EXPECT_EQ(c.s.solver_last, 100);
  EXPECT_EQ(c.console.str(), "");
}

// Every length is multiplied by 0.3048 and every volume by 0.9144 cubed, exactly once. WMDEP at
// index 1 and at kMaxStations are both converted though NSTATIONS is unset, so the whole station
// table is converted.
TEST(InputChecks, FeetAreConvertedOnce) {
  Checks c;
  c.s.unit_system = 2;
  c.s.LBCTYPE = 1;
  c.s.LGROINY = 10.0f;
  c.s.RBCTYPE = 3;
  c.s.RMOVY = 10.0f;
  c.s.RMOVPER = 3;
  c.nondiffracting_groin(10, 100.0f);
  c.diffracting_groin(20, 200.0f, 10.0f);
  c.breakwater(40, 300.0f, 50, 310.0f);
  c.fill(60, 70, 50.0f);
  c.s.WMDEP(1) = 30.0f;
  c.s.WMDEP(kMaxStations) = 20.0f;
  c.s.inlets_present = true;
  c.s.NINL = 1;
  // All eleven inlet columns are set to 1 so the paired-table check passes.
  for (int* column :
       {&c.s.nIINLE, &c.s.nIBYPL1, &c.s.nIBYPL2, &c.s.nIBYPR1, &c.s.nIBYPR2, &c.s.nVVSEQ,
        &c.s.nVVSFQ, &c.s.nVVSBQL, &c.s.nVVSBQR, &c.s.nVVSAQL, &c.s.nVVSAQR})
    *column = 1;
  c.s.VVSE(1) = 1000.0f;
  c.s.VVSAQR(1) = 2000.0f;
  run_input_checks(c.s);
  // yd3 is one cubic yard in cubic metres, about 0.7646.
  const float ft = 0.3048f, yd3 = 0.9144f * 0.9144f * 0.9144f;
  EXPECT_FLOAT_EQ(c.s.length_factor, ft);
  EXPECT_FLOAT_EQ(c.s.yard_factor, 0.9144f);
  EXPECT_FLOAT_EQ(c.s.DCLOS, 8.0f * ft);
  EXPECT_FLOAT_EQ(c.s.BERMHT, 1.0f * ft);
  EXPECT_FLOAT_EQ(c.s.DX(1), 10.0f * ft);
  EXPECT_FLOAT_EQ(c.s.DX(100), 10.0f * ft);
  EXPECT_FLOAT_EQ(c.s.DX(101), 10.0f * ft);
  EXPECT_FLOAT_EQ(c.s.YNDG(1), 100.0f * ft);
  EXPECT_FLOAT_EQ(c.s.YDG(1), 200.0f * ft);
  EXPECT_FLOAT_EQ(c.s.DDG(1), 10.0f * ft);
  // The merged groin lengths YG are taken after conversion, so they equal the converted YNDG and
  // YDG.
  EXPECT_FLOAT_EQ(c.s.YG(1), 100.0f * ft);
  EXPECT_FLOAT_EQ(c.s.YG(2), 200.0f * ft);
  EXPECT_FLOAT_EQ(c.s.DBY1(1), 300.0f * ft);
  EXPECT_FLOAT_EQ(c.s.DBDEP2(1), 2.5f * ft);
  // Index 1 holds the -1 marker, so the breakwater's first tip is entry 2.
  EXPECT_FLOAT_EQ(c.s.YBWTIP(2), 300.0f * ft);  // after the left marker
  EXPECT_FLOAT_EQ(c.s.YBWTIP(3), 310.0f * ft);
  EXPECT_FLOAT_EQ(c.s.DBWTIP(2), 2.0f * ft);
  EXPECT_FLOAT_EQ(c.s.LGROINY, 10.0f * ft);
  // With right period 3, YR is RMOVY after conversion only; BoundaryMovementsAndWarnings shows
  // period 3 leaves the value as given.
  EXPECT_FLOAT_EQ(c.s.YR, 10.0f * ft);
  EXPECT_FLOAT_EQ(c.s.YADD(1), 50.0f * ft);
  EXPECT_FLOAT_EQ(c.s.WMDEP(1), 30.0f * ft);
  EXPECT_FLOAT_EQ(c.s.WMDEP(kMaxStations), 20.0f * ft);
  EXPECT_FLOAT_EQ(c.s.VVSE(1), 1000.0f * yd3);
  EXPECT_FLOAT_EQ(c.s.VVSAQR(1), 2000.0f * yd3);
}

// Two non-diffracting and three diffracting groins are merged into one list ordered by cell: 10,
// 20, 30, 40, 60.
TEST(InputChecks, MergedGroinList) {
  Checks c;
  c.nondiffracting_groin(10, 50, 0.1f);
  c.nondiffracting_groin(30, 60, 0.2f);
  c.diffracting_groin(20, 70);
  c.diffracting_groin(40, 80);
  c.diffracting_groin(60, 90);
  run_input_checks(c.s);
  ASSERT_EQ(c.s.NGROIN, 5);
  const int cells[] = {10, 20, 30, 40, 60};
  const float lengths[] = {50, 70, 60, 80, 90};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(c.s.IG(k), cells[k - 1]);
    EXPECT_FLOAT_EQ(c.s.YG(k), lengths[k - 1]);
  }
  // PG(3) is the permeability of the non-diffracting groin at cell 30, so permeabilities follow
  // their groins through the merge.
  EXPECT_FLOAT_EQ(c.s.PG(3), 0.2f);
  EXPECT_TRUE(c.s.ndg_present);
  EXPECT_TRUE(c.s.dg_present);
  // Interior diffracting groins appear twice in the tip list, one entry a side.
  EXPECT_EQ(c.s.dg_entries, 6);
  // Eight entries give structure_count 8 / 2 = 4; a non-diffracting groin adds nothing to the tip
  // list.
  EXPECT_EQ(c.tips(), (std::vector<int>{-1, 20, 20, 40, 40, 60, 60, -2}));
  EXPECT_EQ(c.s.structure_count, 4);
}

// Each case gives the breakwater-only tip list and the full list of diffracting structures, both
// with their end markers.
TEST(InputChecks, TipListsWithBreakwatersAndGroins) {
  struct Case {
    const char* name;
    std::function<void(Checks&)> setup;
    std::vector<int> breakwater_tips, tips;
  } cases[] = {
      {"one breakwater",
       [](Checks& c) { c.breakwater(10, 80, 20, 80); },
       {-1, 10, 20, -2},
       {-1, 10, 20, -2}},
      {"breakwater and interior groin",
       [](Checks& c) {
         // The groin at cell 30 enters the full list as two entries, one per side, after the
         // breakwater tips; it is not in the breakwater list.
         c.diffracting_groin(30, 50);
         c.breakwater(10, 80, 20, 80);
       },
       {-1, 10, 20, -2},
       {-1, 10, 20, 30, 30, -2}},
      {"groin at the gated left end: no left marker",
       [](Checks& c) {
         // A diffracting groin at a gated left end takes the place of the -1 marker and appears
         // once, as cell 1.
         c.s.LBCTYPE = 1;
         c.s.LGROINY = 5;
         c.diffracting_groin(1, 50);
         c.breakwater(10, 80, 20, 80);
       },
       {10, 20, -2},
       {1, 10, 20, -2}},
      {"groin at the gated right end: no right marker",
       [](Checks& c) {
         // At a gated right end the groin at 101 appears once, after the breakwater tip at 101, in
         // place of the -2 marker.
         c.s.RBCTYPE = 1;
         c.s.RGROINY = 5;
         c.diffracting_groin(101, 80);
         c.breakwater(90, 80, 101, 80);
       },
       {-1, 90, 101},
       {-1, 90, 101, 101}},
      {"non-diffracting groin at the gated right end keeps the marker",
       [](Checks& c) {
         // A non-diffracting groin never enters a tip list, so -2 stays even at a gated end.
         c.s.RBCTYPE = 2;
         c.s.RGROINY = 5;
         c.nondiffracting_groin(101, 80);
       },
       {-1, -2},
       {-1, -2}},
      {"breakwater attached at a groin tip: the tip before the groin",
       [](Checks& c) {
         // The groin length and the tip distance are both 80. The breakwater tip at 20 comes
         // first, then the groin's two entries at 20.
         c.diffracting_groin(20, 80);
         c.breakwater(20, 80, 40, 90);
       },
       {-1, 20, 40, -2},
       {-1, 20, 20, 20, 40, -2}},
      {"breakwater seaward of a shorter groin",
       [](Checks& c) {
         // The groin (50) is shorter than the breakwater distance (80), so the breakwater's tip at
         // 40 comes before the groin's two entries at 40.
         c.diffracting_groin(40, 50);
         c.breakwater(20, 80, 40, 80);
       },
       {-1, 20, 40, -2},
       {-1, 20, 40, 40, 40, -2}},
      {"two breakwaters sharing a tip",
       [](Checks& c) {
         // A shared tip at cell 30 is listed once per breakwater.
         c.breakwater(20, 80, 30, 80);
         c.breakwater(30, 80, 40, 80);
       },
       {-1, 20, 30, 30, 40, -2},
       {-1, 20, 30, 30, 40, -2}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Checks c;
    tc.setup(c);
    run_input_checks(c.s);
    EXPECT_EQ(c.breakwater_tips(), tc.breakwater_tips);
    EXPECT_EQ(c.tips(), tc.tips);
    // Every case keeps structure_count at half the tip count; for example, "breakwater and
    // interior groin" has 6 entries and 3 structures.
    EXPECT_EQ(c.s.structure_count, c.s.NTIP / 2);
  }
}

TEST(InputChecks, TipListCarriesDistancesAndDepths) {
  Checks c;
  c.diffracting_groin(20, 80, 4.0f);
  c.breakwater(20, 80, 40, 90);
  run_input_checks(c.s);
  // -1, 20 (breakwater), 20, 20 (groin), 40, -2
  EXPECT_FLOAT_EQ(c.s.DTIP(2), 2.0f);
  EXPECT_FLOAT_EQ(c.s.DTIP(3), 4.0f);
  EXPECT_FLOAT_EQ(c.s.YTIP(4), 80.0f);
  EXPECT_FLOAT_EQ(c.s.YTIP(5), 90.0f);
  EXPECT_FLOAT_EQ(c.s.DTIP(5), 2.5f);
}

// Non-diffracting groins at 3, 11, ... 1995 and diffracting ones at 7, 15, ... 1999 stay four
// cells apart and clear of both ends of 2002 cells. 250 of each kind are accepted, and NTIP is 250
// × 2 + 2 markers = 502.
TEST(InputChecks, AllGroinsWithinTheLimits) {
  Checks c;
  c.s.NX = 2002;
  for (int k = 0; k < 250; ++k) {
    c.nondiffracting_groin(3 + 8 * k, 50);
    c.diffracting_groin(7 + 8 * k, 50);
  }
  run_input_checks(c.s);
  EXPECT_EQ(c.s.NGROIN, 500);
  EXPECT_EQ(c.s.NTIP, 502);
  EXPECT_EQ(c.s.IG(500), 7 + 8 * 249);
}

// The movement period decides how LMOVY or RMOVY becomes the per-step YL or YR.
TEST(InputChecks, BoundaryMovementsAndWarnings) {
  {
    SCOPED_TRACE("per day");
    Checks c;
    // Period 2 is a rate per day: 2.4 × 6 h / 24 h = 0.6 per step.
    c.s.DT = 6.0f;
    c.s.LBCTYPE = 3;
    c.s.LMOVY = 2.4f;
    c.s.LMOVPER = 2;
    run_input_checks(c.s);
    EXPECT_FLOAT_EQ(c.s.YL, 0.6f);
  }
  {
    SCOPED_TRACE("over the run, from the dates");
    // Period 1 spreads the movement over the run: 5 / 10 steps = 0.5. Period 3 keeps the right
    // value, -2.
    Checks c;  // 10 days of daily steps
    c.s.LBCTYPE = 3;
    c.s.LMOVY = 5.0f;
    c.s.LMOVPER = 1;
    c.s.RBCTYPE = 3;
    c.s.RMOVY = -2.0f;
    c.s.RMOVPER = 3;
    run_input_checks(c.s);
    EXPECT_FLOAT_EQ(c.s.YL, 0.5f);
    EXPECT_FLOAT_EQ(c.s.YR, -2.0f);
  }
  {
    SCOPED_TRACE("over the run, from the step count");
    Checks c;
    // Equal start and end values are taken as a step count, so NTS is 100 and YL = 2 / 100 = 0.02.
    c.s.SIMDATS = c.s.SIMDATE = 100;  // 100 steps
    c.s.LBCTYPE = 3;
    c.s.LMOVY = 2.0f;
    c.s.LMOVPER = 1;
    run_input_checks(c.s);
    EXPECT_EQ(c.s.NTS, 100);
    EXPECT_FLOAT_EQ(c.s.YL, 0.02f);
  }
  {
    // Pinned ends (type 0 by default) zero any movement, and a warning is written for each end.
    SCOPED_TRACE("pinned ends with a movement");
    Checks c;
    c.s.LMOVY = 5.0f;
    c.s.RMOVY = 1.0f;
    run_input_checks(c.s);
    EXPECT_EQ(c.s.LMOVY, 0.0f);
    EXPECT_EQ(c.s.RMOVY, 0.0f);
    EXPECT_EQ(c.s.YL, 0.0f);
    EXPECT_EQ(c.console.str(),
              "  WARNING. \"PINNED-BEACH\" BOUNDARY CONDITION SPECIFIED\n"
              "  ON LEFT-HAND MODEL BOUNDARY AND A RATE OF SHORELINE\n"
              "  CHANGE WAS ALSO SPECIFIED.  RATE OF SHORELINE CHANGE\n"
              "  ON LEFT-HAND BOUNDARY REASSIGNED TO ZERO.\n"
              "  WARNING. \"PINNED-BEACH\" BOUNDARY CONDITION SPECIFIED\n"
              "  ON RIGHT-HAND MODEL BOUNDARY AND A RATE OF SHORELINE\n"
              "  CHANGE WAS ALSO SPECIFIED.  RATE OF SHORELINE CHANGE\n"
              "  ON RIGHT-HAND BOUNDARY REASSIGNED TO ZERO.\n");
  }
  {
    // Gated ends with LGROINY and RGROINY left at 0 are accepted with one warning per end. RBCTYPE
    // 2 still needs its groin at N+1, as "gated right end without its groin" shows.
    SCOPED_TRACE("gated ends with zero groin distances");
    Checks c;
    c.s.LBCTYPE = 1;  // accepted without a groin at cell 1
    c.s.RBCTYPE = 2;
    c.nondiffracting_groin(101, 40);
    run_input_checks(c.s);
    EXPECT_EQ(c.console.str(),
              "  WARNING. DISTANCE FROM GROIN TIP ON LEFT-HAND BOUNDARY\n"
              "  TO SHORELINE OUTSIDE GRID SPECIFIED AS ZERO. PLEASE\n"
              "  VERIFY VALUE OF \"LGROINY\" IN YOUR .cfg FILE.\n"
              "  WARNING. DISTANCE FROM GROIN TIP ON RIGHT-HAND BOUNDARY\n"
              "  TO SHORELINE OUTSIDE GRID SPECIFIED AS ZERO. PLEASE\n"
              "  VERIFY VALUE OF \"RGROINY\" IN YOUR .cfg FILE.\n");
  }
}

// With KTRANS 1, every breakwater's transmission starts at 0.5, replacing the given 0.2; with
// KTRANS left at its default, the given 0.2 is kept.
TEST(InputChecks, ComputedTransmissionStartsAtOneHalf) {
  Checks c;
  c.s.KTRANS = 1;
  c.breakwater(10, 80, 20, 80);
  c.breakwater(30, 80, 40, 80);
  c.s.TRANDB(1) = 0.2f;
  run_input_checks(c.s);
  EXPECT_FLOAT_EQ(c.s.TRANDB(1), 0.5f);
  EXPECT_FLOAT_EQ(c.s.TRANDB(2), 0.5f);
  Checks given;
  given.breakwater(10, 80, 20, 80);
  given.s.TRANDB(1) = 0.2f;
  run_input_checks(given.s);
  EXPECT_FLOAT_EQ(given.s.TRANDB(1), 0.2f);
}

}  // namespace
}  // namespace lotrema
