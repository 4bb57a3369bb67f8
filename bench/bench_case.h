// Deterministic generator of the large benchmark case: 4000 cells of 50 m, five
// years of 3-hourly waves at three stations (a seasonal cycle plus storms), 20
// non-diffracting groins and one seawall, DT 1 h, DTSAVE 720 h; and of its
// variants with two inlets, or with diffracting groins and detached breakwaters.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace lotrema::bench {

inline constexpr int kCells = 4000;
inline constexpr double kCellWidth = 50.0;
inline constexpr int kStartYear = 2001;
inline constexpr int kYears = 5;

// Linear congruential generator: the same files on every machine.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  double uniform() {
    state_ = (1103515245u * state_ + 12345u) & 0x7fffffffu;
    return state_ / 2147483648.0;
  }

 private:
  std::uint32_t state_;
};

inline double bench_shoreline(int i) {
  const double x = (i - 0.5) / kCells;
  return 200.0 + 25.0 * std::sin(3.0 * M_PI * x) + 8.0 * std::sin(17.0 * M_PI * x);
}

inline int days_in_month(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return (month == 2 && year % 4 == 0) ? 29 : days[month - 1];
}

inline int bench_days() {
  int days = 0;
  for (int y = kStartYear; y < kStartYear + kYears; ++y) days += (y % 4 == 0) ? 366 : 365;
  return days;
}

inline void write_bench_waves(const std::filesystem::path& file, std::uint32_t seed,
                              double angle_shift, double height_factor) {
  std::FILE* f = std::fopen(file.string().c_str(), "w");
  Lcg rng(seed);
  int storm_left = 0;
  int n = 0;
  for (int y = kStartYear; y < kStartYear + kYears; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= days_in_month(y, m); ++d, ++n) {
        const double season = std::cos(2.0 * M_PI * (n - 15) / 365.25);
        for (int hour = 0; hour < 24; hour += 3) {
          if (storm_left == 0 && rng.uniform() < 0.006) storm_left = 8 + int(8 * rng.uniform());
          const double storm = storm_left > 0 ? 1.0 : 0.0;
          if (storm_left > 0) --storm_left;
          const double h =
              height_factor * (0.9 + 0.35 * season + 1.6 * storm + 0.25 * rng.uniform());
          const double t = 5.5 + 1.2 * season + 3.0 * storm + 0.8 * rng.uniform();
          const double z =
              angle_shift + 12.0 * season + 10.0 * storm + 16.0 * (rng.uniform() - 0.5);
          std::fprintf(f, "%04d%02d%02d %04d %6.2f %6.2f %7.1f\n", y, m, d, hour * 100, h, t, z);
        }
      }
  std::fclose(f);
}

// Configuration lines of two inlets on the benchmark coast, right of the groin
// field: the first between two jetties about 20 m beyond the shoreline, each
// with a dredging schedule.
inline std::string bench_inlet_lines() {
  return "IXNDG: 2700\nYNDG: 215.0\nPNDG: 0.1\nIXNDG: 2705\nYNDG: 215.0\nPNDG: 0.1\n"
         "IINLS: 2700\nIINLE: 2704\nINLNAME: bench_inlet_1\n"
         "IBYPL1: 2680\nIBYPL2: 2691\nIBYPR1: 2710\nIBYPR2: 2721\nJBCL: 0.5\nJBCR: 0.5\n"
         "VVSE: 2000000\nVVSF: 800000\nVVSBL: 150000\nVVSBR: 150000\nVVSAL: 50000\n"
         "VVSAR: 50000\nVVSEQ: 2500000\nVVSFQ: 1000000\nVVSBQL: 200000\nVVSBQR: 200000\n"
         "VVSAQL: 80000\nVVSAQR: 80000\n"
         "IMOR: 4\nIDREDS: 20020601\nIDREDE: 20020630\nDRDAY: 30\nDREDV: 100000\n"
         "IMOR: 3\nIDREDS: 20040401\nIDREDE: 20040430\nDRDAY: 30\nDREDV: 150000\n"
         "IINLS: 3600\nIINLE: 3602\nINLNAME: bench_inlet_2\n"
         "IBYPL1: 3590\nIBYPL2: 3597\nIBYPR1: 3605\nIBYPR2: 3612\n"
         "VVSE: 900000\nVVSF: 300000\nVVSBL: 80000\nVVSBR: 80000\nVVSAL: 30000\n"
         "VVSAR: 30000\nVVSEQ: 1000000\nVVSFQ: 400000\nVVSBQL: 100000\nVVSBQR: 100000\n"
         "VVSAQL: 40000\nVVSAQR: 40000\n"
         "IMOR: 6\nIDREDS: 20030101\nIDREDE: 20031231\nDRDAY: 365\nDREDV: 20000\n";
}

// Diffracting structures added to the case: diffracting groins reaching 80 m
// beyond the initial shoreline to 3 m depth, 80 cells (4 km) apart from cell
// 2100 on; detached breakwaters of 10 cells (500 m) 200 m off the initial
// shoreline in 3.5 m of water, 70 cells apart from cell 3300 on, whose
// transmission is computed (method 2) with an hourly semidiurnal tide.
struct BenchOptions {
  bool inlets = false;  // the two inlets of bench_inlet_lines
  int groins = 0;       // diffracting groins, at most 10
  int breakwaters = 0;  // detached breakwaters, at most 10
  int end_date = 0;     // SIMDATE; 0 for the full five years
  // Cross-shore terms: 1 the equilibrium response (whole-grid values and two
  // EQCELLS ranges), 2 also a constant rise of the sea and a trend.
  int cross_shore = 0;
};

// The cross-shore lines of the case: an equilibrium about the mean wave
// energy of the record, with its own values on two stretches.
inline const char* bench_cross_shore_lines(int terms) {
  if (terms == 1)
    return "CROSSSHORE: 1\nEQSLOPE: -0.03\nEQOFFSET: 1.2\nEQACCRETION: 0.01\nEQEROSION: 0.006\n"
           "EQCELLS: 1200, 1600, -0.02, 1.0, 0.02, 0.01\nEQCELLS: 3300, 3900, -0.05, 1.5, 0.01, "
           "0.004, -3.0\n";
  return "CROSSSHORE: 1\nEQSLOPE: -0.03\nEQOFFSET: 1.2\nEQACCRETION: 0.01\nEQEROSION: 0.006\n"
         "EQCELLS: 1200, 1600, -0.02, 1.0, 0.02, 0.01\nEQCELLS: 3300, 3900, -0.05, 1.5, 0.01, "
         "0.004, -3.0\nSEALEVELRATE: 0.004\nTREND: -0.3\nTRENDCELLS: 100, 500, 0.5\n";
}

inline void write_bench_tide(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.string().c_str(), "w");
  for (int hour = 0; hour < 360; ++hour) {
    const double amplitude = 0.5 + 0.25 * std::cos(2.0 * M_PI * hour / 360.0);
    std::fprintf(f, "200101%02d %04d %6.2f\n", 1 + hour / 24, (hour % 24) * 100,
                 amplitude * std::cos(2.0 * M_PI * hour / 12.0));
  }
  std::fclose(f);
}

inline void write_bench_structures(std::ostream& c, const std::filesystem::path& dir,
                                   const BenchOptions& st) {
  for (int g = 0; g < st.groins && g < 10; ++g) {
    const int cell = 2100 + 80 * g;
    const double edge = (bench_shoreline(cell - 1) + bench_shoreline(cell)) / 2.0;
    c << "IXDG: " << cell << "\nYDG: " << edge + 80.0 << "\nDDG: 3.0\nPDG: 0.1\n";
  }
  for (int b = 0; b < st.breakwaters && b < 10; ++b) {
    const int first = 3300 + 70 * b, second = first + 10;
    const double y = (bench_shoreline(first) + bench_shoreline(second - 1)) / 2.0 + 200.0;
    c << "DBI1: " << first << "\nDBY1: " << y << "\nDBDEP1: 3.5\nDBI2: " << second
      << "\nDBY2: " << y << "\nDBDEP2: 3.5\n"
      << "KTMETDB: 2\nHDB: 3.5\nBDB: 4.0\nSSDB: 0.5\nSHSDB: 0.5\n";
  }
  if (st.breakwaters > 0) {
    write_bench_tide(dir / "bench_tide.dat");
    c << "WLFILE: 360, bench_tide.dat\nDTWL: 1.0\n";
  }
}

// Writes the configuration and its data files into dir; returns the
// configuration's path: "bench.cfg" for the case as it is, "bench_inlets.cfg"
// (print file bench_inlets.prt) with the two inlets, "bench_structures.cfg"
// (bench_structures.prt) with diffracting structures, "bench_cross_shore.cfg"
// and "bench_all_terms.cfg" with the cross-shore terms. The options may also
// end the run early.
inline std::string write_bench_case(const std::filesystem::path& dir,
                                    const BenchOptions& options = {}) {
  std::filesystem::create_directories(dir);
  {
    std::ofstream f(dir / "bench_shoreline.dat");
    f << "Initial shoreline\nbenchmark case\nmetres\n10 values per line\n";
    char buf[32];
    for (int i = 1; i <= kCells; ++i) {
      std::snprintf(buf, sizeof buf, "%9.2f", bench_shoreline(i));
      f << buf << (i % 10 == 0 ? "\n" : " ");
    }
  }
  const int records = bench_days() * 8;
  write_bench_waves(dir / "bench_waves_1.dat", 11, 6.0, 1.0);
  write_bench_waves(dir / "bench_waves_2.dat", 22, 0.0, 1.1);
  write_bench_waves(dir / "bench_waves_3.dat", 33, -5.0, 0.9);
  const bool structures = options.groins > 0 || options.breakwaters > 0;
  const std::string name = options.inlets
                               ? "bench_inlets"
                               : (structures ? "bench_structures"
                                             : (options.cross_shore == 1   ? "bench_cross_shore"
                                                : options.cross_shore == 2 ? "bench_all_terms"
                                                                           : "bench"));
  std::ofstream c(dir / (name + ".cfg"));
  c << "LOTREMA:\nTITLE: Benchmark coast of 200 km\n"
    << "PRFILE: " << name << ".prt\nINIFILE: bench_shoreline.dat\n"
    << "WAVEID: 500, 12.0, " << records << ", bench_waves_1.dat\n"
    << "WAVEID: 2000, 12.0, " << records << ", bench_waves_2.dat\n"
    << "WAVEID: 3500, 12.0, " << records << ", bench_waves_3.dat\n"
    << "LOTUNITS: (m)\nWAVUNITS: (m)\nX0: 0.0\nAZIMUTH: 180.0\n"
    << "NX: " << kCells << "\nDX: " << kCellWidth << "\n"
    << "SIMDATS: " << kStartYear << "0101\nSIMDATE: "
    << (options.end_date > 0 ? options.end_date : (kStartYear + kYears) * 10000 + 101) << "\n"
    << "DT: 1.0\nDTSAVE: 720.0\nPRWARN: F\nISMOOTH: 11\nIREG: 0\n"
    << "K1: 0.5\nK2: 0.25\nD50: 0.25\nBERMHT: 1.5\nDCLOS: 7.0\nLBCTYPE: 0\nRBCTYPE: 0\n";
  for (int g = 0; g < 20; ++g) {
    const int cell = 1000 + 50 * g;
    c << "IXNDG: " << cell << "\nYNDG: " << bench_shoreline(cell) + 40.0 << "\nPNDG: 0.1\n";
  }
  c << "ISWBEG: 3000\nISWEND: 3200\nSWY1: 150.0\nSWY2: 150.0\n";
  if (options.inlets) c << bench_inlet_lines();
  write_bench_structures(c, dir, options);
  if (options.cross_shore > 0) c << bench_cross_shore_lines(options.cross_shore);
  return (dir / (name + ".cfg")).string();
}

// The calibration shape: a pocket beach of 48 cells of 25 m between two
// headlands (pinned ends), one wave station in 10 m of water with hourly waves
// for 20 years, two non-diffracting groins, a short seawall, DT 0.25 h: about
// 700 000 steps of 49 boundaries, where the cost of a step and of starting the
// run, not of a cell, decides. Written as pocket.cfg (print file pocket.prt);
// end_date shortens the run (0: the whole 20 years).
inline constexpr int kPocketCells = 48;
inline constexpr int kPocketStartYear = 2001;
inline constexpr int kPocketYears = 20;

inline double pocket_shoreline(int i) {
  // A bay bowl: the middle lies back from the headlands, with a little wobble.
  const double x = (i - 0.5) / kPocketCells;
  return 60.0 + 30.0 * std::sin(M_PI * x) + 2.0 * std::sin(7.0 * M_PI * x);
}

inline int pocket_records() {
  int days = 0;
  for (int y = kPocketStartYear; y < kPocketStartYear + kPocketYears; ++y)
    days += (y % 4 == 0) ? 366 : 365;
  return days * 24;
}

// Hourly waves: a seasonal cycle of height, period and direction, storms of
// 6 to 30 hours, and a random spread of the angle about shore-normal.
inline void write_pocket_waves(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.string().c_str(), "w");
  Lcg rng(4711);
  int storm_left = 0;
  int n = 0;
  for (int y = kPocketStartYear; y < kPocketStartYear + kPocketYears; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= days_in_month(y, m); ++d, ++n) {
        const double season = std::cos(2.0 * M_PI * (n - 15) / 365.25);
        for (int hour = 0; hour < 24; ++hour) {
          if (storm_left == 0 && rng.uniform() < 0.002) storm_left = 6 + int(24 * rng.uniform());
          const double storm = storm_left > 0 ? 1.0 : 0.0;
          if (storm_left > 0) --storm_left;
          const double h = 0.6 + 0.3 * season + 1.4 * storm + 0.3 * rng.uniform();
          const double t = 6.0 + 1.5 * season + 3.0 * storm + 1.0 * rng.uniform();
          const double z = 4.0 + 8.0 * season - 6.0 * storm + 20.0 * (rng.uniform() - 0.5);
          std::fprintf(f, "%04d%02d%02d %04d %6.2f %6.2f %7.1f\n", y, m, d, hour * 100, h, t, z);
        }
      }
  std::fclose(f);
}

inline std::string write_pocket_case(const std::filesystem::path& dir, int end_date = 0) {
  std::filesystem::create_directories(dir);
  {
    std::ofstream f(dir / "pocket_shoreline.dat");
    f << "Initial shoreline\npocket beach\nmetres\n10 values per line\n";
    char buf[32];
    for (int i = 1; i <= kPocketCells; ++i) {
      std::snprintf(buf, sizeof buf, "%9.2f", pocket_shoreline(i));
      f << buf << (i % 10 == 0 || i == kPocketCells ? "\n" : " ");
    }
  }
  write_pocket_waves(dir / "pocket_waves.dat");
  std::ofstream c(dir / "pocket.cfg");
  c << "LOTREMA:\nTITLE: Pocket beach of 1.2 km, calibration shape\n"
    << "PRFILE: pocket.prt\nINIFILE: pocket_shoreline.dat\n"
    << "WAVEID: 24, 10.0, " << pocket_records() << ", pocket_waves.dat\n"
    << "LOTUNITS: (m)\nWAVUNITS: (m)\nX0: 0.0\nAZIMUTH: 180.0\n"
    << "NX: " << kPocketCells << "\nDX: 25.0\n"
    << "SIMDATS: " << kPocketStartYear << "0101\nSIMDATE: "
    << (end_date > 0 ? end_date : (kPocketStartYear + kPocketYears) * 10000 + 101) << "\n"
    << "DT: 0.25\nDTSAVE: 720.0\nPRWARN: F\nISMOOTH: 5\nIREG: 0\n"
    << "K1: 0.5\nK2: 0.25\nD50: 0.3\nBERMHT: 1.5\nDCLOS: 6.0\nLBCTYPE: 0\nRBCTYPE: 0\n";
  for (int cell : {12, 37}) {
    c << "IXNDG: " << cell << "\nYNDG: " << pocket_shoreline(cell) + 40.0 << "\nPNDG: 0.1\n";
  }
  c << "ISWBEG: 22\nISWEND: 27\nSWY1: 70.0\nSWY2: 70.0\n";
  return (dir / "pocket.cfg").string();
}

}  // namespace lotrema::bench
