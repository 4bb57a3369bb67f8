// The simulation state: every piece of model data of a run lives in this one
// record, passed by reference to each operation. Arrays keep the model's
// 1-based cell (1..N) and boundary (1..N+1) numbering; boundary i lies between
// cells i-1 and i. Reals are 32-bit floats where the model works in 32 bits and
// doubles where it works in 64 (the shoreline Y, sources, bypass rates).
//
// The record starts zero-filled once, before anything else runs (the program
// takes it from zeroed storage, see make_simulation_state), and is never
// resized: every table has a fixed capacity. Only the two very large tables
// (wave event dates and dredging events) are allocated on demand, when a
// configuration needs them, and never beyond their capacity.
#pragma once

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/boundary_memo.h"
#include "core/diffraction_work.h"
#include "core/one_based.h"

namespace lotrema {

// Capacities of the tables.
inline constexpr int kMaxCells = 4000;
inline constexpr int kMaxBoundaries = kMaxCells + 1;
inline constexpr int kMaxGroinsPerKind = 250;
inline constexpr int kMaxMergedGroins = 2 * kMaxGroinsPerKind;
inline constexpr int kMaxBreakwaters = 125;
inline constexpr int kMaxBreakwaterTips = 2 * kMaxBreakwaters + 2;  // plus the two end markers
inline constexpr int kMaxTips = 1000;
inline constexpr int kMaxPrintMoments = 500;
inline constexpr int kMaxFills = 250;
inline constexpr int kMaxBypass = 250;
inline constexpr int kMaxInlets = 250;
inline constexpr int kMaxSeawalls = 4000;
inline constexpr int kMaxStations = 4001;
inline constexpr int kMaxWaveEvents = 1000000;
inline constexpr int kMaxDredgeSlots = 25000;  // per inlet; slot 1 is never used
inline constexpr int kMaxDxValues = 4000;
inline constexpr int kMaxCellRanges = 250;  // EQCELLS and TRENDCELLS lines, each

static_assert(kDiffractionTips == kMaxTips && kDiffractionBoundaries == kMaxBoundaries);

template <class T>
using CellArray = OneBased<T, kMaxCells>;
template <class T>
using BoundaryArray = OneBased<T, kMaxBoundaries>;

// Markers of the grid ends in the tip lists of the diffracting structures.
inline constexpr int kLeftEndMarker = -1;
inline constexpr int kRightEndMarker = -2;
inline constexpr int kRightEndSortKey = 9998;  // the right end while lists are merged

// Running calendar position. The time of day is kept exactly, as a whole number
// of units of 1/day_units day, and a step as whole days plus step_part units,
// so that a day of STEPSDAY steps ends exactly on midnight; a running
// fractional day would drift (24 additions of 1/24 in 32-bit reals fall short
// of a whole day). The step fields are fixed from DT with the run length.
struct CalendarPosition {
  int year = 0;
  int month = 0;
  int day = 0;                   // whole day of the month
  std::int64_t time_of_day = 0;  // 0..day_units-1
  std::int64_t day_units = 1;    // units per day
  std::int64_t step_days = 0;    // whole days per step
  std::int64_t step_part = 0;    // the rest of a step, in units (0..day_units-1)
  bool day_latch = true;         // keeps the yearly report from firing twice in one day
  bool year_latch = false;
  int rollovers = 0;  // changes from December to January since the start
};

// Parsed record layouts and reusable buffers of the output files (defined in
// output/result_files.h).
struct OutputWork;
// Open inlet volume files and the buffers of their records (defined in
// structures/inlets.h).
struct InletWork;
// The items of a state file as read (defined in input/state_file_reader.h).
struct StartStateData;

// Detached breakwater segment, built at start-up for the shoreline update.
struct BreakwaterSegment {
  int first_cell = 0;
  int last_cell = 0;
  int groin_connection = 0;  // 0 none, 1 groin at the left end, 2 at the right end
};

// One numeric configuration keyword as the run takes it: the last value given
// (or the default) of a single-valued keyword, every entry of a table keyword
// in the run's order (groins sorted by cell). Values are in the units of the
// configuration file, as read. Kept for the setup file.
struct KeywordValue {
  enum class Kind { Int, Float, Double, Bool };
  std::string name;
  Kind kind = Kind::Float;
  bool list = false;
  std::vector<double> values;  // exact for every kind (a float widens without loss)
};

// Every piece of data of the state. Its default constructor is the implicit
// one, so that the owner chooses how the fixed-capacity arrays start:
// value-initialised (zero-filled) or left as the storage holds them.
struct SimulationData {
  // ---- Console and print file -------------------------------------------
  std::ostream* console = nullptr;  // standard output unless a test redirects it
  std::ostream* prt = nullptr;      // the print file, or a discarding stream
  std::ostream discard{nullptr};    // swallows print output when no print file is kept
  std::ofstream print_file;         // backing file of prt when PRFILE is given
  std::string config_name;          // configuration file name as given

  // ---- Checking the input and describing the run -------------------------
  bool check_only = false;  // --check: read and check the input, write no results, run no step
  std::string setup_path;   // where the setup file goes ("" beside the results)
  bool input_read = false;  // the configuration was read: a setup file can be written
  bool setup_written = false;
  std::vector<KeywordValue> keyword_values;  // every numeric keyword, as the run takes it
  std::vector<float> station_depth_read;     // WAVEID depths in the file's unit, 1-based
  std::vector<float> dx_read;                // cell widths of the DXFILE as read, 1-based

  // ---- Run control and calendar -----------------------------------------
  float DT = 0.0f;
  int NTS = 0;
  int IT = 0;
  int SIMDATS = 0;
  int SIMDATE = 0;
  CalendarPosition cal;
  int CURDATE = 0;
  int NEXTDATE = 0;
  float STEPSDAY = 0.0f;
  float DAYSTEP = 0.0f;
  float DTSAVE = 0.0f;
  int NSAVE = 0;
  float run_days_steps = 0.0f;  // Days x STEPSDAY before rounding (boundary movement period 1)
  bool ntsFromDays = false;     // NTS came from the two dates (else from the step-count rule)
  OneBased<float, 12> month_length;
  int ERRFLAG = 0;
  int ISSTART = 1;
  std::string TITLE;  // text(64)

  // ---- Unit system ------------------------------------------------------
  int unit_system = 2;  // 1 metric, 2 feet
  bool feet = false;
  float length_factor = 1.0f;
  float yard_factor = 1.0f;
  float wave_height_factor = 0.0f;
  std::string length_unit_text;  // text(6): "(ft)  " or "(m)   " as configured
  std::string volume_unit_text;  // "(ft^3)" or "(m^3) "
  std::string wave_unit_text;    // text(6)

  // ---- Grid and shorelines ----------------------------------------------
  int N = 0;
  int NX = 0;
  float X0 = 0.0f;
  float Y0 = 0.0f;  // read, used by no computation (kept for the setup file)
  float AZIMUTH = 0.0f;
  float AZIMUTH90 = 0.0f;  // AZIMUTH - 90
  // Georeferencing: map coordinates (CRS units) of the grid origin and the
  // projected CRS. Described in the print file and the setup file only; no
  // computation uses them.
  double ORIGINX = 0.0;
  double ORIGINY = 0.0;
  int EPSG = 0;
  int georef_lines = 0;     // bit 1 ORIGINX, 2 ORIGINY, 4 EPSG: the keywords given
  BoundaryArray<float> DX;  // 1..N+1 (N+1 repeats N for a file grid)
  int ndx_values = 0;       // number of values on the DX line
  std::string DXFILE;
  bool variable_grid = false;  // widths from the cell-width file
  CellArray<float> XB;
  CellArray<double> Y;
  CellArray<double> YOLD;
  CellArray<double> YINIT;  // shoreline at the start, working frame (for change reports)
  CellArray<double> YMAX;   // seawardmost position reached
  CellArray<double> YMIN;   // landwardmost position reached
  CellArray<float> YREG;
  CellArray<float> YREG0;
  BoundaryArray<float> REGANG;
  CellArray<double> YBRIDGE;
  BoundaryArray<float> YBW;  // detached breakwater line (99999 none)
  BoundaryArray<float> YBW0;
  BoundaryArray<float> YBWX;
  BoundaryArray<int> BWFLAG;
  CellArray<float> YSW;  // seawall line
  std::string INIFILE;
  std::string REGFILE;
  std::ifstream ini_stream;
  std::ifstream reg_stream;

  // ---- Physical constants and coefficients -------------------------------
  float GRAV = 9.806f;
  float PI = 3.141593f;
  OneBased<float, 9> DHUNT;
  float K1 = 0.5f;
  float K2 = 0.25f;
  float GAMMA = 0.78f;
  float HAMP = 1.0f;
  float THETAAMP = 1.0f;
  float THETADEL = 0.0f;          // radians
  float thetadel_degrees = 0.0f;  // THETADEL as configured
  int ISMOOTH = 11;
  int IREG = 0;
  int WAVREGANG = 0;
  int IWAVREGSMOOTH = 0;
  float D50 = 0.0f;
  float BERMHT = 0.0f;
  float DCLOS = 0.0f;
  int NWAVES = 1;
  float CSED = 2.3620731830596924f;
  float A1 = 0.0f;
  float A2 = 0.0f;
  float ADEAN = 0.0f;
  float TANB = 0.0f;

  // ---- Lateral boundary conditions ---------------------------------------
  int LBCTYPE = 0;
  int RBCTYPE = 0;
  float LMOVY = 0.0f;
  float RMOVY = 0.0f;
  int LMOVPER = 0;
  int RMOVPER = 0;
  float LGROINY = 0.0f;
  float RGROINY = 0.0f;
  float YL = 0.0f;  // left-end movement per step, metres
  float YR = 0.0f;  // right-end movement per step, metres

  // ---- Groins -------------------------------------------------------------
  int NNDG = 0;
  OneBased<int, kMaxGroinsPerKind> IXNDG;
  OneBased<float, kMaxGroinsPerKind> YNDG, PNDG;
  int nYNDG = 0, nPNDG = 0;
  int NDG = 0;
  OneBased<int, kMaxGroinsPerKind> IXDG;
  OneBased<float, kMaxGroinsPerKind> YDG, DDG, PDG;
  int nYDG = 0, nDDG = 0, nPDG = 0;
  float last_DDG = 0.0f;
  bool ndg_present = false;                // non-diffracting groins present
  bool dg_present = false;                 // diffracting groins present
  int NGROIN = 0;                          // merged groin list, in boundary order
  OneBased<int, kMaxMergedGroins> IG;      // groin boundary
  OneBased<float, kMaxMergedGroins> YG;    // tip position
  OneBased<float, kMaxMergedGroins> PG;    // permeability
  OneBased<int, kMaxMergedGroins> GCONN;   // connection to a detached breakwater
  OneBased<float, kMaxMergedGroins> GBYP;  // transmission factor of the step
  OneBased<float, kMaxMergedGroins> QG;    // groin transport of the step
  int dg_entries = 0;                      // entries the diffracting groins give to the tip list
  BoundaryArray<int> ISTRUCT;

  // ---- Detached breakwaters ----------------------------------------------
  int NDB = 0;
  OneBased<int, kMaxBreakwaters> DBI1, DBI2, KTMETDB, PDB;
  OneBased<float, kMaxBreakwaters> DBY1, DBY2, DBDEP1, DBDEP2, TRANDB, HDB, BDB, SSDB, SHSDB, D50DB,
      KT0;
  int nDBY1 = 0, nDBDEP1 = 0, nDBI2 = 0, nDBY2 = 0, nDBDEP2 = 0, nTRANDB = 0, nKTMETDB = 0,
      nHDB = 0, nBDB = 0, nSSDB = 0, nSHSDB = 0, nD50DB = 0;
  int IDB1 = 0;
  int KTRANS = 0;  // transmission switch: 1 computed, 0 the given coefficients
  bool db_present = false;
  int NBWTIP = 0;  // breakwater tip list, markers included
  OneBased<int, kMaxBreakwaterTips> IBWTIP;
  OneBased<float, kMaxBreakwaterTips> YBWTIP, DBWTIP;
  OneBased<BreakwaterSegment, kMaxBreakwaters> bw_segment;
  // Statistics of the computed transmission coefficients for the final report:
  // sum over the evaluations, extremes over the recomputations, and the one
  // evaluation counter shared by all breakwaters.
  OneBased<float, kMaxBreakwaters> KTSUM, KTMAX, KTMIN;
  int NKTEVAL = 0;
  // Computed transmission (set up at start-up when the switch is on): the
  // coefficient in force, the cross-section area (m2), the mean still-water
  // depth of the two tips (m) and the middle cell between the tips of each
  // breakwater, and the steps per water level interval nint(DTWL / DT).
  OneBased<float, kMaxBreakwaters> KTDB, ADB, DDB;
  OneBased<int, kMaxBreakwaters> ICDB;
  int dtwl_ratio = 1;

  // ---- Tip list and interval list of the diffracting structures ----------
  int NTIP = 0;
  OneBased<int, kMaxTips> JTIP;
  OneBased<float, kMaxTips> YTIP, DTIP;
  OneBased<int, kMaxTips> TIPSKIP;
  int structure_count = 0;
  int NKTL = 0;                   // number of intervals
  OneBased<float, kMaxTips> KTL;  // transmission coefficient per interval
  OneBased<int, kMaxTips> KTLBW;  // breakwater of each interval (0 open water or a groin)
  OneBased<int, kMaxTips> interval_order;
  int partial_count = 0;
  BoundaryArray<int> ICONN;  // connection flag per cell

  // ---- Seawalls ------------------------------------------------------------
  int NSW = 0;
  OneBased<int, kMaxSeawalls> ISWBEG, ISWEND;
  OneBased<float, kMaxSeawalls> SWY1, SWY2;
  int nSWY1 = 0, nSWY2 = 0;
  int nISWEND = 0;         // segments that received an ISWEND line
  int iswend_segment = 0;  // the segment the latest ISWEND line applied to
  bool sw_present = false;
  int solver_first = 1, solver_last = 0;

  // ---- Beach fills and bypassing ------------------------------------------
  int NBF = 0;
  OneBased<int, kMaxFills> BFDATS, BFDATE, IBFS, IBFE;
  OneBased<float, kMaxFills> YADD;
  int nBFDATE = 0, nIBFS = 0, nIBFE = 0, nYADD = 0;
  bool bf_present = false;
  int NBP = 0;
  OneBased<int, kMaxBypass> BPDATS, BPDATE, IBPS, IBPE;
  OneBased<double, kMaxBypass> QBP;
  int nBPDATE = 0, nIBPS = 0, nIBPE = 0, nQBP = 0;
  BoundaryArray<double> QSRC;  // bypass source per cell, m3/s per metre (1..N+1 kept)

  // ---- Inlets and dredging ---------------------------------------------------
  int NINL = 0;
  OneBased<int, kMaxInlets> IINLS, IINLE, IBYPL1, IBYPL2, IBYPR1, IBYPR2;
  OneBased<std::string, kMaxInlets> INLNAME;
  OneBased<int, kMaxInlets> inlet_named;
  OneBased<float, kMaxInlets> VVSE, VVSF, VVSBL, VVSBR, VVSAL, VVSAR, VVSEQ, VVSFQ, VVSBQL, VVSBQR,
      VVSAQL, VVSAQR, YINLL, YINLR, JBCL, JBCR;
  int nIINLE = 0, nIBYPL1 = 0, nIBYPL2 = 0, nIBYPR1 = 0, nIBYPR2 = 0;
  int nVVSE = 0, nVVSF = 0, nVVSBL = 0, nVVSBR = 0, nVVSAL = 0, nVVSAR = 0, nVVSEQ = 0, nVVSFQ = 0,
      nVVSBQL = 0, nVVSBQR = 0, nVVSAQL = 0, nVVSAQR = 0, nYINLL = 0, nYINLR = 0;
  bool inlets_present = false;
  bool dredging_present = false;
  OneBased<int, kMaxInlets> NDRED;  // events + 1 (slot 1 unused)
  // Dredging event table: kMaxDredgeSlots slots per inlet, allocated for an
  // inlet when its first dredging event is read.
  struct DredgeEvent {
    int IMOR = 0, IDREDS = 0, IDREDE = 0;
    float rate = 0.0f;
    float volume = 0.0f, days = 0.0f;  // DREDV and DRDAY as given, for the input checks
  };
  std::vector<std::vector<DredgeEvent>> dredge_table;
  DredgeEvent& dredge(int inlet, int slot);  // allocates the table on first use
  float DRDAY = 0.0f;
  CellArray<int> INLCELL;
  // Rates of the last inlet step that ran each side (m3/s): incoming sand
  // straight to the ebb shoal, ebb shoal to bypass bar, bypass bar to
  // attachment bar, attachment bar to beach, per side (named after the beach
  // the sand lands on); channel to ebb shoal and flood shoal overflow.
  OneBased<float, kMaxInlets> L_Qie, L_Qeb, L_Qba, L_Qout, R_Qie, R_Qeb, R_Qba, R_Qout, Qce, Qfe;
  std::shared_ptr<InletWork> inlet_work;  // volume files, one per inlet

  // ---- Wave stations and events -----------------------------------------------
  int NUMWAVES = 0;       // value of the NUMWAVES line (0 when absent)
  int numwaves_line = 0;  // 1 when a NUMWAVES line was read
  int NSTATIONS = 0;      // number of WAVEID lines
  OneBased<int, kMaxStations> WCELL;
  OneBased<float, kMaxStations> WMDEP;
  std::vector<std::string> wave_file_name;                  // 1-based: entry 0 unused
  std::vector<std::unique_ptr<std::ifstream>> wave_stream;  // 1-based: entry 0 unused
  std::vector<long> wave_line;                              // lines read so far per station file
  int NWE = 0;
  std::vector<int> event_date;  // 1..NWE (entry 0 unused), allocated by the scan
  std::vector<std::int16_t> event_time;
  OneBased<float, kMaxStations> HZS, TS, ZZS;  // current event per station
  float DTWAVE = 0.0f;                         // wave time step, hours
  int wave_ratio = 1;                          // wave step / DT
  int event_counter = 0;
  bool cycle_warned = false;  // the cycling warning of the current wrap has been written
  int rejected_angles = 0;
  OneBased<int, kMaxStations> wave_records;  // records taken from each station's file so far
  // The dates and times of the records read from each time-series file: every
  // record after the first must follow the previous one by the wave step.
  struct WaveRecordClock {
    bool started = false;  // the file's first record has been read
    int first_date = 0, first_time = 0;
    int last_date = 0, last_time = 0;
  };
  OneBased<WaveRecordClock, kMaxStations> wave_clock;
  int wave_step_minutes = 0;  // the wave step of a time series, minutes
  std::string wave_buffer;    // line buffer of the wave files, reused every read

  // ---- Water levels ----------------------------------------------------------
  int NWL = 0;
  std::string WLFILE;
  std::ifstream wl_stream;
  std::vector<int> wl_date;
  std::vector<std::int16_t> wl_time;
  std::vector<float> wl_level;
  float DTWL = 0.0f;
  float wl_step = 0.0f;  // time between records of the file, hours
  int wl_ratio = 1;      // steps per record: nint(wl_step / DT)
  int wl_index = 2;      // next record; the level in force is the record before it
  float WLEVEL = 0.0f;   // water level in force

  // ---- Offshore and breaking waves (per boundary unless noted) -----------------
  BoundaryArray<float> HRF, TRF, ZRF, DRF, ZOFF, KRF, CGRF, CONTANG;
  BoundaryArray<float> NRF;  // n = Cg/C of the reference wave, kept with KRF and CGRF per event
  // Per event as well: phase celerity C of the reference wave, the breaker
  // parameter alpha and the height HRF it was formed with.
  BoundaryArray<float> CRF, ALPHARF, HALPHA;
  BoundaryArray<float> HB, ZB, KB, CGB;
  // Breaking point of each boundary as last formed: (C, alpha, theta, thetac, T,
  // GAMMA, GRAV) -> (HB, ZB, KB, CGB).
  BoundaryMemo<7, 4, kMaxBoundaries> breaking_memo;
  CellArray<float> DLTZ;
  BoundaryArray<float> HRF_saved, ZOFF_saved;
  float HZ_saved = 0.0f, T_saved = 0.0f, ZZ_saved = 0.0f, ZZA_saved = 0.0f;
  float HZ = 0.0f, T = 0.0f, ZZ = 0.0f, ZZA = 0.0f;
  float OMEGA = 0.0f, OMEGA2G = 0.0f, THETA0 = 0.0f;
  int steepness_state = 0;
  bool step_calm = false;     // a boundary had no waves this step
  bool step_skipped = false;  // the offshore angle was 90 degrees or more
  bool step_has_waves = false;

  // ---- Diffraction and the combined breaking waves --------------------------------
  BoundaryArray<float> HBX, ZBX, CGX, HBD, ZBD, SBD;
  BoundaryArray<float> HBSM,
      ZBSM;  // new values of the final smoothing, before they replace HBD, ZBD
  BoundaryArray<int> NOGRAD;
  DiffractionWork diffraction;  // the step's structure lists and the working arrays of the passes
  // The library function of the combination as last evaluated: ZBX -> sin(2 ZBX).
  BoundaryMemo<1, 1, kMaxBoundaries> double_angle_sine_memo;

  // ---- Transport and shoreline change --------------------------------------------
  BoundaryArray<float> SHORANG, CGBD, KBD, UM, Q, QBW, QRIGHT, QLEFT, QGROSS;
  // Celerity at the breaking depth as last formed: (T, HBD, GAMMA) -> (CGBD, KBD).
  BoundaryMemo<3, 2, kMaxBoundaries> celerity_memo;
  bool unstable_reported = false;
  bool long_step_flag = false;
  CellArray<float> long_step_change;

  // ---- Cross-shore response, sea-level rise and residual trend ---------------------
  // Each is off unless its keywords are given. The equilibrium response moves a
  // cross-shore component S of every cell towards the position in equilibrium
  // with the wave energy; the sea-level term moves the shoreline by the Bruun
  // rule; the trend moves it at a constant rate. All three act on Y after the
  // longshore update and are kept apart per cell for the sand balance.
  int CROSSSHORE = 0;  // 0 off, 1 equilibrium response to the wave energy, 2 to the fall velocity
  float EQSLOPE = 0.0f, EQOFFSET = 0.0f;       // a (m2/m) and b (m2) of Eeq = a S + b
  float EQACCRETION = 0.0f, EQEROSION = 0.0f;  // C+ and C-, 1/(m2 h)
  float EQINITIAL = 0.0f;                      // S at the start, length unit, then m
  int NEQR = 0;                                // EQCELLS lines: cell ranges with own values
  OneBased<int, kMaxCellRanges> EQR_FIRST, EQR_LAST, EQR_HAS_INITIAL;
  OneBased<float, kMaxCellRanges> EQR_SLOPE, EQR_OFFSET, EQR_ACCRETION, EQR_EROSION, EQR_INITIAL;
  CellArray<float> XSA, XSB, XSCP, XSCM;  // per cell: a, b, C+, C-
  CellArray<double> XSS, XSS0;            // S now and at the start, m
  // Decay factor of the last step of each cell, kept with the wave energy and
  // the side (1 erosion, 0 accretion) it was formed for.
  CellArray<float> xs_memo_energy;
  CellArray<int> xs_memo_side;
  CellArray<double> xs_memo_factor;
  // The response to the disequilibrium of the dimensionless fall velocity
  // (CROSSSHORE 2): dS/dt = c P^0.5 (Omega_eq - Omega) / sigma, c = c+ on
  // accretion and r c+ on erosion. S is XSS, as for the method above.
  float SFRATE = 0.0f;            // c+, m^1.5 s^-1 W^-0.5 (m/s per (W/m)^0.5)
  float SFMEMORY = 0.0f;          // phi, days: weight 10^(-i/phi) of the Omega i days back
  float SFRATIO = 0.0f;           // r, erosion over accretion; fitted when not given
  bool sf_ratio_given = false;    // an SFRATIO line was read
  double sf_fall_velocity = 0.0;  // w of the sediment, m/s
  double sf_memory_factor = 0.0;  // 10^(-record step in days / phi)
  CellArray<double> SF_SIGMA;     // standard deviation of Omega_eq - Omega over the record
  CellArray<double> SF_RATIO;     // r in use per cell (given, or fitted over the record)
  CellArray<double> SF_EQ;        // Omega_eq of the present wave record
  CellArray<double> SF_OMEGA;     // Omega of the present wave record
  CellArray<double> SF_MOVE;      // movement per step of the present record, m
  bool sea_level_file = false;    // SEALEVELFILE given
  bool sea_level_rate = false;    // SEALEVELRATE given
  std::string SEALEVELFILE;
  std::ifstream sl_stream;
  float SEALEVELRATE = 0.0f;         // length unit per year, then m per year
  float BRUUNSLOPE = 0.0f;           // tan(beta) of the active profile, 0 when derived
  float PROFILEWIDTH = 0.0f;         // active profile width, length unit then m; 0 when derived
  bool bruun_slope_given = false;    // a BRUUNSLOPE line was read (0 is refused, not "absent")
  bool profile_width_given = false;  // a PROFILEWIDTH line was read
  // The sea-level file does not cover the whole run: said after the banner.
  bool sl_partial_cover = false;
  int sl_first_date = 0, sl_last_date = 0;  // dates of the first and last sea-level record
  double bruun_slope = 0.0;                 // tan(beta) in use
  std::vector<double> sl_day;    // record times, days after the start (allocated at start-up)
  std::vector<double> sl_level;  // record levels, m
  int sl_segment = 1;            // records sl_segment and sl_segment+1 enclose the time
  double sl_last = 0.0;          // level at the end of the previous step, m
  bool trend_on = false;         // TREND or TRENDCELLS given
  float TREND = 0.0f;            // length unit per year, then m per year
  int NTRR = 0;                  // TRENDCELLS lines
  OneBased<int, kMaxCellRanges> TRR_FIRST, TRR_LAST;
  OneBased<float, kMaxCellRanges> TRR_RATE;
  CellArray<double> XTRSTEP;     // trend per time step of each cell, m
  CellArray<double> XSLR, XTRD;  // shoreline moved so far by the sea level and by the trend, m
  // The limits the cross-shore, sea-level and trend terms respect: the seawall
  // line where a seawall stands, the breakwater line where one lies, and no
  // limit elsewhere (the "none" values of YSW and YBW are not walls).
  CellArray<int> XSWCELL;         // 1 where a seawall stands
  bool profile_terms_on = false;  // any of the three: the .xsh file is written
  std::ofstream xsh_file;

  // ---- Saved states: a run that continues another ------------------------------------
  // A run may save its state (every quantity the time loop carries from one
  // step to the next) to a state file, and a later run may start from one
  // instead of from the initial shoreline. The runs of such a chain keep one
  // clock: the start date of the first run and the steps run before this one
  // serve the sea-level time, the step-numbered schedules, the yearly reports
  // and the mean annual transports, so that a run split in two gives the
  // results of the whole.
  std::string SAVESTATE;   // state file written at the end of the run ("" none)
  int NSAVESTATEDATE = 0;  // SAVESTATEDATE lines: dates at which a state is saved as well
  OneBased<int, kMaxPrintMoments> SAVESTATEDATE;
  int save_state_next = 1;  // first SAVESTATEDATE not yet reached
  std::string STARTSTATE;   // state file the run starts from ("" the initial shoreline file)
  int chain_start = 0;      // start date of the first run of the chain (0: this run's SIMDATS)
  int steps_before = 0;     // steps run by the runs of the chain before this one
  std::shared_ptr<StartStateData> start_state;  // the state file read, until applied
  int wl_first = 1;            // first water level record dated on or after the start
  std::vector<int> sl_date;    // dates of the sea-level records (entry 0 unused)
  OneBased<int, kMaxStations> wave_skipped;  // records skipped before the start, per station

  // ---- Output control and accumulations ------------------------------------------
  bool PRTOUT = true;
  bool PRWARN = true;
  int prwarn_flag = 1;
  int NOUT = 0;
  OneBased<int, kMaxPrintMoments> PRDATE;
  int print_moment_next = 1;  // first print moment not yet reported
  std::string PRFILE;
  std::string base_name;   // result-file base, ends with "."
  bool thousands = false;  // the last anniversary report chose the "/1000" headings
  BoundaryArray<float> VNET, VLEFT, VRIGHT, VGROSS;              // accumulated volumes, m3
  BoundaryArray<float> stat_height, stat_angle, stat_transport;  // undiffracted statistics sums
  int stat_count = 0;
  std::ofstream result_file[6];  // slo, qtr, off, mqn, mqr, mql
  // The first inlet volume record written with a number too wide for its
  // field: its file, step and date (empty file: none).
  std::string overflow_inlet_file;
  int overflow_inlet_step = 0, overflow_inlet_date = 0;
  bool results_open = false;
  std::shared_ptr<OutputWork>
      output_work;  // parsed record layouts and reused buffers of the output
};

// Marks storage that is already all zero bytes (see make_simulation_state).
struct ZeroedStorage {
  explicit ZeroedStorage() = default;
};

struct SimulationState : SimulationData {
  // Value-initialises the data: every array reads as zero until written.
  SimulationState();
  // For storage that is already all zero bytes: the arrays are left as the
  // storage holds them (zero), without writing them again.
  explicit SimulationState(ZeroedStorage);
  SimulationState(const SimulationState&) = delete;
  SimulationState& operator=(const SimulationState&) = delete;

 private:
  void set_constants();
};

struct SimulationStateDeleter {
  void operator()(SimulationState* s) const;
};
using SimulationStatePtr = std::unique_ptr<SimulationState, SimulationStateDeleter>;

// The state of a run, in storage taken zeroed from the operating system.
// Zero-filling the state's fixed-capacity arrays writes every page of them
// (megabytes), and a run uses only the first cells of each: the page faults
// of that fill were most of the program's start-up time. Fresh zero pages
// of a large calloc are mapped only when first touched.
SimulationStatePtr make_simulation_state();

}  // namespace lotrema
