// The configuration reader: line rule, keywords, files, tables and the
// end-of-file checks.
#include "input/config_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/state.h"
#include "support/test_support.h"

namespace lotrema {
namespace {

namespace fs = std::filesystem;

using TempDir = testing::ScratchDir;

// Each test gets its own scratch folder holding the four data files that base() names, and a state
// whose console and print streams write into string streams of the fixture. Tests that run several
// cases replace `s` with a new state and attach the console again, because a new state starts
// without those pointers.
class ConfigTest : public ::testing::Test {
 protected:
  // These files exist so that the opens made while the configuration is read succeed; tests such
  // as EveryKeywordReadsIntoTheState then check that the streams are open.
  ConfigTest() {
    dir.write("ini.dat", "0.0 1.0 2.0\n");
    dir.write("reg.dat", "0.0 0.0 0.0\n");
    dir.write("waves.dat", "1.0 8.0 10.0\n");
    dir.write("wl.dat", "20000101 0000 0.5\n");
    // Keeping the state behind a unique_ptr lets a case start over by assigning a new one, while
    // the folder and the captured streams stay in place.
    s = std::make_unique<SimulationState>();
    s->console = &console;
    s->prt = &prt;
  }

  // The lines every valid configuration needs.
  std::string base() const {
    // The result has six lines: the header, INIFILE, WAVEID, PRFILE, DT and DTSAVE. Leaving out
    // any one of them is refused by the end-of-file checks, and CurrentItemKeywordsNeedTheirEntry
    // counts on exactly six lines when it names the line of the first added keyword.
    std::string text = "LOTREMA:\n";
    text += "INIFILE: " + dir.file("ini.dat") + "\n";
    // The WAVEID items are the cell (5), the depth (10.0), the number of events (0) and the file
    // name.
    text += "WAVEID: 5 10.0 0 '" + dir.file("waves.dat") + "'\n";  // a path holds slashes
    text += "PRFILE: " + dir.file("run.prt") + "\n";
    return text +
           "DT: 1\n"
           "DTSAVE: 24\n";
  }
  // The text without the lines that start with the keyword.
  static std::string without(const std::string& text, const std::string& keyword) {
    // A line is dropped only when it starts with the keyword followed directly by a colon. So
    // without(b, "DT") removes "DT: 1" but keeps "DTSAVE: 24", because "DTSAVE:" does not start
    // with "DT:". Every kept line gets a newline, so the text always ends with one.
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line))
      if (line.rfind(keyword + ":", 0) != 0) out += line + "\n";
    return out;
  }

  // Each call overwrites run.cfg and passes the path returned by dir.write, so several reads in
  // one test never mix their texts.
  bool read(const std::string& text) { return read_configuration(*s, dir.write("run.cfg", text)); }
  // The fatal text of reading the configuration ("" when it does not stop).
  std::string fatal_of(const std::string& text) {
    // A read that returns false without throwing also yields "". So a test that expects a fatal
    // message fails for both a silent success and a non-fatal failure.
    try {
      read(text);
    } catch (const FatalError& e) {
      return e.line();
    }
    return "";
  }
  void expect_fatal(const std::string& text, const std::string& message) {
    // Both sides go through fatal_line, so tests compare the full formatted line without spelling
    // out its layout. On a mismatch the whole configuration text is shown.
    EXPECT_EQ(fatal_of(text), fatal_line(message)) << text;
  }

  // The members are destroyed in reverse order, so the state goes first, while the console and
  // print streams it points to still exist.
  TempDir dir;
  std::ostringstream console;
  std::ostringstream prt;
  std::unique_ptr<SimulationState> s;
};

// ---- One configuration with every keyword ----------------------------------------

TEST_F(ConfigTest, EveryKeywordReadsIntoTheState) {
  // The second WAVEID line names this file, so a second station opens its own stream.
  dir.write("waves2.dat", "1.0 8.0 10.0\n");
  // The header is written in lower case with text after it. INIFILE is in double quotes, and one
  // WAVEID separates its items with commas while the other uses blanks. Several keywords repeat so
  // that the tables, the last-wins settings and the per-inlet dredging events are all exercised in
  // one read.
  const std::string text =
      "lotrema: every keyword\n"
      "TITLE: Every keyword of the configuration\n"
      "INIFILE: \"" +
      dir.file("ini.dat") +
      "\"\n"
      "REGFILE: " +
      dir.file("reg.dat") +
      "\n"
      "NUMWAVES: 2\n"
      "WAVEID: 12, 8.5, 300, \"" +
      dir.file("waves.dat") +
      "\"\n"
      "WAVEID: 40 9.5 400 '" +
      dir.file("waves2.dat") +
      "'\n"
      "WLFILE: 48 '" +
      dir.file("wl.dat") +
      "'\n"
      "PRFILE: " +
      dir.file("run.prt") +
      "\n"
      "DXFILE: widths.dat\n"
      "LOTUNITS: (m)\n"
      "X0: 1500.5\n"
      "Y0: 99.0\n"
      "AZIMUTH: 135\n"
      "NX: 60\n"
      "DX: 10 20 30\n"
      "SIMDATS: 20030101\n"
      "SIMDATE: 20041231\n"
      "DT: 3\n"
      "DTSAVE: 72\n"
      "K1: 0.77\n"
      "K2: 0.39\n"
      "PRTOUT: .TRUE.\n"
      "PRWARN: F\n"
      "PRDATE: 240\n"
      "PRDATE: 20031001\n"
      "ISMOOTH: 7\n"
      "IREG: 1\n"
      "HAMP: 1.1\n"
      "THETAAMP: 0.9\n"
      "THETADEL: 10\n"
      "GAMMA: 0.72\n"
      "WAVREGANG: 2\n"
      "IWAVREGSMOOTH: 5\n"
      "WAVUNITS: (ft)\n"
      "D50: 0.3\n"
      "BERMHT: 2.5\n"
      "DCLOS: 8.5\n"
      "LBCTYPE: 3\n"
      "LMOVY: -1.5\n"
      "LMOVPER: 2\n"
      "LGROINY: 4.5\n"
      "RBCTYPE: 1\n"
      "RMOVY: 2.5\n"
      "RMOVPER: 3\n"
      "RGROINY: 6.5\n"
      // Groins given out of order: the sort must carry their own values.
      "YNDG: 150\n"  // belongs to the first IXNDG line, although it comes first
      "IXNDG: 50\n"
      "PNDG: 0.1\n"
      "IXNDG: 20\n"
      "YNDG: 120\n"
      "PNDG: 0.2\n"
      "IXDG: 45\n"
      "YDG: 200\n"
      "DDG: 4.5\n"
      "PDG: 0.3\n"
      "IXDG: 30\n"
      "YDG: 210\n"
      "DDG: 5.5\n"
      "PDG: 0.4\n"
      // Two breakwaters.
      "DBI1: 8\n"
      "DBY1: 300\n"
      "DBDEP1: 3.5\n"
      "DBI2: 14\n"
      "DBY2: 310\n"
      "DBDEP2: 3.75\n"
      "DBI1: 24\n"
      "DBY1: 320\n"
      "DBDEP1: 4.25\n"
      "DBI2: 28\n"
      "DBY2: 330\n"
      "DBDEP2: 4.5\n"
      "TRANDB: 0.45\n"
      "TRANDB: 0.55\n"
      "IDB1: 3\n"
      "IDBN: 17\n"
      "KTMETDB: 1\n"
      "D50DB: 0.6\n"
      "KTMETDB: 2\n"
      "PDB: 0\n"
      "HDB: 2.0\n"
      "HDB: 2.5\n"
      "BDB: 6.0\n"
      "SSDB: 1.5\n"
      "SHSDB: 0.25\n"
      "DTWL: 1\n"
      // Seawalls.
      "ISWBEG: 33\n"
      "ISWEND: 38\n"
      "SWY1: 55.5\n"
      "SWY2: 56.5\n"
      // A beach fill.
      "BFDATS: 20030601\n"
      "BFDATE: 20030615\n"
      "IBFS: 10\n"
      "IBFE: 16\n"
      "YADD: 25.0\n"
      "BYPFILE: bypass.dat\n"
      // Bypass operations; QQDATS and its kind overwrite operation 1.
      "BPDATS: 100\n"
      "BPDATE: 200\n"
      "IBPS: 3\n"
      "IBPE: 5\n"
      "QBP: 0.1\n"
      "BPDATS: 300\n"
      "BPDATE: 400\n"
      "IBPS: 6\n"
      "IBPE: 7\n"
      "QBP: 12.5\n"
      "QQDATS: 20030301\n"
      "QQDATE: 20030331\n"
      "IQQS: 1\n"
      "IQQE: 2\n"
      // An inlet with two dredging events.
      "IINLS: 52\n"
      "IINLE: 55\n"
      "INLNAME: North Pass\n"
      "IBYPL1: 49\n"
      "IBYPL2: 51\n"
      "IBYPR1: 56\n"
      "IBYPR2: 58\n"
      "VVSE: 1000\n"
      "VVSF: 2000\n"
      "VVSBL: 300\n"
      "VVSBR: 400\n"
      "VVSAL: 50\n"
      "VVSAR: 60\n"
      "VVSEQ: 1100\n"
      "VVSFQ: 2100\n"
      "VVSBQL: 310\n"
      "VVSBQR: 410\n"
      "VVSAQL: 51\n"
      "VVSAQR: 0\n"
      "YINLL: 140\n"
      "YINLR: 145\n"
      "JBCL: 0.25\n"
      "JBCR: 0.75\n"
      "IMOR: 1\n"
      "IDREDS: 20030701\n"
      "IDREDE: 20030710\n"
      "DRDAY: 10\n"
      "DREDV: 7200\n"
      "IMOR: 2\n"
      "IDREDS: 20040101\n"
      "IDREDE: 20040103\n"
      "DRDAY: 2\n"
      "DREDV: 96\n";
  ASSERT_TRUE(read(text));
  const SimulationState& st = *s;

  // The title of 34 characters is padded with 30 blanks to the fixed width of 64.
  EXPECT_EQ(st.TITLE, "Every keyword of the configuration                              ");
  EXPECT_EQ(st.TITLE.size(), 64u);
  EXPECT_EQ(st.INIFILE, dir.file("ini.dat"));
  EXPECT_EQ(st.REGFILE, dir.file("reg.dat"));
  EXPECT_TRUE(st.ini_stream.is_open());
  EXPECT_TRUE(st.reg_stream.is_open());
  EXPECT_EQ(st.NUMWAVES, 2);
  // The flag is 1 here and 0 when no NUMWAVES line is present (see DefaultsOfAMinimalFile). It
  // records that the line was given, not where.
  EXPECT_EQ(st.numwaves_line, 1);
  ASSERT_EQ(st.NSTATIONS, 2);
  EXPECT_EQ(st.WCELL(1), 12);
  EXPECT_EQ(st.WMDEP(1), 8.5f);
  EXPECT_EQ(st.WCELL(2), 40);
  EXPECT_EQ(st.WMDEP(2), 9.5f);
  EXPECT_EQ(st.NWE, 400);  // one setting: the last line holds
  // The wave vectors are indexed by station from 1, so two stations make three entries, and entry
  // 0 is never checked.
  ASSERT_EQ(st.wave_file_name.size(), 3u);
  ASSERT_EQ(st.wave_stream.size(), 3u);
  ASSERT_EQ(st.wave_line.size(), 3u);
  EXPECT_EQ(st.wave_file_name[1], dir.file("waves.dat"));
  EXPECT_EQ(st.wave_file_name[2], dir.file("waves2.dat"));
  EXPECT_TRUE(st.wave_stream[1]->is_open());
  EXPECT_TRUE(st.wave_stream[2]->is_open());
  // A station's line counter starts at 0, since nothing has been read from its file yet.
  EXPECT_EQ(st.wave_line[2], 0);
  EXPECT_EQ(st.NWL, 48);
  EXPECT_EQ(st.WLFILE, dir.file("wl.dat"));
  EXPECT_TRUE(st.wl_stream.is_open());
  EXPECT_EQ(st.PRFILE, dir.file("run.prt"));
  // Opening PRFILE points prt at the state's own print file and replaces the fixture's stream set
  // in the constructor.
  EXPECT_EQ(st.prt, &st.print_file);
  EXPECT_TRUE(st.print_file.is_open());
  EXPECT_EQ(st.DXFILE, "widths.dat");

  // LOTUNITS (m) gives unit system 1; the default is 2, for feet. WAVUNITS (ft) sets the wave
  // height factor to 0.3048. The unit texts are padded to six characters, for example "(m)" plus
  // three blanks.
  EXPECT_EQ(st.unit_system, 1);
  EXPECT_FALSE(st.feet);
  EXPECT_EQ(st.length_unit_text, "(m)   ");
  EXPECT_EQ(st.volume_unit_text, "(m^3) ");
  EXPECT_EQ(st.wave_unit_text, "(ft)  ");
  EXPECT_EQ(st.wave_height_factor, 0.3048f);
  EXPECT_EQ(st.length_factor, 1.0f);  // set by the input checks, not here
  EXPECT_EQ(st.X0, 1500.5f);
  EXPECT_EQ(st.AZIMUTH, 135.0f);
  // AZIMUTH90 is AZIMUTH minus 90: 135 gives 45 here, and the default 0 gives -90 in LineRule.
  EXPECT_EQ(st.AZIMUTH90, 45.0f);
  EXPECT_EQ(st.NX, 60);
  // The count of values on the DX line, which the cells take in order from DX(1).
  EXPECT_EQ(st.ndx_values, 3);
  EXPECT_EQ(st.DX(1), 10.0f);
  EXPECT_EQ(st.DX(2), 20.0f);
  EXPECT_EQ(st.DX(3), 30.0f);
  EXPECT_EQ(st.SIMDATS, 20030101);
  EXPECT_EQ(st.SIMDATE, 20041231);
  EXPECT_EQ(st.DT, 3.0f);
  EXPECT_EQ(st.DTSAVE, 72.0f);
  EXPECT_EQ(st.K1, 0.77f);
  EXPECT_EQ(st.K2, 0.39f);
  EXPECT_TRUE(st.PRTOUT);
  EXPECT_FALSE(st.PRWARN);
  EXPECT_EQ(st.prwarn_flag, 0);
  // Each PRDATE line adds an entry in the order given, whether the value is a step count (240) or
  // a date (20031001).
  EXPECT_EQ(st.NOUT, 2);
  EXPECT_EQ(st.PRDATE(1), 240);
  EXPECT_EQ(st.PRDATE(2), 20031001);
  EXPECT_EQ(st.ISMOOTH, 7);
  EXPECT_EQ(st.IREG, 1);
  EXPECT_EQ(st.HAMP, 1.1f);
  EXPECT_EQ(st.THETAAMP, 0.9f);
  EXPECT_NEAR(st.THETADEL, 0.17453294f, 1e-7f);  // 10 degrees in radians
  EXPECT_EQ(st.GAMMA, 0.72f);
  EXPECT_EQ(st.WAVREGANG, 2);
  EXPECT_EQ(st.IWAVREGSMOOTH, 5);
  EXPECT_EQ(st.D50, 0.3f);
  EXPECT_EQ(st.BERMHT, 2.5f);  // in the units of the file until the input checks
  EXPECT_EQ(st.DCLOS, 8.5f);
  EXPECT_EQ(st.LBCTYPE, 3);
  EXPECT_EQ(st.LMOVY, -1.5f);
  EXPECT_EQ(st.LMOVPER, 2);
  EXPECT_EQ(st.LGROINY, 4.5f);
  EXPECT_EQ(st.RBCTYPE, 1);
  EXPECT_EQ(st.RMOVY, 2.5f);
  EXPECT_EQ(st.RMOVPER, 3);
  EXPECT_EQ(st.RGROINY, 6.5f);

  // Groins sorted by cell, each with its own length and permeability.
  ASSERT_EQ(st.NNDG, 2);
  // Each column keeps its own count. So the YNDG line that comes before any IXNDG still fills
  // entry 1, and the sort then moves all three values of an entry together.
  EXPECT_EQ(st.IXNDG(1), 20);
  EXPECT_EQ(st.YNDG(1), 120.0f);
  EXPECT_EQ(st.PNDG(1), 0.2f);
  EXPECT_EQ(st.IXNDG(2), 50);
  EXPECT_EQ(st.YNDG(2), 150.0f);
  EXPECT_EQ(st.PNDG(2), 0.1f);
  ASSERT_EQ(st.NDG, 2);
  // IXDG 45 came first and 30 second; after sorting, cell 30 leads with its own YDG of 210 and DDG
  // of 5.5.
  EXPECT_EQ(st.IXDG(1), 30);
  EXPECT_EQ(st.YDG(1), 210.0f);
  EXPECT_EQ(st.DDG(1), 5.5f);
  EXPECT_EQ(st.PDG(1), 0.4f);
  EXPECT_EQ(st.IXDG(2), 45);
  EXPECT_EQ(st.YDG(2), 200.0f);
  EXPECT_EQ(st.DDG(2), 4.5f);
  EXPECT_EQ(st.PDG(2), 0.3f);
  // last_DDG is the value of the last DDG line read (5.5), not the depth at a sorted position.
  // MissingDiffractingGroinDepthFailsWithoutFatal relies on it.
  EXPECT_EQ(st.last_DDG, 5.5f);

  // Each DBI1 line opens a breakwater, and the DBY, DBDEP and DBI2 columns fill entries 1 and 2 by
  // their own counts.
  ASSERT_EQ(st.NDB, 2);
  EXPECT_EQ(st.DBI1(1), 8);
  EXPECT_EQ(st.DBY1(1), 300.0f);
  EXPECT_EQ(st.DBDEP1(1), 3.5f);
  EXPECT_EQ(st.DBI2(1), 14);
  EXPECT_EQ(st.DBY2(1), 310.0f);
  EXPECT_EQ(st.DBDEP2(1), 3.75f);
  EXPECT_EQ(st.DBI1(2), 24);
  EXPECT_EQ(st.DBY1(2), 320.0f);
  EXPECT_EQ(st.DBDEP1(2), 4.25f);
  EXPECT_EQ(st.DBI2(2), 28);
  EXPECT_EQ(st.DBY2(2), 330.0f);
  EXPECT_EQ(st.DBDEP2(2), 4.5f);
  EXPECT_EQ(st.TRANDB(1), 0.45f);
  EXPECT_EQ(st.TRANDB(2), 0.55f);
  EXPECT_EQ(st.KTRANS, 1);  // a KTMETDB line came last
  EXPECT_EQ(st.IDB1, 3);
  EXPECT_EQ(st.KTMETDB(1), 1);
  EXPECT_EQ(st.KTMETDB(2), 2);
  // KTMETDB 1 sets PDB(1) without a PDB line, while the PDB line after the second KTMETDB writes
  // into entry 2.
  EXPECT_EQ(st.PDB(1), 1);  // method 1: impermeable
  EXPECT_EQ(st.PDB(2), 0);  // the PDB line after the second KTMETDB
  EXPECT_EQ(st.D50DB(1), 0.6f);
  EXPECT_EQ(st.D50DB(2), 0.0f);  // method 2
  EXPECT_EQ(st.HDB(1), 2.0f);
  EXPECT_EQ(st.HDB(2), 2.5f);
  EXPECT_EQ(st.BDB(1), 6.0f);
  EXPECT_EQ(st.SSDB(1), 1.5f);
  EXPECT_EQ(st.SHSDB(1), 0.25f);
  EXPECT_EQ(st.DTWL, 1.0f);

  ASSERT_EQ(st.NSW, 1);
  EXPECT_EQ(st.ISWBEG(1), 33);
  EXPECT_EQ(st.ISWEND(1), 38);
  EXPECT_EQ(st.SWY1(1), 55.5f);
  EXPECT_EQ(st.SWY2(1), 56.5f);

  ASSERT_EQ(st.NBF, 1);
  EXPECT_EQ(st.BFDATS(1), 20030601);
  EXPECT_EQ(st.BFDATE(1), 20030615);
  EXPECT_EQ(st.IBFS(1), 10);
  EXPECT_EQ(st.IBFE(1), 16);
  EXPECT_EQ(st.YADD(1), 25.0f);

  ASSERT_EQ(st.NBP, 2);
  // The QQDATS, QQDATE, IQQS and IQQE lines write into bypass operation 1 over BPDATS 100, BPDATE
  // 200, IBPS 3 and IBPE 5, but QBP(1) keeps 0.1. They add no entry, so NBP stays 2.
  EXPECT_EQ(st.BPDATS(1), 20030301);
  EXPECT_EQ(st.BPDATE(1), 20030331);
  EXPECT_EQ(st.IBPS(1), 1);
  EXPECT_EQ(st.IBPE(1), 2);
  EXPECT_EQ(st.QBP(1), 0.1);  // read in double precision
  EXPECT_EQ(st.BPDATS(2), 300);
  EXPECT_EQ(st.BPDATE(2), 400);
  EXPECT_EQ(st.IBPS(2), 6);
  EXPECT_EQ(st.IBPE(2), 7);
  EXPECT_EQ(st.QBP(2), 12.5);

  ASSERT_EQ(st.NINL, 1);
  EXPECT_TRUE(st.inlets_present);
  EXPECT_EQ(st.IINLS(1), 52);
  EXPECT_EQ(st.IINLE(1), 55);
  EXPECT_EQ(st.INLNAME(1), "North Pass");
  // Set by the INLNAME line, which attaches to the inlet opened by the latest IINLS.
  EXPECT_EQ(st.inlet_named(1), 1);
  EXPECT_EQ(st.IBYPL1(1), 49);
  EXPECT_EQ(st.IBYPL2(1), 51);
  EXPECT_EQ(st.IBYPR1(1), 56);
  EXPECT_EQ(st.IBYPR2(1), 58);
  EXPECT_EQ(st.VVSE(1), 1000.0f);
  EXPECT_EQ(st.VVSF(1), 2000.0f);
  EXPECT_EQ(st.VVSBL(1), 300.0f);
  EXPECT_EQ(st.VVSBR(1), 400.0f);
  EXPECT_EQ(st.VVSAL(1), 50.0f);
  EXPECT_EQ(st.VVSAR(1), 60.0f);
  EXPECT_EQ(st.VVSEQ(1), 1100.0f);
  EXPECT_EQ(st.VVSFQ(1), 2100.0f);
  EXPECT_EQ(st.VVSBQL(1), 310.0f);
  EXPECT_EQ(st.VVSBQR(1), 410.0f);
  EXPECT_EQ(st.VVSAQL(1), 51.0f);
  EXPECT_EQ(st.VVSAQR(1), 0.000001f);  // a zero equilibrium volume is replaced
  EXPECT_EQ(st.YINLL(1), 140.0f);
  EXPECT_EQ(st.YINLR(1), 145.0f);
  EXPECT_EQ(st.JBCL(1), 0.25f);
  EXPECT_EQ(st.JBCR(1), 0.75f);

  EXPECT_TRUE(st.dredging_present);
  // Each IMOR line raises the inlet's count. With two events the count is 3, and the events sit in
  // slots 2 and 3.
  ASSERT_EQ(st.NDRED(1), 3);  // two events; slot 1 is unused
  SimulationState& m = *s;
  EXPECT_EQ(m.dredge(1, 2).IMOR, 1);
  EXPECT_EQ(m.dredge(1, 2).IDREDS, 20030701);
  EXPECT_EQ(m.dredge(1, 2).IDREDE, 20030710);
  EXPECT_EQ(m.dredge(1, 2).rate, 90.0f);  // 7200 / 10 days / 24 h x 3 h
  EXPECT_EQ(m.dredge(1, 3).IMOR, 2);
  EXPECT_EQ(m.dredge(1, 3).IDREDS, 20040101);
  EXPECT_EQ(m.dredge(1, 3).IDREDE, 20040103);
  EXPECT_EQ(m.dredge(1, 3).rate, 6.0f);  // 96 / 2 / 24 x 3

  // Each file the reader opens is announced on the console as it opens. The VVSAQR warning is
  // padded to 74 characters: its 41 characters of text plus 33 blanks.
  const std::string expected_console =
      " Reading CONFIGFILE: " + dir.file("run.cfg") + "\n" +
      " Simulation Title: Every keyword of the configuration\n" +
      " Reading Initial Shoreline: " + dir.file("ini.dat") + "\n" +
      " Reading Regional Shoreline: " + dir.file("reg.dat") + "\n" +
      " Opening Wave Input File: " + dir.file("waves.dat") + "\n" +
      " Opening Wave Input File: " + dir.file("waves2.dat") + "\n" +
      " Opening Water Level Input File: " + dir.file("wl.dat") + "\n" +
      " Reading Variable Grid Cell Spacing File: widths.dat\n" +
      " VVSAQR cannot = 0; resetting to 0.000001" + std::string(73 - 40, ' ') + "\n";
  EXPECT_EQ(console.str(), expected_console);
  // Closing flushes the print file, so the text read back below is complete.
  s->print_file.close();
  std::ifstream printed(dir.file("run.prt"));
  std::stringstream print_text;
  print_text << printed.rdbuf();
  // The replacement warning is the only text the print file receives during the read; the lines
  // announcing opened files go to the console only.
  EXPECT_EQ(print_text.str(),
            " VVSAQR cannot = 0; resetting to 0.000001" + std::string(73 - 40, ' ') + "\n");
}

TEST_F(ConfigTest, DefaultsOfAMinimalFile) {
  ASSERT_TRUE(read(base()));
  // With no TITLE line the title is still 64 characters, all blanks.
  EXPECT_EQ(s->TITLE, std::string(64, ' '));
  EXPECT_EQ(s->K1, 0.5f);
  EXPECT_EQ(s->K2, 0.25f);
  EXPECT_EQ(s->GAMMA, 0.78f);
  EXPECT_EQ(s->HAMP, 1.0f);
  EXPECT_EQ(s->THETAAMP, 1.0f);
  EXPECT_EQ(s->ISMOOTH, 11);
  EXPECT_EQ(s->NWAVES, 1);
  EXPECT_TRUE(s->PRWARN);
  EXPECT_EQ(s->prwarn_flag, 1);
  // NX stays 0 unless a line sets it, as LineRule relies on when an indented NX line is passed
  // over.
  EXPECT_EQ(s->NX, 0);
  // Feet and metre wave heights unless configured otherwise.
  EXPECT_EQ(s->unit_system, 2);
  EXPECT_TRUE(s->feet);
  EXPECT_EQ(s->length_unit_text, "(ft)  ");
  EXPECT_EQ(s->volume_unit_text, "(ft^3)");
  EXPECT_EQ(s->wave_unit_text, "(m)   ");
  EXPECT_EQ(s->wave_height_factor, 1.0f);
  // No structures, sources or inlets: every count 0.
  EXPECT_EQ(s->NNDG + s->NDG + s->NDB + s->NSW + s->NBF + s->NBP + s->NINL + s->NOUT, 0);
  EXPECT_EQ(s->KTRANS, 0);
  EXPECT_FALSE(s->inlets_present);
  EXPECT_FALSE(s->dredging_present);
  EXPECT_EQ(s->numwaves_line, 0);
  EXPECT_EQ(s->NUMWAVES, 0);
  // One WAVEID line makes one station even without a NUMWAVES line, which leaves NUMWAVES at 0.
  EXPECT_EQ(s->NSTATIONS, 1);
}

// ---- Start and end-of-file checks ----------------------------------------------------

TEST_F(ConfigTest, StartErrors) {
  try {
    // A name of blanks only is refused before any file is tried.
    read_configuration(*s, "   ");
    ADD_FAILURE() << "a blank name must stop the run";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.line(), fatal_line("Specify a config file"));
  }
  try {
    read_configuration(*s, dir.file("missing.cfg"));
    ADD_FAILURE() << "a missing file must stop the run";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.line(), fatal_line("Cannot not open config file"));
  }
}

// Each case starts from a new state, because a read fills the state and opens files. The double
// removals show which check is reported when two would fail: the header before INIFILE, INIFILE
// before WAVEID, and WAVEID before PRFILE.
TEST_F(ConfigTest, EndOfFileChecksInOrder) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string b = base();
  const Case cases[] = {
      {without(b, "LOTREMA"), "Configuration file not targeted for Lotrema"},
      // The first failing check wins.
      {without(without(b, "LOTREMA"), "INIFILE"), "Configuration file not targeted for Lotrema"},
      {without(b, "INIFILE"), "Initial Shoreline filename omitted in config file"},
      {without(without(b, "INIFILE"), "WAVEID"),
       "Initial Shoreline filename omitted in config file"},
      {without(b, "WAVEID"), "WAVEINFILE filename omitted in config file"},
      {without(without(b, "WAVEID"), "PRFILE"), "WAVEINFILE filename omitted in config file"},
      {b + "NUMWAVES: 3\n", "NUMWAVES is 3 but the file has 1 WAVEID lines"},
      {b + "NUMWAVES: 0\n", "NUMWAVES is 0 but the file has 1 WAVEID lines"},
      {without(b, "PRFILE"), "PRTFILE filename omitted in config file"},
      {without(b, "PRFILE") + "PRTOUT: .true.\n", "PRTFILE filename omitted in config file"},
      {b + "LOTUNITS: ft\n", "LOTUNITS must be (ft) or (m)"},
      {b + "LOTUNITS: (km)\n", "LOTUNITS must be (ft) or (m)"},
      {b + "LOTUNITS: (yd)\n" + "WAVUNITS: (x)\n", "LOTUNITS must be (ft) or (m)"},
      {b + "WAVUNITS: m\n", "WAVUNITS must be (ft) or (m)"},
      {b + "SIMDATS: 20030102\nSIMDATE: 20030101\n", "SIMDATE must be >= SIMDATS"},
      {without(b, "DT") + "DT: 0\n", "DT must be > 0."},
      {without(b, "DT") + "DT: -1\n", "DT must be > 0."},
      {without(b, "DT"), "DT must be > 0."},
      {without(b, "DTSAVE"), "DTSAVE must be > 0."},
      {without(b, "DTSAVE") + "DTSAVE: -24\n", "DTSAVE must be > 0."},
  };
  for (const Case& c : cases) {
    // prt is reset as well, since a read that opens PRFILE leaves it pointing into the state being
    // replaced.
    s = std::make_unique<SimulationState>();
    s->console = &console;
    s->prt = &prt;
    expect_fatal(c.text, c.message);
  }
}

// Unit names are matched without regard to case. "(metres)" is accepted as metres with a factor of
// 1, while a bare "m" is refused in EndOfFileChecksInOrder.
TEST_F(ConfigTest, AcceptedVariantsOfTheEndChecks) {
  struct Case {
    std::string text;
    int unit_system;
    float wave_factor;
  };
  const std::string b = base();
  const Case cases[] = {
      {b + "LOTUNITS: (M)\nWAVUNITS: (FT)\n", 1, 0.3048f},  // capitals are accepted
      {b + "LOTUNITS: (Ft)\nWAVUNITS: (metres)\n", 2, 1.0f},
      {b + "NUMWAVES: 1\nSIMDATS: 20030101\nSIMDATE: 20030101\n", 2, 1.0f},
      // The header may stand anywhere, with anything after it.
      {without(b, "LOTREMA") + "LOTREMA: written last\n", 2, 1.0f},
  };
  for (const Case& c : cases) {
    s = std::make_unique<SimulationState>();
    s->console = &console;
    EXPECT_TRUE(read(c.text)) << c.text;
    EXPECT_EQ(s->unit_system, c.unit_system) << c.text;
    EXPECT_EQ(s->wave_height_factor, c.wave_factor) << c.text;
  }
  // The last case has no LOTUNITS line, so the length text is the feet default.
  EXPECT_EQ(s->length_unit_text, "(ft)  ");
}

// A zero or missing depth of a diffracting groin makes the read return false with a console
// message instead of throwing. Only the last DDG value is judged, and a DDG line without any IXDG
// line is not checked.
TEST_F(ConfigTest, MissingDiffractingGroinDepthFailsWithoutFatal) {
  struct Case {
    std::string lines;
    bool ok;
  };
  const Case cases[] = {
      {"IXDG: 10\nYDG: 50\n", false},
      {"IXDG: 10\nDDG: 0.0\n", false},
      {"IXDG: 10\nDDG: 4\nIXDG: 20\nDDG: 0\n", false},  // the last value decides
      {"IXDG: 10\nDDG: 0\nIXDG: 20\nDDG: 3\n", true},
      {"DDG: 0\n", true},  // no diffracting groin
  };
  for (const Case& c : cases) {
    s = std::make_unique<SimulationState>();
    // The console is cleared for every case, because the check below looks for the message
    // anywhere in it.
    console.str("");
    s->console = &console;
    EXPECT_EQ(read(base() + c.lines), c.ok) << c.lines;
    EXPECT_EQ(console.str().find(
                  " Diffracting groin depth file DDG omitted or set to  zero in config file\n") !=
                  std::string::npos,
              !c.ok)
        << c.lines;
  }
}

TEST_F(ConfigTest, PrintOutputDiscardedWithoutPrintFileWhenNotRequested) {
  // Without PRFILE and with PRTOUT false, whatever stream prt held before the read is kept: no
  // file is opened and PRFILE stays empty.
  s->prt = &s->discard;
  ASSERT_TRUE(read(without(base(), "PRFILE") + "PRTOUT: F\n"));
  EXPECT_FALSE(s->PRTOUT);
  EXPECT_EQ(s->prt, &s->discard);
  EXPECT_FALSE(s->print_file.is_open());
  EXPECT_EQ(s->PRFILE, "");
}

// ---- Line rule ---------------------------------------------------------------------------

TEST_F(ConfigTest, LineRule) {
  // Every added line is one the reader passes over or only partly applies; the checks below show
  // that no setting changes except ISMOOTH and IREG.
  const std::string text = base() +
                           "  NX: 10\n"             // indented: matches nothing
                           "isMooth   : 5\n"        // lower case, blanks before the colon
                           "IWAVREGSMOOTHXYZ: 9\n"  // longer than 15 characters
                           "WAVREGANG 2\n"          // no colon
                           "K1:\n"                  // empty value: default kept
                           "K2:    \n"
                           "UNKNOWN: 17\n"  // ignored, with a warning
                           "# a comment: with a colon\n"
                           "IREG:\t2\r\n"  // a tab as a blank, a CR LF line end
                           "AZIMUTH: /\n"  // a slash: unchanged, but read
                           "HAMP: ,\n"     // an empty item: unchanged
                           "D50:" +
                           std::string(251, ' ') + "0.5\n";  // beyond column 255
  ASSERT_TRUE(read(text));
  EXPECT_EQ(s->NX, 0);
  EXPECT_EQ(s->ISMOOTH, 5);
  // A keyword is matched as the whole word before the colon, with trailing blanks dropped. A word
  // longer than any keyword matches none, and the default 0 stays.
  EXPECT_EQ(s->IWAVREGSMOOTH, 0);
  EXPECT_EQ(s->WAVREGANG, 0);
  EXPECT_EQ(s->K1, 0.5f);
  EXPECT_EQ(s->K2, 0.25f);
  EXPECT_EQ(s->IREG, 2);
  // The slash leaves AZIMUTH at 0, yet the line is taken as read, so AZIMUTH90 is derived from it
  // as 0 - 90.
  EXPECT_EQ(s->AZIMUTH, 0.0f);
  EXPECT_EQ(s->AZIMUTH90, -90.0f);  // the line counts as read
  EXPECT_EQ(s->HAMP, 1.0f);
  // "D50:" and 251 blanks fill 255 columns, so "0.5" starts in column 256. It is cut off, the
  // value reads as empty, and D50 keeps 0.
  EXPECT_EQ(s->D50, 0.0f);
  // A word that is no keyword is named on the console; comment lines,
  // indented keywords and empty values are passed over silently.
  const std::string warn = " WARNING: ";
  EXPECT_NE(console.str().find(warn + "UNKNOWN on line "), std::string::npos);
  EXPECT_NE(console.str().find(warn + "IWAVREGSMOOTHXYZ on line "), std::string::npos);
  // Only UNKNOWN and IWAVREGSMOOTHXYZ are warned about. The comment line, the indented NX, the
  // line without a colon and the empty values give no warning.
  std::size_t warnings = 0;
  for (const auto& l : testing::lines_of(console.str()))
    if (l.rfind(warn, 0) == 0) {
      ++warnings;
      EXPECT_NE(l.find(" is not a keyword, ignored"), std::string::npos) << l;
    }
  EXPECT_EQ(warnings, 2u) << console.str();
}

// ISWEND applies to the latest segment; a segment is counted as ended once,
// however many ISWEND lines follow it, so the column check sees one without.
TEST_F(ConfigTest, SeawallEndsAreCountedPerSegment) {
  // The second ISWEND replaces the end of the first segment (9) without counting again. The
  // segment opened by ISWBEG 12 has no end, and its SWY1 is the only one, so nSWY1 is 1.
  ASSERT_TRUE(read(base() + "ISWBEG: 5\nISWEND: 8\nISWEND: 9\nISWBEG: 12\nSWY1: 1\n"));
  EXPECT_EQ(s->NSW, 2);
  EXPECT_EQ(s->nISWEND, 1);
  EXPECT_EQ(s->ISWEND(1), 9);
  EXPECT_EQ(s->nSWY1, 1);
}

// A byte-order mark before the first line is not part of its keyword.
TEST_F(ConfigTest, ByteOrderMarkBeforeTheHeaderIsSkipped) {
  ASSERT_TRUE(read("\xEF\xBB\xBF" + base()));
  // No warning shows that the header was recognised despite the three bytes in front of it.
  EXPECT_EQ(console.str().find("WARNING"), std::string::npos);
}

TEST_F(ConfigTest, GammaValueAfterASecondColonIsBadData) {
  // Everything after the first colon is the value, so the second colon is
  // part of the first item.
  expect_fatal(base() + "GAMMA: 0.6: 0.7\n", "Invalid config data: GAMMA: 0.6: 0.7");
}

// The read ends in a fatal error at the end checks, but the values stored before them stay in the
// state and are inspected afterwards.
TEST_F(ConfigTest, ValueForms) {
  const std::string text = base() +
                           "SIMDATS: 20030101 extra words\n"
                           "SIMDATE: 2003 01 01\n"  // only 8 characters, blanks ignored
                           "DX: 10,,30 /\n"
                           "PRTOUT: .FALSE.\n"
                           "PRWARN: t\n"
                           "TITLE: " +
                           std::string(70, 't') + "\n" + "LOTUNITS: (m)   extra\n";
  EXPECT_EQ(fatal_of(text), fatal_line("SIMDATE must be >= SIMDATS"));
  EXPECT_EQ(s->SIMDATS, 20030101);
  // Only the first 8 characters "2003 01 " are taken and their blanks dropped, which leaves
  // 200301. That is less than 20030101, hence the fatal error above.
  EXPECT_EQ(s->SIMDATE, 200301);
  EXPECT_EQ(s->DX(1), 10.0f);
  // The empty item between the commas leaves DX(2) at 0, and the slash ends the list after 30, yet
  // all three positions count.
  EXPECT_EQ(s->DX(2), 0.0f);
  EXPECT_EQ(s->DX(3), 30.0f);
  EXPECT_EQ(s->ndx_values, 3);
  EXPECT_FALSE(s->PRTOUT);
  EXPECT_TRUE(s->PRWARN);
  EXPECT_EQ(s->TITLE, std::string(64, 't'));
}

TEST_F(ConfigTest, BadDataNamesTheLine) {
  struct Case {
    std::string line;
    std::string message;
  };
  // "Invalid config data: " has 21 characters, and the quoted line is cut to 52 characters, 73 in
  // all. The 29 characters of "Put the file name in quotes: " plus 44 of the line in the next test
  // give the same total of 73.
  const std::string long_line = "K1: 0.5x" + std::string(60, ' ') + "tail";
  const Case cases[] = {
      {"NX: 12.5", "Invalid config data: NX: 12.5"},
      {"DT: one", "Invalid config data: DT: one"},
      {"SIMDATS: 2003-01-01", "Invalid config data: SIMDATS: 2003-01-01"},
      {"PRTOUT: yes", "Invalid config data: PRTOUT: yes"},
      {"IXNDG: 1.5", "Invalid config data: IXNDG: 1.5"},
      {"DX: 10 20 x", "Invalid config data: DX: 10 20 x"},
      {"Y0: 'text'", "Invalid config data: Y0: 'text'"},
      {long_line, "Invalid config data: " + long_line.substr(0, 52)},
      {"NUMWAVES: two", "Cannot not open wave file"},
      {"WAVEID: 10 x 100 f.dat", "Invalid config data: WAVEID: 10 x 100 f.dat"},
  };
  for (const Case& c : cases) {
    // Each case gets a new state, so an earlier failed read cannot leave settings behind for the
    // next one.
    s = std::make_unique<SimulationState>();
    s->console = &console;
    expect_fatal(base() + c.line + "\n", c.message);
  }
}

// ---- Files ----------------------------------------------------------------------------------

TEST_F(ConfigTest, FilesThatCannotBeOpenedOrLinesThatCannotBeRead) {
  struct Case {
    std::string line;
    std::string message;
  };
  // The file is never written, so every open of this path fails.
  const std::string missing = dir.file("no_such.dat");
  // dir.file("") names the scratch folder itself, and opening a folder as a file fails just as a
  // missing file does. The WAVEID lines with an empty item, a slash or no name are refused as
  // incomplete before any open is tried.
  const Case cases[] = {
      {"INIFILE: " + missing, "Cannot not open initial shoreline file"},
      {"REGFILE: " + missing, "Cannot not open regional shoreline file"},
      {"WAVEID: 5 10 0 '" + missing + "'", "Cannot not open wave file"},
      {"WLFILE: 24 '" + missing + "'", "Cannot not open water level file"},
      // An unquoted name ends at a slash: a path must be quoted.
      {"WAVEID: 5 10 0 " + missing,
       "Put the file name in quotes: WAVEID: 5 10 0 " + missing.substr(0, 29)},
      {"WAVEID: 5 10 0 data/waves.dat",
       "Put the file name in quotes: WAVEID: 5 10 0 data/waves.dat"},
      {"WLFILE: 24 data/levels.dat", "Put the file name in quotes: WLFILE: 24 data/levels.dat"},
      {"WLFILE: 24 /levels.dat", "Put the file name in quotes: WLFILE: 24 /levels.dat"},
      {"PRFILE: " + dir.file("no_dir/run.prt"), "Cannot not open prtfil file"},
      {"INIFILE: " + dir.file(""), "Cannot not open initial shoreline file"},  // a directory
      {"WAVEID: 5 10 0 '" + dir.file("") + "'", "Cannot not open wave file"},
      {"WAVEID: 10 5.0 100", "Incomplete WAVEID line: WAVEID: 10 5.0 100"},
      {"WAVEID: 10,,100,f.dat", "Incomplete WAVEID line: WAVEID: 10,,100,f.dat"},
      {"WAVEID: 10 5 / f.dat", "Incomplete WAVEID line: WAVEID: 10 5 / f.dat"},
      {"WLFILE: 24", "Incomplete WLFILE line: WLFILE: 24"},
      {"WLFILE: 24 'open quote", "Incomplete WLFILE line: WLFILE: 24 'open quote"},
      {"WAVEID: 5 10 1000001 'w.dat'", "Too many wave events: the limit is 1000000"},
  };
  for (const Case& c : cases) {
    s = std::make_unique<SimulationState>();
    s->console = &console;
    expect_fatal(base() + c.line + "\n", c.message);
  }
}

// The closing quote becomes a blank and what follows stays in the name.
TEST_F(ConfigTest, QuotedNameWithTextAfterItDoesNotOpen) {
  dir.write("my shore.dat", "0\n");
  expect_fatal(
      without(base(), "INIFILE") + "INIFILE: \"" + dir.file("my shore.dat") + "\" comment\n",
      "Cannot not open initial shoreline file");
}

TEST_F(ConfigTest, QuotedNamesOpen) {
  dir.write("my shore.dat", "0\n");
  dir.write("my waves.dat", "1 8 0\n");
  ASSERT_TRUE(read(without(without(base(), "INIFILE"), "WAVEID") + "INIFILE: \"" +
                   dir.file("my shore.dat") + "\"\n" + "WAVEID: 5 10 0 \"" +
                   dir.file("my waves.dat") + "\" / comment\n"));
  // The quotes are not part of the stored name, and the blank inside the name is kept.
  EXPECT_EQ(s->INIFILE, dir.file("my shore.dat"));
  EXPECT_TRUE(s->ini_stream.is_open());
  EXPECT_EQ(s->wave_file_name[1], dir.file("my waves.dat"));
}

TEST_F(ConfigTest, PrintFileBaseName) {
  ASSERT_TRUE(read(base()));
  // base_name is PRFILE up to and including its first dot. For a name without a dot, find gives
  // npos, npos + 1 wraps to 0, and the base is empty, as the "plain" case shows.
  EXPECT_EQ(s->base_name, s->PRFILE.substr(0, s->PRFILE.find('.') + 1));
  EXPECT_EQ(s->base_name.back(), '.');

  // Names relative to the working directory, as users write them.
  const fs::path here = fs::current_path();
  // With the scratch folder as the working directory, a relative PRFILE is created there, and
  // fs::exists checks it by the same relative name.
  fs::current_path(dir.file(""));
  struct Case {
    const char* name;
    const char* base;
  };
  const Case cases[] = {{"run1.prt", "run1."}, {"run2.out.txt", "run2."}, {"plain", ""}};
  for (const Case& c : cases) {
    s = std::make_unique<SimulationState>();
    s->console = &console;
    EXPECT_TRUE(read(without(base(), "PRFILE") + "PRFILE: " + c.name + "\n"));
    EXPECT_EQ(s->PRFILE, c.name);
    EXPECT_EQ(s->base_name, c.base);
    EXPECT_TRUE(fs::exists(c.name));
  }
  // The last state, and with it the print file it holds open, is released before the original
  // working directory is restored.
  s.reset();
  fs::current_path(here);
}

// ---- Stations ------------------------------------------------------------------------------

TEST_F(ConfigTest, StationCountIsTheNumberOfWaveIdLines) {
  dir.write("waves2.dat", "1 8 0\n");
  const std::string two = base() + "WAVEID: 50 12.0 0 '" + dir.file("waves2.dat") + "'\n";
  ASSERT_TRUE(read(two));
  // The station count follows the WAVEID lines. Without a NUMWAVES line none is required, as the
  // flag of 0 shows.
  EXPECT_EQ(s->NSTATIONS, 2);
  EXPECT_EQ(s->numwaves_line, 0);

  s = std::make_unique<SimulationState>();
  s->console = &console;
  ASSERT_TRUE(read(two + "NUMWAVES: 2\n"));
  EXPECT_EQ(s->NUMWAVES, 2);

  s = std::make_unique<SimulationState>();
  s->console = &console;
  // NUMWAVES is compared with the number of WAVEID lines only after the whole file is read, so a
  // NUMWAVES line placed before them is still checked.
  expect_fatal("NUMWAVES: 1\n" + two, "NUMWAVES is 1 but the file has 2 WAVEID lines");
}

// ---- Tables --------------------------------------------------------------------------------

TEST_F(ConfigTest, GroinSortCarriesValuesAndEqualCells) {
  // Cells 5, 3, 5, 3: position 1 takes the first 3 (entry 2), position 2 the
  // second 3 (entry 4), which sends entry 1 to position 4.
  std::string lines;
  const int cells[] = {5, 3, 5, 3};
  for (int k = 0; k < 4; ++k)
    lines += "IXNDG: " + std::to_string(cells[k]) + "\nYNDG: " + std::to_string(k + 1) +
             "\nPNDG: 0." + std::to_string(k + 1) + "\n";
  ASSERT_TRUE(read(base() + lines));
  const int want_cells[] = {3, 3, 5, 5};
  const float want_y[] = {2, 4, 3, 1};
  const float want_p[] = {0.2f, 0.4f, 0.3f, 0.1f};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(s->IXNDG(i), want_cells[i - 1]) << i;
    EXPECT_EQ(s->YNDG(i), want_y[i - 1]) << i;
    EXPECT_EQ(s->PNDG(i), want_p[i - 1]) << i;
  }
}

TEST_F(ConfigTest, TransmissionSwitchFollowsTheLastOfTrandbAndKtmetdb) {
  struct Case {
    const char* lines;
    int ktrans;
  };
  // KTRANS takes the value set by the last TRANDB line (0) or KTMETDB line (1), whichever comes
  // later; the method number itself does not matter.
  const Case cases[] = {
      {"TRANDB: 0.5\n", 0},
      {"TRANDB: 0.5\nKTMETDB: 3\n", 1},
      {"KTMETDB: 3\nTRANDB: 0.5\n", 0},
      {"KTMETDB: 0\nTRANDB: 0.5\nKTMETDB: 1\n", 1},
  };
  for (const Case& c : cases) {
    s = std::make_unique<SimulationState>();
    s->console = &console;
    ASSERT_TRUE(read(base() + c.lines));
    EXPECT_EQ(s->KTRANS, c.ktrans) << c.lines;
  }
  EXPECT_EQ(s->PDB(1), 1);  // methods 0 and 1 set PDB to 1
  EXPECT_EQ(s->PDB(2), 1);
}

TEST_F(ConfigTest, DredgedVolumeUsesTheValuesKnownAtItsLine) {
  const std::string inlet = "IINLS: 20\nIMOR: 1\n";
  // The rate is worked out when the DREDV line is read, from the DRDAY and DT known at that point.
  // Here DT is still 0, so the rate is 0 even though DT: 2 follows.
  ASSERT_TRUE(read(without(base(), "DT") + inlet + "DRDAY: 5\nDREDV: 1000\nDT: 2\n"));
  EXPECT_EQ(s->dredge(1, 2).rate, 0.0f);  // DT still 0 at the DREDV line
  EXPECT_EQ(s->NDRED(1), 2);
  // ... which the console says, since that event then dredges nothing.
  EXPECT_NE(console.str().find("WARNING: DREDV on line"), std::string::npos) << console.str();
  EXPECT_NE(console.str().find("comes before the DT line: its dredging rate is 0; put DT first"),
            std::string::npos);
  console.str("");

  s = std::make_unique<SimulationState>();
  s->console = &console;
  // A DRDAY line after DREDV does not touch the rate already stored, and no warning is given.
  ASSERT_TRUE(read(base() + inlet + "DRDAY: 5\nDREDV: 1200\nDRDAY: 1\n"));
  EXPECT_EQ(s->dredge(1, 2).rate, 10.0f);  // 1200 / 5 / 24 x 1
  EXPECT_EQ(console.str().find("WARNING"), std::string::npos);

  // Each inlet numbers its own events.
  s = std::make_unique<SimulationState>();
  s->console = &console;
  // Each IINLS opens a new inlet with its own event count starting at 1. The IMOR after IINLS 40
  // lands in slot 2 of inlet 2, and the second IMOR of inlet 1 lands in slot 3.
  ASSERT_TRUE(read(base() + inlet + "IMOR: 2\nIINLS: 40\nIMOR: 3\n"));
  EXPECT_EQ(s->NDRED(1), 3);
  EXPECT_EQ(s->NDRED(2), 2);
  EXPECT_EQ(s->dredge(2, 2).IMOR, 3);
  EXPECT_EQ(s->dredge(1, 3).IMOR, 2);
}

// Keywords that fill the current inlet, dredging event or breakwater method are refused with the
// number of their line when no such entry has been opened yet. DREDV also needs a non-zero DRDAY
// before it.
TEST_F(ConfigTest, CurrentItemKeywordsNeedTheirEntry) {
  struct Case {
    std::string lines;
    std::string message;
  };
  // base() has 6 lines, so the first added line is line 7.
  const Case cases[] = {
      {"INLNAME: Pass", "INLNAME on line 7 comes before any IINLS line"},
      {"JBCL: 0.5", "JBCL on line 7 comes before any IINLS line"},
      {"JBCR: 0.5", "JBCR on line 7 comes before any IINLS line"},
      {"IMOR: 1", "IMOR on line 7 comes before any IINLS line"},
      {"IDREDS: 20030101", "IDREDS on line 7 comes before any IINLS line"},
      {"IINLS: 5\nIDREDS: 20030101", "IDREDS on line 8 comes before any IMOR line of its inlet"},
      {"IINLS: 5\nIDREDE: 20030101", "IDREDE on line 8 comes before any IMOR line of its inlet"},
      {"IINLS: 5\nDREDV: 100", "DREDV on line 8 comes before any IMOR line of its inlet"},
      {"DRDAY: 10", "DRDAY on line 7 comes before any IINLS line"},
      {"IINLS: 5\nDRDAY: 10", "DRDAY on line 8 comes before any IMOR line of its inlet"},
      // The events of an earlier inlet do not count for a new one.
      {"IINLS: 5\nIMOR: 1\nIINLS: 9\nIDREDS: 1",
       "IDREDS on line 10 comes before any IMOR line of its inlet"},
      {"IINLS: 5\nIMOR: 1\nDREDV: 100", "DREDV on line 9 needs a non-zero DRDAY line before it"},
      {"IINLS: 5\nIMOR: 1\nDRDAY: 0\nDREDV: 100",
       "DREDV on line 10 needs a non-zero DRDAY line before it"},
      {"ISWEND: 5", "ISWEND on line 7 comes before any ISWBEG line"},
      {"PDB: 1", "PDB on line 7 comes before any KTMETDB line"},
      {"TRANDB: 0.5\nPDB: 1", "PDB on line 8 comes before any KTMETDB line"},
  };
  for (const Case& c : cases) {
    s = std::make_unique<SimulationState>();
    s->console = &console;
    expect_fatal(base() + c.lines + "\n", c.message);
  }
}

TEST_F(ConfigTest, CheckedTablesCountBeyondTheirCapacity) {
  std::string lines;
  // Each pass adds one groin, one diffracting groin, one breakwater and one bypass operation, 251
  // of each against room for 250. The groin cells run from 999 down to 749.
  for (int k = 1; k <= 251; ++k) {
    const std::string n = std::to_string(k);
    lines += "IXNDG: " + std::to_string(1000 - k) + "\nYNDG: " + n + "\nIXDG: " + n +
             "\nDDG: 1\nDBI1: " + n + "\nDBY1: " + n + "\nBPDATS: " + n + "\nQBP: " + n + "\n";
  }
  for (int k = 1; k <= 126; ++k) lines += "KTMETDB: 2\nPDB: 5\n";
  for (int k = 1; k <= 501; ++k) lines += "PRDATE: " + std::to_string(k) + "\n";
  ASSERT_TRUE(read(base() + lines));
  // These tables keep counting past their room while storing only the first entries.
  EXPECT_EQ(s->NNDG, 251);  // the input checks report the excess
  EXPECT_EQ(s->NDG, 251);
  EXPECT_EQ(s->NDB, 251);
  EXPECT_EQ(s->NBP, 251);
  EXPECT_EQ(s->NOUT, 501);
  // So do the other counters of these tables, for the column checks.
  EXPECT_EQ(s->nYNDG, 251);
  EXPECT_EQ(s->nDDG, 251);
  EXPECT_EQ(s->nDBY1, 251);
  EXPECT_EQ(s->nQBP, 251);
  EXPECT_EQ(s->nKTMETDB, 126);
  // The stored entries are the first ones, the groins sorted among themselves.
  EXPECT_EQ(s->IXNDG(1), 750);
  EXPECT_EQ(s->YNDG(1), 250.0f);
  EXPECT_EQ(s->IXNDG(250), 999);
  EXPECT_EQ(s->YNDG(250), 1.0f);
  EXPECT_EQ(s->PRDATE(500), 500);
  EXPECT_EQ(s->PDB(125), 5);
}

// Unlike the tables above, these stop the read at the first line past their limit. Any column of a
// table counts, so YADD or IBFE lines alone reach the beach-fill limit.
TEST_F(ConfigTest, UncheckedTablesStopAtTheirLimit) {
  struct Case {
    std::string keyword;
    int limit;
    std::string message;
    std::string before;  // lines needed first
  };
  const Case cases[] = {
      {"BFDATS", 250, "Too many beach fills: the limit is 250", ""},
      {"YADD", 250, "Too many beach fills: the limit is 250", ""},
      {"IBFE", 250, "Too many beach fills: the limit is 250", ""},
      {"ISWBEG", 4000, "Too many seawall segments: the limit is 4000", ""},
      {"SWY2", 4000, "Too many seawall segments: the limit is 4000", ""},
      {"IINLS", 250, "Too many inlets: the limit is 250", ""},
      {"VVSEQ", 250, "Too many inlets: the limit is 250", ""},
      {"IMOR", 24999, "Too many dredging events for inlet 1: the limit is 24999", "IINLS: 3\n"},
  };
  for (const Case& c : cases) {
    std::string lines = c.before;
    for (int k = 1; k <= c.limit; ++k) lines += c.keyword + ": 1\n";
    s = std::make_unique<SimulationState>();
    s->console = &console;
    // Exactly limit lines are read without error, and one more line gives the fatal message below.
    ASSERT_TRUE(read(base() + lines)) << c.keyword;  // the limit itself is accepted
    s = std::make_unique<SimulationState>();
    s->console = &console;
    expect_fatal(base() + lines + c.keyword + ": 1\n", c.message);
  }
}

TEST_F(ConfigTest, ZeroEquilibriumVolumesAreReplaced) {
  // "0.0e0" is also zero and is replaced, while VVSFQ 5 is kept. The warnings appear in the order
  // of their lines.
  ASSERT_TRUE(read(base() + "VVSEQ: 0\nVVSBQL: 0.0e0\nVVSFQ: 5\n"));
  EXPECT_EQ(s->VVSEQ(1), 0.000001f);
  EXPECT_EQ(s->VVSBQL(1), 0.000001f);
  EXPECT_EQ(s->VVSFQ(1), 5.0f);
  // Both warnings are padded to 74 characters: the VVSEQ text of 40 characters plus 34 blanks, and
  // the VVSBQL text of 41 plus 33.
  const std::string line1 = " VVSEQ cannot = 0; resetting to 0.000001" + std::string(34, ' ');
  const std::string line2 = " VVSBQL cannot = 0; resetting to 0.000001" + std::string(33, ' ');
  EXPECT_EQ(line1.size(), 74u);
  EXPECT_NE(console.str().find(line1 + "\n" + line2 + "\n"), std::string::npos);
}

}  // namespace
}  // namespace lotrema

namespace lotrema {
namespace {

// The cross-shore keywords: off by default; the range lines store their
// values, the seventh value of EQCELLS (the starting S) only when given; a
// TREND or SEALEVELRATE line turns its term on, also with a rate of 0.
TEST_F(ConfigTest, CrossShoreKeywordsAreOffByDefaultAndFillTheirRanges) {
  ASSERT_TRUE(read(base()));
  EXPECT_EQ(s->CROSSSHORE, 0);
  EXPECT_FALSE(s->trend_on || s->sea_level_rate || s->sea_level_file);
  EXPECT_EQ(s->NEQR + s->NTRR, 0);

  // This read reuses the state left by the previous one; the range counts below start from the 0
  // checked above, since base() holds no range lines.
  ASSERT_TRUE(read(base() +
                   "CROSSSHORE: 1\nEQSLOPE: -0.04\nEQOFFSET: 1.5\nEQACCRETION: 0.012\n"
                   "EQEROSION: 0.008\nEQCELLS: 2, 9, -0.02, 1.0, 0.03, 0.01\n"
                   "EQCELLS: 12 15 -0.05 0.5 0.0 0.02 -3.5\nTREND: 0\nTRENDCELLS: 3, 4, -0.25\n"
                   "SEALEVELRATE: 0.004\nBRUUNSLOPE: 0.02\n"));
  EXPECT_EQ(s->CROSSSHORE, 1);
  EXPECT_FLOAT_EQ(s->EQSLOPE, -0.04f);
  EXPECT_FLOAT_EQ(s->EQEROSION, 0.008f);
  ASSERT_EQ(s->NEQR, 2);
  EXPECT_EQ(s->EQR_FIRST(2), 12);
  EXPECT_EQ(s->EQR_LAST(2), 15);
  EXPECT_FLOAT_EQ(s->EQR_SLOPE(1), -0.02f);
  EXPECT_FLOAT_EQ(s->EQR_EROSION(2), 0.02f);
  // The first EQCELLS line has six values, so no starting value is recorded; the second gives a
  // seventh, -3.5.
  EXPECT_EQ(s->EQR_HAS_INITIAL(1), 0);
  EXPECT_EQ(s->EQR_HAS_INITIAL(2), 1);
  EXPECT_FLOAT_EQ(s->EQR_INITIAL(2), -3.5f);
  EXPECT_TRUE(s->trend_on);
  ASSERT_EQ(s->NTRR, 1);
  EXPECT_FLOAT_EQ(s->TRR_RATE(1), -0.25f);
  EXPECT_TRUE(s->sea_level_rate);
  EXPECT_FLOAT_EQ(s->BRUUNSLOPE, 0.02f);

  // The same state is used again; a non-numeric value in any EQCELLS item quotes the line as bad
  // data.
  expect_fatal(base() + "EQCELLS: 1, 2, x, 1, 1, 1\n",
               "Invalid config data: EQCELLS: 1, 2, x, 1, 1, 1");
  std::string many = base();
  // k runs from 0 to kMaxCellRanges inclusive, which writes one line more than the limit.
  for (int k = 0; k <= kMaxCellRanges; ++k) many += "TRENDCELLS: 1, 1, 0.1\n";
  expect_fatal(many, "Too many TRENDCELLS lines: the limit is 250");
}

}  // namespace
}  // namespace lotrema
