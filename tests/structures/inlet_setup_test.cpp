// Inlet set-up: names and volume files, the checks of each inlet, the caps of
// the initial volumes, the virtual shoreline across the inlet, the inlet cells
// and the records of the volume files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "structures/inlets.h"
#include "support/test_support.h"

namespace lotrema {
namespace {

using testing::fatal_of;
using testing::lines_of;
using testing::ScratchDir;

// Runs the set-up with the scratch directory as the working directory, where
// the volume files are written.
class InletSetup : public ::testing::Test {
 protected:
  InletSetup() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
    s_ = std::make_unique<SimulationState>();
    s_->console = &console_;
    s_->prt = &prt_;
    s_->N = 40;
    for (int i = 1; i <= 41; ++i) s_->DX(i) = 10.0f;
    // The initial shoreline as read: 100 m plus 2 m per cell.
    for (int i = 1; i <= 40; ++i) s_->Y(i) = 100.0 + 2.0 * i;
  }
  ~InletSetup() override { std::filesystem::current_path(previous_); }

  // Appends an inlet with valid equilibrium volumes; returns its number.
  int add_inlet(int first, int last, int l1, int l2, int r1, int r2, const std::string& name = "") {
    SimulationState& s = *s_;
    const int k = ++s.NINL;
    s.inlets_present = true;
    s.IINLS(k) = first;
    s.IINLE(k) = last;
    s.IBYPL1(k) = l1;
    s.IBYPL2(k) = l2;
    s.IBYPR1(k) = r1;
    s.IBYPR2(k) = r2;
    s.VVSEQ(k) = s.VVSFQ(k) = 1000.0f;
    s.VVSBQL(k) = s.VVSBQR(k) = 500.0f;
    s.VVSAQL(k) = s.VVSAQR(k) = 200.0f;
    s.nVVSEQ = s.nVVSFQ = s.nVVSBQL = s.nVVSBQR = s.nVVSAQL = s.nVVSAQR = k;
    s.INLNAME(k) = name;
    s.inlet_named(k) = name.empty() ? 0 : 1;
    return k;
  }

  // A groin standing at a boundary, with its structure code.
  void groin(int boundary, bool diffracting, float length) {
    SimulationState& s = *s_;
    if (diffracting) {
      s.IXDG(++s.NDG) = boundary;
      s.YDG(s.NDG) = length;
      s.ISTRUCT(boundary) = 1;
    } else {
      s.IXNDG(++s.NNDG) = boundary;
      s.YNDG(s.NNDG) = length;
      s.ISTRUCT(boundary) = -1;
    }
  }

  ScratchDir dir_;
  std::filesystem::path previous_;
  std::ostringstream console_, prt_;
  std::unique_ptr<SimulationState> s_;
};

TEST_F(InletSetup, NamesAndVolumeFilesWithTheirHeaders) {
  add_inlet(20, 22, 14, 16, 26, 28, "North Pass");
  add_inlet(30, 31, 28, 28, 35, 36);
  setup_inlets(*s_);
  EXPECT_EQ(s_->INLNAME(2), "Inlet2");
  close_inlet_files(*s_);
  const std::string header =
      "      DT        L_Qout         L_Qie      L_Attach         L_Qba      L_Bypass         L_Qeb"
      "           Ebb           Qfe         Flood           Qce         R_Qeb      R_Bypass"
      "         R_Qba      R_Attach         R_Qie        R_Qout       DATE\n";
  EXPECT_EQ(dir_.read("North Pass.irv"), " Inlet Shoal Volumes for North Pass\n" + header);
  EXPECT_EQ(dir_.read("Inlet2.irv"), " Inlet Shoal Volumes for Inlet2\n" + header);
  // Default names go on past two digits.
  EXPECT_EQ(default_inlet_name(3), "Inlet3");
  EXPECT_EQ(default_inlet_name(12), "Inlet12");
  EXPECT_EQ(default_inlet_name(100), "Inlet100");
  EXPECT_EQ(default_inlet_name(250), "Inlet250");
}

TEST_F(InletSetup, LongNameIsWrittenOnOneHeaderLine) {
  const std::string name(120, 'x');
  add_inlet(20, 22, 14, 16, 26, 28, name);
  setup_inlets(*s_);
  close_inlet_files(*s_);
  EXPECT_EQ(lines_of(dir_.read(name + ".irv"))[0], " Inlet Shoal Volumes for " + name);
}

TEST_F(InletSetup, VirtualShorelineAcrossTheInlet) {
  // The inlet covers cells 20..23; the initial shoreline is 100 + 2i, so
  // Y(19) = 138, Y(20) = 140, Y(23) = 146, Y(24) = 148.
  struct Case {
    const char* name;
    int left_code, right_code;  // 0 none, 1 diffracting groin, -1 non-diffracting
    float left_tip, right_tip;
    float jbcl, jbcr, yinll, yinlr;
    double want_left, want_right;
  };
  const Case cases[] = {
      {"open inlet: the beach on either side", 0, 0, 0, 0, 0.3f, 0.7f, 0, 0, 138.0, 148.0},
      {"given left end, no right end: down to 0", 0, 0, 0, 0, 0, 0, 150.0f, 0, 150.0, 0.0},
      {"given ends are taken as they are", -1, -1, 170, 180, 0, 0, 150.0f, 160.0f, 150.0, 160.0},
      {"jetty factor 0: at the jetty's tip", 1, 0, 170, 0, 0, 0, 0, 0, 170.0, 148.0},
      {"jetty factor 1: at the first inlet cell", 1, 0, 170, 0, 1, 0, 0, 0, 140.0, 148.0},
      {"jetty factor 0.25", 1, 0, 170, 0, 0.25f, 0, 0, 0, 162.5, 148.0},
      // A non-diffracting right jetty measures from the beach after the inlet,
      // a diffracting one from the inlet's last cell.
      {"two non-diffracting jetties", -1, -1, 160, 180, 0.5f, 0.5f, 0, 0, 150.0, 164.0},
      {"diffracting right jetty", -1, 1, 160, 180, 0.5f, 0.5f, 0, 0, 150.0, 163.0},
      // Without a structure at the left edge both factors become 1.
      {"right jetty only", 0, -1, 0, 180, 0.5f, 0.0f, 0, 0, 138.0, 148.0},
  };
  for (const Case& c : cases) {
    s_ = std::make_unique<SimulationState>();
    s_->prt = &prt_;
    s_->console = &console_;
    s_->N = 40;
    for (int i = 1; i <= 40; ++i) s_->Y(i) = 100.0 + 2.0 * i;
    const int k = add_inlet(20, 23, 14, 16, 26, 28);
    if (c.left_code != 0) groin(20, c.left_code == 1, c.left_tip);
    if (c.right_code != 0) groin(24, c.right_code == 1, c.right_tip);
    s_->JBCL(k) = c.jbcl;
    s_->JBCR(k) = c.jbcr;
    s_->YINLL(k) = c.yinll;
    s_->YINLR(k) = c.yinlr;
    setup_inlets(*s_);
    EXPECT_NEAR(s_->Y(20), c.want_left, 1e-4) << c.name;
    EXPECT_NEAR(s_->Y(23), c.want_right, 1e-4) << c.name;
    const double step = (c.want_right - c.want_left) / 3.0;
    EXPECT_NEAR(s_->Y(21), c.want_left + step, 1e-4) << c.name;
    EXPECT_NEAR(s_->Y(22), c.want_left + 2.0 * step, 1e-4) << c.name;
    // The beach on either side keeps its shoreline.
    EXPECT_EQ(s_->Y(19), 138.0) << c.name;
    EXPECT_EQ(s_->Y(24), 148.0) << c.name;
    close_inlet_files(*s_);
  }
}

TEST_F(InletSetup, OneCellInletAndInletNextToAGroinWithItsWarning) {
  const int k = add_inlet(10, 10, 5, 6, 14, 15);
  add_inlet(20, 22, 16, 17, 27, 28);
  // Boundary 20 is next to a diffracting groin at 19: neither open nor a jetty.
  s_->ISTRUCT(20) = 2;
  s_->YINLR(k) = 500.0f;  // a one-cell inlet uses only its left end
  setup_inlets(*s_);
  EXPECT_EQ(s_->Y(10), s_->YINLL(k));
  EXPECT_EQ(s_->Y(10), 118.0);
  EXPECT_EQ(s_->Y(20), 138.0);
  EXPECT_EQ(s_->Y(22), 146.0);
  EXPECT_EQ(prt_.str(),
            " WARNING: Unstructured inlet is next to groin\n"
            " Setting virtual shoreline equal to shoreline at inlet \n");
}

TEST_F(InletSetup, InletCellsAreFlagged) {
  add_inlet(10, 12, 4, 6, 16, 18);
  add_inlet(25, 25, 20, 21, 30, 32);
  set_inlet_cells(*s_);
  for (int c = 1; c <= 40; ++c) {
    const int want = (c >= 10 && c <= 12) || c == 25 ? 1 : 0;
    EXPECT_EQ(s_->INLCELL(c), want) << c;
  }
}

TEST_F(InletSetup, InletsTheStepCannotModelAreRefused) {
  struct Case {
    const char* name;
    void (*set)(SimulationState&);
    const char* message;
  };
  const Case cases[] = {
      {"inlet at the left end", [](SimulationState& s) { s.IINLS(1) = 2; },
       "Inlet A: IINLS = 2 leaves fewer than two beach cells on its left"},
      {"inlet near the right end",
       [](SimulationState& s) {
         s.IINLE(1) = 38;
         s.IBYPR1(1) = 39;
         s.IBYPR2(1) = 40;
       },
       "Inlet A: IINLE = 38 leaves fewer than three beach cells on its right"},
      {"inlet beyond the grid", [](SimulationState& s) { s.IINLE(1) = 41; },
       "Inlet A: IINLE = 41 lies outside cells 1..40"},
      {"last cell missing", [](SimulationState& s) { s.IINLE(1) = 0; },
       "Inlet A: IINLE = 0 lies outside cells 1..40"},
      {"inlet backwards", [](SimulationState& s) { s.IINLE(1) = 8; },
       "Inlet A: IINLE = 8 is less than IINLS = 10"},
      {"attachment cell outside", [](SimulationState& s) { s.IBYPR2(1) = 45; },
       "Inlet A: IBYPR2 = 45 lies outside cells 1..40"},
      {"attachment cell 0", [](SimulationState& s) { s.IBYPL1(1) = 0; },
       "Inlet A: IBYPL1 = 0 lies outside cells 1..40"},
      {"left attachment range backwards",
       [](SimulationState& s) {
         s.IBYPL1(1) = 6;
         s.IBYPL2(1) = 4;
       },
       "Inlet A: IBYPL2 = 4 is less than IBYPL1 = 6"},
      {"right attachment range backwards",
       [](SimulationState& s) {
         s.IBYPR1(1) = 18;
         s.IBYPR2(1) = 16;
       },
       "Inlet A: IBYPR2 = 16 is less than IBYPR1 = 18"},
      {"equilibrium line missing", [](SimulationState& s) { s.nVVSAQR = 0; },
       "Inlet A: no VVSAQR line (equilibrium volume)"},
      {"negative equilibrium volume", [](SimulationState& s) { s.VVSFQ(1) = -1.0f; },
       "Inlet A: VVSFQ is negative"},
  };
  for (const Case& c : cases) {
    s_->NINL = 0;
    add_inlet(10, 12, 4, 6, 16, 18, "A");
    c.set(*s_);
    const std::string line = fatal_of([&] { setup_inlets(*s_); });
    EXPECT_EQ(line, fatal_line(c.message)) << c.name;
    // The whole message also goes to the print file.
    EXPECT_NE(prt_.str().find(c.message), std::string::npos) << c.name;
    close_inlet_files(*s_);
  }
}

TEST_F(InletSetup, InletsThatShareMoreThanOneCellOrANameAreRefused) {
  struct Case {
    const char* name;
    int first, last;  // cells of the second inlet
    const char* second_name;
    const char* message;  // empty: accepted
  };
  // The first inlet covers cells 10..12, so it uses cells 8..15.
  const Case cases[] = {
      {"one shared end cell", 17, 18, "B", ""},
      {"two shared cells", 16, 18, "B",
       "Inlet B: cells 14..21 (IINLS-2 to IINLE+3) overlap cells 8..15 of Inlet A"},
      {"one shared cell on the left", 4, 5, "B", ""},
      {"inside the other", 11, 11, "B",
       "Inlet B: cells 9..14 (IINLS-2 to IINLE+3) overlap cells 8..15 of Inlet A"},
      {"same name", 25, 27, "A", "Inlet A: inlet number 1 has the same name"},
      {"a name equal to a default name", 25, 27, "Inlet3", ""},
  };
  for (const Case& c : cases) {
    s_->NINL = 0;
    add_inlet(10, 12, 4, 6, 16, 18, "A");
    add_inlet(c.first, c.last, 1, 1, 40, 40, c.second_name);
    const std::string line = fatal_of([&] { setup_inlets(*s_); });
    EXPECT_EQ(line, std::string(c.message).empty() ? "" : fatal_line(c.message)) << c.name;
    close_inlet_files(*s_);
  }
  // A configured name that another inlet gets by default.
  s_->NINL = 0;
  add_inlet(10, 12, 4, 6, 16, 18, "Inlet2");
  add_inlet(25, 27, 20, 21, 30, 32);
  EXPECT_EQ(fatal_of([&] { setup_inlets(*s_); }),
            fatal_line("Inlet2: inlet number 1 has the same name"));
}

TEST_F(InletSetup, InitialVolumesAboveEquilibriumAreReducedWithAWarning) {
  const int k = add_inlet(10, 12, 4, 6, 16, 18, "A");
  s_->VVSE(k) = 1200.0f;  // above 1000
  s_->VVSF(k) = 1000.0f;  // equal: kept
  s_->VVSBL(k) = 400.0f;  // below: kept
  s_->VVSAR(k) = 200.5f;  // above 200
  setup_inlets(*s_);
  EXPECT_EQ(s_->VVSE(k), 1000.0f);
  EXPECT_EQ(s_->VVSF(k), 1000.0f);
  EXPECT_EQ(s_->VVSBL(k), 400.0f);
  EXPECT_EQ(s_->VVSAR(k), 200.0f);
  EXPECT_EQ(prt_.str(),
            "  WARNING: Inlet A: initial ebb shoal volume VVSE above VVSEQ;\n"
            "           reduced to the equilibrium volume\n"
            "  WARNING: Inlet A: initial right attachment bar volume VVSAR above VVSAQR;\n"
            "           reduced to the equilibrium volume\n");
}

TEST_F(InletSetup, RecordsAtTheSaveStepsInTheUsersVolumeUnit) {
  const int k = add_inlet(10, 12, 4, 6, 16, 18, "A");
  setup_inlets(*s_);
  // A run in feet: volumes in cubic yards, rates in cubic yards per year.
  s_->yard_factor = 0.9144f;
  s_->NSAVE = 3;
  s_->VVSE(k) = 1000.0f;    // 1307.95 yd3
  s_->VVSAR(k) = 100.0f;    // 130.795 yd3
  s_->R_Qout(k) = 0.01f;    // 315576 m3 a year: 412757.9 yd3
  s_->L_Qie(k) = -0.0001f;  // -4127.58 yd3 a year
  for (int it = 1; it <= 6; ++it) {
    s_->IT = it;
    s_->NEXTDATE = 20000101 + it;
    write_inlet_records(*s_);
  }
  close_inlet_files(*s_);
  const auto lines = lines_of(dir_.read("A.irv"));
  ASSERT_EQ(lines.size(), 4u);
  auto field = [](const char* v) { return std::string(14 - std::string(v).size(), ' ') + v; };
  auto record = [&](const char* step, const char* date) {
    std::string r = std::string(8 - std::string(step).size(), ' ') + step + " ";
    const char* values[16] = {"0.", "-4128.", "0.", "0.", "0.", "0.",   "1308.", "0.",
                              "0.", "0.",     "0.", "0.", "0.", "131.", "0.",    "412758."};
    for (const char* v : values) r += field(v);
    return r + "    " + date;
  };
  EXPECT_EQ(lines[2], record("3", "20000104"));
  EXPECT_EQ(lines[3], record("6", "20000107"));
}

}  // namespace
}  // namespace lotrema
