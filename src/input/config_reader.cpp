// The configuration file reader.
//
// Every line is "KEYWORD: value". The keyword is what stands before the first
// colon, upper-cased and cut to 15 characters; it must start in column 1, so
// an indented keyword matches nothing. Lines whose keyword is unknown, lines
// without a colon and lines with an empty value are passed over silently:
// that is how comments are written. Each known keyword reads its value in its
// own form (text, I8, L7 or free list input, see value_forms.h), stores it in
// the state, and may open a file or append to a table.
//
// Tables fill through counters. The count of a table is the number of lines of
// its opening keyword (IXNDG, IXDG, DBI1, ISWBEG, BFDATS, BPDATS, IINLS,
// PRDATE, WAVEID); every other keyword of the table has its own counter, so the
// k-th YNDG line belongs to the k-th groin whatever lies between them. A few
// keywords (INLNAME, JBCL, JBCR, IMOR, IDREDS, IDREDE, DREDV, ISWEND, PDB)
// apply to the latest entry of their table instead.
//
// Nothing is ever written past a table. Where the input checks test a table's
// capacity (groins, breakwaters, print moments, bypass operations) its
// counters go on counting beyond the capacity, so that the checks can report
// the excess and compare the number of lines of each column with the number
// of entries, while the values beyond the capacity are not stored. Tables that
// no later check tests (fills, seawalls, inlets, dredging events, wave
// stations and events) stop the run at the first entry beyond their limit.
//
// A line "WORD: value" whose word is no keyword is passed over as well, but
// with a console warning, so that a misspelt keyword does not go unseen.
//
// The numeric keywords describe themselves for the setup file: every value
// helper below (free values, I8, L7, the table appenders) notes which field
// of the state the current keyword stores into. Before the file is read, each
// keyword of the table is tried once on an empty value in a probing mode that
// only notes its field and goes no further, so that keywords the file does
// not give are known too; after the file (and the groin sorting) the noted
// fields are copied into the state's list of keyword values. A keyword added
// to the table with these helpers therefore appears in the setup file without
// further work.
#include "input/config_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/messages.h"
#include "input/data_file.h"
#include "input/value_forms.h"

namespace lotrema {

namespace {

constexpr std::size_t kLineLength = 255;
constexpr std::size_t kKeywordLength = 15;
constexpr std::size_t kTitleLength = 64;
constexpr std::size_t kNameLength = 255;
constexpr std::size_t kUnitLength = 6;

// The station table keeps one entry beyond the last station empty: a zero cell
// there marks the end of the station list for the orientation windows.
constexpr int kStationLimit = kMaxStations - 1;
// Slot 1 of every inlet's dredging table is never used.
constexpr int kDredgeEventLimit = kMaxDredgeSlots - 1;

// What happens when a line would append beyond a table's capacity.
enum class Overflow {
  CountOn,  // the count goes on (the input checks report it); nothing is stored
  Fatal,    // the run stops, naming the table and its limit
};

struct TableLimit {
  Overflow overflow;
  const char* table = "";  // for Fatal: the table's name in the message
  int limit = 0;           // for Fatal: the largest count allowed
};

constexpr int kNotRead = -1;

constexpr TableLimit kCountOn{Overflow::CountOn};
constexpr TableLimit kFillLimit{Overflow::Fatal, "beach fills", kMaxFills};
constexpr TableLimit kSeawallLimit{Overflow::Fatal, "seawall segments", kMaxSeawalls};
constexpr TableLimit kInletLimit{Overflow::Fatal, "inlets", kMaxInlets};
constexpr TableLimit kEqCellsLimit{Overflow::Fatal, "EQCELLS lines", kMaxCellRanges};
constexpr TableLimit kTrendCellsLimit{Overflow::Fatal, "TRENDCELLS lines", kMaxCellRanges};

std::string upper_case_letters(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string lower_case_letters(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view trim_left(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return text.substr(i);
}

// Unit text check: characters 2 and 3 "ft" is feet, character 2 "m" metres
// (after leading blanks are removed and letters lower-cased). Returns 2 for
// feet, 1 for metres, 0 otherwise; text receives the normalised 6-character field.
int unit_of(std::string& text) {
  const std::string t = lower_case_letters(trim_left(text));
  text = text_field(t, kUnitLength);
  if (t.size() >= 3 && t[1] == 'f' && t[2] == 't') return 2;
  if (t.size() >= 2 && t[1] == 'm') return 1;
  return 0;
}

// Opens a data file for reading (again, when a second line names it). A
// directory is refused here, where the keyword's message can say which file
// is meant, instead of failing at the first read.
void open_input(std::ifstream& stream, const std::string& name) {
  if (stream.is_open()) stream.close();
  stream.clear();
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) return;
  stream.open(name);
}

// Thrown by a value helper in probing mode once it has noted its field.
struct ProbeDone {};

template <class T>
constexpr KeywordValue::Kind kind_of() {
  if constexpr (std::is_same_v<T, bool>)
    return KeywordValue::Kind::Bool;
  else if constexpr (std::is_integral_v<T>)
    return KeywordValue::Kind::Int;
  else if constexpr (std::is_same_v<T, double>)
    return KeywordValue::Kind::Double;
  else
    return KeywordValue::Kind::Float;
}

// Where a keyword stores its value: one field, or a table with its counter.
struct Binding {
  std::string name;
  KeywordValue::Kind kind = KeywordValue::Kind::Float;
  const void* first = nullptr;  // the field, or entry 1 of the table
  const int* count = nullptr;   // the table's counter; null for one field
  int capacity = 1;
};

class ConfigReader {
 public:
  explicit ConfigReader(SimulationState& state) : s(state) {}

  bool read(const std::string& file_name);

 private:
  struct Keyword {
    std::string_view name;
    void (*apply)(ConfigReader&);
  };
  static const Keyword kKeywords[];

  void set_defaults();
  void probe_keywords();
  void keep_keyword_values() const;
  void process_line(std::string raw);
  void warn_unknown_word(std::string_view before_colon) const;
  [[noreturn]] void print_file_refused(int reason) const;
  bool end_of_file_checks();

  // ---- Where the current keyword stores its value ----
  bool in_state(const void* p) const {
    const auto* b = reinterpret_cast<const char*>(&s);
    const auto* c = reinterpret_cast<const char*>(p);
    return c >= b && c < b + sizeof(SimulationState);
  }
  void note(const Binding& b) {
    if (!in_state(b.first)) return;  // a local value, such as an ignored keyword's
    auto same = [&](const Binding& x) { return x.name == b.name; };
    if (std::find_if(bindings_.begin(), bindings_.end(), same) == bindings_.end())
      bindings_.push_back(b);
    if (probing_) throw ProbeDone{};
  }
  template <class T>
  void bind(const T& field) {
    if constexpr (std::is_arithmetic_v<T>) note({std::string(key_), kind_of<T>(), &field});
  }
  template <class T, int C>
  void bind_table(const OneBased<T, C>& table, const int& count) {
    if constexpr (std::is_arithmetic_v<T>)
      note({std::string(key_), kind_of<T>(), table.data(), &count, C});
  }

  // ---- Reading the value of the current line ----
  [[noreturn]] void bad_data() const { fatal("Invalid config data: " + line_.substr(0, 52)); }
  [[noreturn]] void fail(const std::string& text) const { fatal(text); }
  std::string line_tag(std::string_view keyword) const {
    return std::string(keyword) + " on line " + std::to_string(line_number_);
  }

  // Free list input of the whole value. Returns true when the line counts as
  // read (the keyword's extra action is then done); bad data is fatal.
  template <class... T>
  bool free_values(T&... items) {
    if constexpr (sizeof...(T) == 1) (bind(items), ...);
    FreeReader reader(value_);
    const ListOutcome outcome = read_list(reader, items...);
    if (outcome == ListOutcome::BadData) bad_data();
    return outcome == ListOutcome::Complete;
  }
  int i8() const {
    int v = 0;
    if (!read_i8(value_, v)) bad_data();
    return v;
  }
  void i8(int& field) {
    bind(field);
    field = i8();
  }
  void l7(bool& field) {
    bind(field);
    if (!read_l7(value_, field)) bad_data();
  }

  // ---- Tables ----
  void check_room(int count, const TableLimit& limit) const {
    if (limit.overflow == Overflow::Fatal && count >= limit.limit)
      fail(std::string("Too many ") + limit.table + ": the limit is " +
           std::to_string(limit.limit));
  }
  // Appends one value read in free form. Returns the index it was stored at,
  // 0 when the line was read but nothing stored (beyond the table), or
  // kNotRead when the line ended before its value.
  template <class T, int C>
  int append_free(OneBased<T, C>& table, int& count, const TableLimit& limit) {
    bind_table(table, count);
    check_room(count, limit);
    const bool room = count < C;
    T v = room ? table(count + 1) : T{};
    if (!free_values(v)) return kNotRead;
    return store(table, count, limit, v, room);
  }
  template <int C>
  int append_i8(OneBased<int, C>& table, int& count, const TableLimit& limit) {
    bind_table(table, count);
    check_room(count, limit);
    const bool room = count < C;
    const int v = i8();
    return store(table, count, limit, v, room);
  }
  template <class T, int C>
  static int store(OneBased<T, C>& table, int& count, const TableLimit& limit, const T& v,
                   bool room) {
    if (room) {
      ++count;
      table(count) = v;
      return count;
    }
    if (limit.overflow == Overflow::CountOn) ++count;
    return 0;
  }
  // An inlet volume that must not be zero (an equilibrium volume).
  void append_equilibrium(std::string_view keyword, OneBased<float, kMaxInlets>& table, int& count);

  // ---- Latest entries ----
  int latest_inlet(std::string_view keyword) const {
    if (s.NINL == 0) fail(line_tag(keyword) + " comes before any IINLS line");
    return s.NINL;
  }
  SimulationState::DredgeEvent& latest_dredge_event(std::string_view keyword) {
    const int inlet = latest_inlet(keyword);
    if (s.NDRED(inlet) < 2) fail(line_tag(keyword) + " comes before any IMOR line of its inlet");
    return s.dredge(inlet, s.NDRED(inlet));
  }

  // ---- Keywords with more than a store ----
  void title();
  void input_file(std::string& name, std::ifstream& stream, std::string_view console_text,
                  std::string_view open_failure);
  // A slash ends the values of a free-form line, so an unquoted file name
  // with a slash in it would be cut short or lost: such a name must be quoted.
  void check_name_not_cut(FreeStatus name_status, const FreeReader& reader) const {
    if (name_status == FreeStatus::Slash ||
        (name_status == FreeStatus::Ok && reader.cut_at_slash()))
      fail("Put the file name in quotes: " + line_.substr(0, 44));
  }
  void wave_station();
  void water_level_file();
  void print_file();
  void cell_widths();
  void transmission_method();
  void breakwater_permeability();
  void seawall_end();
  void inlet();
  void inlet_name();
  void dredge_code();
  void dredged_volume();
  void equilibrium_cells();
  void trend_cells();
  void sea_level_file();
  void saved_state_keyword();

  SimulationState& s;
  std::string_view key_;           // keyword of the current line (or of the probe)
  bool probing_ = false;           // noting fields only
  std::vector<Binding> bindings_;  // the field of every numeric keyword, in table order
  std::string line_;               // current line: cut at 255 characters, tabs as blanks
  std::string_view value_;         // its value: after the colon, leading blanks removed
  long line_number_ = 0;
  bool header_ = false;
  int ktmetdb_lines_ = 0;  // KTMETDB lines, also those beyond the breakwater table
};

// ---- Start and line loop ------------------------------------------------------------

void ConfigReader::set_defaults() {
  s.TITLE.assign(kTitleLength, ' ');
  s.INIFILE.clear();
  s.REGFILE.clear();
  s.PRFILE.clear();
  s.base_name.clear();
  s.DXFILE.clear();
  s.WLFILE.clear();
  s.unit_system = 2;
  s.length_unit_text = text_field("(ft)", kUnitLength);
  s.wave_unit_text = text_field("(m)", kUnitLength);
  s.wave_height_factor = 0.0f;
  s.NWAVES = 1;

  s.NUMWAVES = 0;
  s.numwaves_line = 0;
  s.NSTATIONS = 0;
  s.NWE = 0;
  s.wave_file_name.clear();
  s.wave_file_name.resize(1);
  s.wave_stream.clear();
  s.wave_stream.resize(1);
  s.wave_line.clear();
  s.wave_line.resize(1);
  s.NWL = 0;

  s.X0 = 0.0f;
  s.Y0 = 0.0f;
  s.AZIMUTH = 0.0f;
  s.ORIGINX = 0.0;
  s.ORIGINY = 0.0;
  s.EPSG = 0;
  s.georef_lines = 0;
  s.NX = 0;
  s.DX(1) = 0.0f;
  s.ndx_values = 0;
  s.SIMDATS = 0;
  s.SIMDATE = 0;
  s.DT = 0.0f;
  s.DTSAVE = 0.0f;
  s.K1 = 0.5f;
  s.K2 = 0.25f;
  s.PRTOUT = true;
  s.PRWARN = true;
  s.NOUT = 0;
  s.ISMOOTH = 11;
  s.IREG = 0;
  s.HAMP = 1.0f;
  s.THETAAMP = 1.0f;
  s.THETADEL = 0.0f;
  s.thetadel_degrees = 0.0f;
  s.GAMMA = 0.78f;
  s.WAVREGANG = 0;
  s.IWAVREGSMOOTH = 0;
  s.D50 = 0.0f;
  s.BERMHT = 0.0f;
  s.DCLOS = 0.0f;
  s.LBCTYPE = 0;
  s.LMOVY = 0.0f;
  s.LMOVPER = 0;
  s.LGROINY = 0.0f;
  s.RBCTYPE = 0;
  s.RMOVY = 0.0f;
  s.RMOVPER = 0;
  s.RGROINY = 0.0f;

  s.NNDG = s.nYNDG = s.nPNDG = 0;
  s.NDG = s.nYDG = s.nDDG = s.nPDG = 0;
  s.last_DDG = 0.0f;
  s.NDB = s.nDBY1 = s.nDBDEP1 = s.nDBI2 = s.nDBY2 = s.nDBDEP2 = s.nTRANDB = s.nKTMETDB = 0;
  s.nHDB = s.nBDB = s.nSSDB = s.nSHSDB = s.nD50DB = 0;
  s.IDB1 = 0;
  s.KTRANS = 0;
  s.DTWL = 0.0f;
  s.NSW = s.nSWY1 = s.nSWY2 = 0;
  s.nISWEND = s.iswend_segment = 0;
  s.NBF = s.nBFDATE = s.nIBFS = s.nIBFE = s.nYADD = 0;
  s.NBP = s.nBPDATE = s.nIBPS = s.nIBPE = s.nQBP = 0;
  s.NINL = s.nIINLE = s.nIBYPL1 = s.nIBYPL2 = s.nIBYPR1 = s.nIBYPR2 = 0;
  s.nVVSE = s.nVVSF = s.nVVSBL = s.nVVSBR = s.nVVSAL = s.nVVSAR = 0;
  s.nVVSEQ = s.nVVSFQ = s.nVVSBQL = s.nVVSBQR = s.nVVSAQL = s.nVVSAQR = 0;
  s.nYINLL = s.nYINLR = 0;
  s.inlets_present = false;
  s.dredging_present = false;
  s.DRDAY = 0.0f;

  s.CROSSSHORE = 0;
  s.EQSLOPE = s.EQOFFSET = s.EQACCRETION = s.EQEROSION = s.EQINITIAL = 0.0f;
  s.NEQR = 0;
  s.SFRATE = s.SFMEMORY = s.SFRATIO = 0.0f;
  s.sf_ratio_given = false;
  s.sea_level_file = s.sea_level_rate = false;
  s.SEALEVELFILE.clear();
  s.SEALEVELRATE = s.BRUUNSLOPE = s.PROFILEWIDTH = 0.0f;
  s.bruun_slope_given = s.profile_width_given = false;
  s.trend_on = false;
  s.TREND = 0.0f;
  s.NTRR = 0;

  s.SAVESTATE.clear();
  s.STARTSTATE.clear();
  s.NSAVESTATEDATE = 0;
}

// Copies the noted fields into the state's keyword values.
void ConfigReader::keep_keyword_values() const {
  s.keyword_values.clear();
  s.keyword_values.reserve(bindings_.size());
  for (const Binding& b : bindings_) {
    KeywordValue v;
    v.name = b.name;
    v.kind = b.kind;
    v.list = b.count != nullptr;
    const int n = v.list ? std::clamp(*b.count, 0, b.capacity) : 1;
    v.values.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      switch (b.kind) {
        case KeywordValue::Kind::Int:
          v.values.push_back(static_cast<const int*>(b.first)[i]);
          break;
        case KeywordValue::Kind::Float:
          v.values.push_back(static_cast<const float*>(b.first)[i]);
          break;
        case KeywordValue::Kind::Double:
          v.values.push_back(static_cast<const double*>(b.first)[i]);
          break;
        case KeywordValue::Kind::Bool:
          v.values.push_back(static_cast<const bool*>(b.first)[i] ? 1.0 : 0.0);
          break;
      }
    }
    s.keyword_values.push_back(std::move(v));
  }
  // Station depths as the WAVEID lines give them (the checks convert them to metres).
  s.station_depth_read.assign(1, 0.0f);
  for (int i = 1; i <= s.NSTATIONS; ++i) s.station_depth_read.push_back(s.WMDEP(i));
}

bool ConfigReader::read(const std::string& file_name) {
  probe_keywords();
  set_defaults();
  const std::string name(trim_right(file_name));
  if (trim_left(name).empty()) fatal("Specify a config file");
  std::ifstream in(name);
  if (!in.is_open()) fatal("Cannot not open config file");
  console_line(s, "Reading CONFIGFILE: ", name);

  std::string raw;
  for (;;) {
    if (!read_text_line(in, raw)) {
      if (in.bad()) fatal("Specify a config file");
      break;
    }
    ++line_number_;
    if (line_number_ == 1) remove_byte_order_mark(raw);
    process_line(std::move(raw));
  }
  in.close();
  return end_of_file_checks();
}

// ---- Keywords with more than a store ----------------------------------------------

void ConfigReader::title() {
  s.TITLE = text_field(value_, kTitleLength);
  console_line(s, "Simulation Title: ", trim_right(s.TITLE));
}

void ConfigReader::input_file(std::string& name, std::ifstream& stream,
                              std::string_view console_text, std::string_view open_failure) {
  name = file_name_field(value_);
  console_line(s, console_text, name);
  open_input(stream, name);
  if (!stream.is_open()) fatal(open_failure);
}

void ConfigReader::wave_station() {
  int cell = 0, events = 0;
  float depth = 0.0f;
  std::string name;
  FreeReader reader(value_);
  const FreeStatus got[4] = {reader.read(cell), reader.read(depth), reader.read(events),
                             reader.read(name, kNameLength)};
  for (FreeStatus st : got)
    if (st == FreeStatus::BadData) bad_data();
  if (got[0] == FreeStatus::Ok && got[1] == FreeStatus::Ok && got[2] == FreeStatus::Ok)
    check_name_not_cut(got[3], reader);
  for (FreeStatus st : got)
    if (st != FreeStatus::Ok) fail("Incomplete WAVEID line: " + line_.substr(0, 49));
  if (s.NSTATIONS >= kStationLimit)
    fail("Too many wave stations: the limit is " + std::to_string(kStationLimit));
  if (events > kMaxWaveEvents)
    fail("Too many wave events: the limit is " + std::to_string(kMaxWaveEvents));

  const int i = ++s.NSTATIONS;
  s.WCELL(i) = cell;
  s.WMDEP(i) = depth;
  s.NWE = events;  // one setting for all stations: the last line holds
  name = std::string(trim_right(name));
  console_line(s, "Opening Wave Input File: ", name);
  s.wave_file_name.push_back(name);
  s.wave_stream.push_back(std::make_unique<std::ifstream>());
  open_input(*s.wave_stream.back(), name);
  s.wave_line.push_back(0);
  if (!s.wave_stream.back()->is_open()) fatal("Cannot not open wave file");
}

void ConfigReader::water_level_file() {
  int records = 0;
  std::string name;
  FreeReader reader(value_);
  const FreeStatus got[2] = {reader.read(records), reader.read(name, kNameLength)};
  for (FreeStatus st : got)
    if (st == FreeStatus::BadData) bad_data();
  if (got[0] == FreeStatus::Ok) check_name_not_cut(got[1], reader);
  for (FreeStatus st : got)
    if (st != FreeStatus::Ok) fail("Incomplete WLFILE line: " + line_.substr(0, 49));
  s.NWL = records;
  s.WLFILE = std::string(trim_right(name));
  console_line(s, "Opening Water Level Input File: ", s.WLFILE);
  open_input(s.wl_stream, s.WLFILE);
  if (!s.wl_stream.is_open()) fatal("Cannot not open water level file");
}

// The print file cannot be opened: the message of old, after a line that
// names the file and the reason the system gave.
void ConfigReader::print_file_refused(int reason) const {
  std::string name = s.PRFILE;
  name.erase(name.find_last_not_of(' ') + 1);
  console_line(s, name + ": " + std::strerror(reason != 0 ? reason : EACCES));
  fatal("Cannot not open prtfil file");
}

void ConfigReader::print_file() {
  s.PRFILE = file_name_field(value_);
  if (s.print_file.is_open()) s.print_file.close();
  s.print_file.clear();
  if (s.check_only) {
    // A check leaves the print file of an earlier run as it is, and makes
    // none: it only makes sure that a run could write it.
    namespace fs = std::filesystem;
    std::error_code ec;
    bool can_write = false;
    int reason = 0;
    if (fs::exists(s.PRFILE, ec)) {
      errno = 0;
      s.print_file.open(s.PRFILE, std::ios::app);  // appends nothing
      reason = errno;
      can_write = s.print_file.is_open() && !fs::is_directory(s.PRFILE, ec);
      if (fs::is_directory(s.PRFILE, ec)) reason = EISDIR;
      s.print_file.close();
    } else {
      const fs::path folder = fs::path(s.PRFILE).parent_path();
      can_write = folder.empty() || fs::is_directory(folder, ec);
      reason = fs::exists(folder, ec) ? ENOTDIR : ENOENT;
    }
    if (!can_write) print_file_refused(reason);
  } else {
    errno = 0;
    s.print_file.open(s.PRFILE);
    if (!s.print_file.is_open()) print_file_refused(errno);
    s.prt = &s.print_file;
  }
  // Result files are named from the print file: its name up to and including
  // the first period.
  const std::size_t dot = s.PRFILE.find('.');
  if (dot != std::string::npos) s.base_name = s.PRFILE.substr(0, dot + 1);
}

void ConfigReader::cell_widths() {
  bind_table(s.DX, s.ndx_values);
  FreeReader reader(value_);
  for (int i = 1; i <= kMaxDxValues; ++i) {
    const FreeStatus st = reader.read(s.DX(i));
    if (st == FreeStatus::BadData) bad_data();
    if (st == FreeStatus::Slash || st == FreeStatus::EndOfLine) break;
  }
  s.ndx_values = reader.items_taken();
}

void ConfigReader::transmission_method() {
  ++ktmetdb_lines_;
  const int k = append_i8(s.KTMETDB, s.nKTMETDB, kCountOn);
  s.KTRANS = 1;
  if (k == 0) return;
  // Methods 0 and 1 mark the breakwater with PDB 1; method 2, whose formula
  // needs no stone size, clears D50DB.
  if (s.KTMETDB(k) == 0 || s.KTMETDB(k) == 1) s.PDB(k) = 1;
  if (s.KTMETDB(k) == 2) s.D50DB(k) = 0.0f;
}

void ConfigReader::breakwater_permeability() {
  bind_table(s.PDB, s.nKTMETDB);
  if (ktmetdb_lines_ == 0) fail(line_tag("PDB") + " comes before any KTMETDB line");
  const int v = i8();
  // The latest KTMETDB line may lie beyond the breakwater table; its value then has no place.
  if (ktmetdb_lines_ <= kMaxBreakwaters) s.PDB(ktmetdb_lines_) = v;
}

void ConfigReader::seawall_end() {
  bind_table(s.ISWEND, s.NSW);
  if (s.NSW == 0) fail(line_tag("ISWEND") + " comes before any ISWBEG line");
  i8(s.ISWEND(s.NSW));
  // Counted once per segment, so that a segment without an end cell is seen.
  if (s.iswend_segment != s.NSW) {
    s.iswend_segment = s.NSW;
    ++s.nISWEND;
  }
}

void ConfigReader::inlet() {
  const int k = append_i8(s.IINLS, s.NINL, kInletLimit);
  s.inlets_present = true;
  s.NDRED(k) = 1;  // the dredging slots of the new inlet start after the unused slot 1
}

void ConfigReader::inlet_name() {
  const int k = latest_inlet("INLNAME");
  s.INLNAME(k) = std::string(trim_right(text_field(value_, kNameLength)));
  s.inlet_named(k) = 1;
}

void ConfigReader::dredge_code() {
  const int k = latest_inlet("IMOR");
  const int code = i8();
  const int slot = s.NDRED(k) + 1;
  if (slot > kMaxDredgeSlots)
    fail("Too many dredging events for inlet " + std::to_string(k) + ": the limit is " +
         std::to_string(kDredgeEventLimit));
  s.dredging_present = true;
  s.NDRED(k) = slot;
  s.dredge(k, slot).IMOR = code;
}

void ConfigReader::dredged_volume() {
  SimulationState::DredgeEvent& event = latest_dredge_event("DREDV");
  float volume = 0.0f;
  FreeReader reader(value_);
  const FreeStatus st = reader.read(volume);
  if (st == FreeStatus::BadData) bad_data();
  if (st != FreeStatus::Ok) return;
  if (s.DRDAY == 0.0f) fail(line_tag("DREDV") + " needs a non-zero DRDAY line before it");
  // Volume spread evenly over the duration: the volume removed per time step.
  // The step is the DT read so far: before the DT line the rate is 0, which
  // is kept, but said, since the event would otherwise dredge nothing unseen.
  event.rate = volume / s.DRDAY / 24.0f * s.DT;
  event.volume = volume;
  event.days = s.DRDAY;
  if (s.DT <= 0.0f && volume != 0.0f)
    console_line(s, "WARNING: ", line_tag("DREDV"),
                 " comes before the DT line: its dredging rate is 0; put DT first");
}

// EQCELLS: first cell, last cell, a, b, C+, C- and optionally the starting S
// of a range of cells, which take these values instead of the whole-grid ones.
// A later line wins where ranges overlap.
void ConfigReader::equilibrium_cells() {
  check_room(s.NEQR, kEqCellsLimit);
  int first = 0, last = 0;
  float v[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  FreeReader reader(value_);
  const FreeStatus got[7] = {reader.read(first), reader.read(last), reader.read(v[0]),
                             reader.read(v[1]),  reader.read(v[2]), reader.read(v[3]),
                             reader.read(v[4])};
  for (FreeStatus st : got)
    if (st == FreeStatus::BadData) bad_data();
  for (int k = 0; k < 6; ++k)
    if (got[k] != FreeStatus::Ok)
      fail("Incomplete EQCELLS line (first, last, a, b, C+, C-): " + line_.substr(0, 20));
  const int k = ++s.NEQR;
  s.EQR_FIRST(k) = first;
  s.EQR_LAST(k) = last;
  s.EQR_SLOPE(k) = v[0];
  s.EQR_OFFSET(k) = v[1];
  s.EQR_ACCRETION(k) = v[2];
  s.EQR_EROSION(k) = v[3];
  s.EQR_HAS_INITIAL(k) = got[6] == FreeStatus::Ok ? 1 : 0;
  s.EQR_INITIAL(k) = got[6] == FreeStatus::Ok ? v[4] : 0.0f;
}

// TRENDCELLS: first cell, last cell and the trend of a range of cells.
void ConfigReader::trend_cells() {
  check_room(s.NTRR, kTrendCellsLimit);
  int first = 0, last = 0;
  float rate = 0.0f;
  FreeReader reader(value_);
  const FreeStatus got[3] = {reader.read(first), reader.read(last), reader.read(rate)};
  for (FreeStatus st : got)
    if (st == FreeStatus::BadData) bad_data();
  for (FreeStatus st : got)
    if (st != FreeStatus::Ok)
      fail("Incomplete TRENDCELLS line (first, last, rate): " + line_.substr(0, 24));
  const int k = ++s.NTRR;
  s.TRR_FIRST(k) = first;
  s.TRR_LAST(k) = last;
  s.TRR_RATE(k) = rate;
  s.trend_on = true;
}

// SAVESTATE and STARTSTATE name a state file; SAVESTATEDATE adds a date at
// which the state is saved as well (one date a line). None is kept among the
// numeric keywords of the setup file, which describes the run's physics.
void ConfigReader::saved_state_keyword() {
  if (key_ == "SAVESTATE") {
    s.SAVESTATE = file_name_field(value_);
  } else if (key_ == "STARTSTATE") {
    s.STARTSTATE = file_name_field(value_);
  } else {
    const int date = i8();
    if (s.NSAVESTATEDATE >= kMaxPrintMoments)
      fail("Too many SAVESTATEDATE lines: the limit is " + std::to_string(kMaxPrintMoments));
    s.SAVESTATEDATE(++s.NSAVESTATEDATE) = date;
  }
}

void ConfigReader::sea_level_file() {
  s.SEALEVELFILE = file_name_field(value_);
  console_line(s, "Opening Sea Level File: ", s.SEALEVELFILE);
  open_input(s.sl_stream, s.SEALEVELFILE);
  if (!s.sl_stream.is_open()) fatal("Cannot open sea level file " + s.SEALEVELFILE);
  s.sea_level_file = true;
}

void ConfigReader::append_equilibrium(std::string_view keyword, OneBased<float, kMaxInlets>& table,
                                      int& count) {
  const int k = append_free(table, count, kInletLimit);
  if (k <= 0 || table(k) != 0.0f) return;
  // A zero equilibrium volume would divide the reservoir equations by zero.
  table(k) = 0.000001f;
  std::string warning = std::string(keyword) + " cannot = 0; resetting to 0.000001";
  warning.resize(73, ' ');
  console_line(s, warning);
  print_line(s, warning);
}

// ---- Keyword table, in comparison order -----------------------------------------------

using R = ConfigReader;

const R::Keyword R::kKeywords[] = {
    {"LOTREMA", [](R&) {}},
    {"TITLE", [](R& r) { r.title(); }},
    {"INIFILE",
     [](R& r) {
       r.input_file(r.s.INIFILE, r.s.ini_stream, "Reading Initial Shoreline: ",
                    "Cannot not open initial shoreline file");
     }},
    {"REGFILE",
     [](R& r) {
       r.input_file(r.s.REGFILE, r.s.reg_stream, "Reading Regional Shoreline: ",
                    "Cannot not open regional shoreline file");
     }},
    {"NUMWAVES",
     [](R& r) {
       r.bind(r.s.NUMWAVES);
       if (!read_i8(r.value_, r.s.NUMWAVES)) fatal("Cannot not open wave file");
       r.s.numwaves_line = 1;
     }},
    {"WAVEID", [](R& r) { r.wave_station(); }},
    {"WLFILE", [](R& r) { r.water_level_file(); }},
    {"PRFILE", [](R& r) { r.print_file(); }},
    {"DXFILE",
     [](R& r) {
       r.s.DXFILE = file_name_field(r.value_);
       console_line(r.s, "Reading Variable Grid Cell Spacing File: ", r.s.DXFILE);
     }},
    {"LOTUNITS", [](R& r) { r.s.length_unit_text = text_field(r.value_, kUnitLength); }},
    {"X0", [](R& r) { r.free_values(r.s.X0); }},
    {"Y0", [](R& r) { r.free_values(r.s.Y0); }},
    {"AZIMUTH",
     [](R& r) {
       if (r.free_values(r.s.AZIMUTH)) r.s.AZIMUTH90 = r.s.AZIMUTH - 90.0f;
     }},
    // Georeferencing of the grid: map coordinates of the origin and their CRS.
    {"ORIGINX", [](R& r) { r.s.georef_lines |= r.free_values(r.s.ORIGINX) ? 1 : 0; }},
    {"ORIGINY", [](R& r) { r.s.georef_lines |= r.free_values(r.s.ORIGINY) ? 2 : 0; }},
    {"EPSG", [](R& r) { r.s.georef_lines |= r.free_values(r.s.EPSG) ? 4 : 0; }},
    {"NX", [](R& r) { r.free_values(r.s.NX); }},
    {"DX", [](R& r) { r.cell_widths(); }},
    {"SIMDATS", [](R& r) { r.i8(r.s.SIMDATS); }},
    {"SIMDATE", [](R& r) { r.i8(r.s.SIMDATE); }},
    {"DT", [](R& r) { r.free_values(r.s.DT); }},
    {"DTSAVE", [](R& r) { r.free_values(r.s.DTSAVE); }},
    {"K1", [](R& r) { r.free_values(r.s.K1); }},
    {"K2", [](R& r) { r.free_values(r.s.K2); }},
    {"PRTOUT", [](R& r) { r.l7(r.s.PRTOUT); }},
    {"PRWARN", [](R& r) { r.l7(r.s.PRWARN); }},
    {"PRDATE", [](R& r) { r.append_i8(r.s.PRDATE, r.s.NOUT, kCountOn); }},
    {"ISMOOTH", [](R& r) { r.i8(r.s.ISMOOTH); }},
    {"IREG", [](R& r) { r.i8(r.s.IREG); }},
    {"HAMP", [](R& r) { r.free_values(r.s.HAMP); }},
    {"THETAAMP", [](R& r) { r.free_values(r.s.THETAAMP); }},
    {"THETADEL",
     [](R& r) {
       // Given in degrees, kept in radians; an empty item leaves the angle as it is.
       r.bind(r.s.thetadel_degrees);
       float degrees = 0.0f;
       FreeReader reader(r.value_);
       const FreeStatus st = reader.read(degrees);
       if (st == FreeStatus::BadData) r.bad_data();
       if (st == FreeStatus::Ok) {
         r.s.thetadel_degrees = degrees;
         r.s.THETADEL = degrees * 3.141593f / 180.0f;
       }
     }},
    {"GAMMA", [](R& r) { r.free_values(r.s.GAMMA); }},
    {"WAVREGANG", [](R& r) { r.free_values(r.s.WAVREGANG); }},
    {"IWAVREGSMOOTH", [](R& r) { r.free_values(r.s.IWAVREGSMOOTH); }},
    {"WAVUNITS", [](R& r) { r.s.wave_unit_text = text_field(r.value_, kUnitLength); }},
    {"D50", [](R& r) { r.free_values(r.s.D50); }},
    {"BERMHT", [](R& r) { r.free_values(r.s.BERMHT); }},
    {"DCLOS", [](R& r) { r.free_values(r.s.DCLOS); }},
    {"LBCTYPE", [](R& r) { r.i8(r.s.LBCTYPE); }},
    {"LMOVY", [](R& r) { r.free_values(r.s.LMOVY); }},
    {"LMOVPER", [](R& r) { r.i8(r.s.LMOVPER); }},
    {"LGROINY", [](R& r) { r.free_values(r.s.LGROINY); }},
    {"RBCTYPE", [](R& r) { r.i8(r.s.RBCTYPE); }},
    {"RMOVY", [](R& r) { r.free_values(r.s.RMOVY); }},
    {"RMOVPER", [](R& r) { r.i8(r.s.RMOVPER); }},
    {"RGROINY", [](R& r) { r.free_values(r.s.RGROINY); }},
    // Non-diffracting groins.
    {"IXNDG", [](R& r) { r.append_i8(r.s.IXNDG, r.s.NNDG, kCountOn); }},
    {"YNDG", [](R& r) { r.append_free(r.s.YNDG, r.s.nYNDG, kCountOn); }},
    {"PNDG", [](R& r) { r.append_free(r.s.PNDG, r.s.nPNDG, kCountOn); }},
    // Diffracting groins.
    {"IXDG", [](R& r) { r.append_i8(r.s.IXDG, r.s.NDG, kCountOn); }},
    {"YDG", [](R& r) { r.append_free(r.s.YDG, r.s.nYDG, kCountOn); }},
    {"DDG",
     [](R& r) {
       // The last depth given is kept for the end-of-file check, also beyond the table.
       r.bind_table(r.s.DDG, r.s.nDDG);
       float depth = r.s.nDDG < kMaxGroinsPerKind ? r.s.DDG(r.s.nDDG + 1) : 0.0f;
       if (!r.free_values(depth)) return;
       r.s.last_DDG = depth;
       ++r.s.nDDG;
       if (r.s.nDDG <= kMaxGroinsPerKind) r.s.DDG(r.s.nDDG) = depth;
     }},
    {"PDG", [](R& r) { r.append_free(r.s.PDG, r.s.nPDG, kCountOn); }},
    // Detached breakwaters.
    {"DBI1", [](R& r) { r.append_i8(r.s.DBI1, r.s.NDB, kCountOn); }},
    {"DBY1", [](R& r) { r.append_free(r.s.DBY1, r.s.nDBY1, kCountOn); }},
    {"DBDEP1", [](R& r) { r.append_free(r.s.DBDEP1, r.s.nDBDEP1, kCountOn); }},
    {"DBI2", [](R& r) { r.append_i8(r.s.DBI2, r.s.nDBI2, kCountOn); }},
    {"DBY2", [](R& r) { r.append_free(r.s.DBY2, r.s.nDBY2, kCountOn); }},
    {"DBDEP2", [](R& r) { r.append_free(r.s.DBDEP2, r.s.nDBDEP2, kCountOn); }},
    {"TRANDB",
     [](R& r) {
       // The given coefficients are used unless a later KTMETDB line asks for computed ones.
       if (r.append_free(r.s.TRANDB, r.s.nTRANDB, kCountOn) != kNotRead) r.s.KTRANS = 0;
     }},
    {"IDB1", [](R& r) { r.i8(r.s.IDB1); }},
    {"IDBN", [](R& r) { r.i8(); }},
    {"KTMETDB", [](R& r) { r.transmission_method(); }},
    {"HDB", [](R& r) { r.append_free(r.s.HDB, r.s.nHDB, kCountOn); }},
    {"BDB", [](R& r) { r.append_free(r.s.BDB, r.s.nBDB, kCountOn); }},
    {"SSDB", [](R& r) { r.append_free(r.s.SSDB, r.s.nSSDB, kCountOn); }},
    {"SHSDB", [](R& r) { r.append_free(r.s.SHSDB, r.s.nSHSDB, kCountOn); }},
    {"D50DB", [](R& r) { r.append_free(r.s.D50DB, r.s.nD50DB, kCountOn); }},
    {"PDB", [](R& r) { r.breakwater_permeability(); }},
    {"DTWL", [](R& r) { r.free_values(r.s.DTWL); }},
    // Seawalls.
    {"ISWBEG", [](R& r) { r.append_i8(r.s.ISWBEG, r.s.NSW, kSeawallLimit); }},
    {"ISWEND", [](R& r) { r.seawall_end(); }},
    {"SWY1", [](R& r) { r.append_free(r.s.SWY1, r.s.nSWY1, kSeawallLimit); }},
    {"SWY2", [](R& r) { r.append_free(r.s.SWY2, r.s.nSWY2, kSeawallLimit); }},
    // Beach fills.
    {"BFDATS", [](R& r) { r.append_i8(r.s.BFDATS, r.s.NBF, kFillLimit); }},
    {"BFDATE", [](R& r) { r.append_i8(r.s.BFDATE, r.s.nBFDATE, kFillLimit); }},
    {"IBFS", [](R& r) { r.append_i8(r.s.IBFS, r.s.nIBFS, kFillLimit); }},
    {"IBFE", [](R& r) { r.append_i8(r.s.IBFE, r.s.nIBFE, kFillLimit); }},
    {"YADD", [](R& r) { r.append_free(r.s.YADD, r.s.nYADD, kFillLimit); }},
    {"BYPFILE", [](R&) {}},
    // Bypass operation 1, given on its own.
    {"QQDATS", [](R& r) { r.i8(r.s.BPDATS(1)); }},
    {"QQDATE", [](R& r) { r.i8(r.s.BPDATE(1)); }},
    {"IQQS", [](R& r) { r.i8(r.s.IBPS(1)); }},
    {"IQQE", [](R& r) { r.i8(r.s.IBPE(1)); }},
    // Bypass operations.
    {"BPDATS", [](R& r) { r.append_i8(r.s.BPDATS, r.s.NBP, kCountOn); }},
    {"BPDATE", [](R& r) { r.append_i8(r.s.BPDATE, r.s.nBPDATE, kCountOn); }},
    {"IBPS", [](R& r) { r.append_i8(r.s.IBPS, r.s.nIBPS, kCountOn); }},
    {"IBPE", [](R& r) { r.append_i8(r.s.IBPE, r.s.nIBPE, kCountOn); }},
    {"QBP", [](R& r) { r.append_free(r.s.QBP, r.s.nQBP, kCountOn); }},
    // Inlets.
    {"IINLS", [](R& r) { r.inlet(); }},
    {"IINLE", [](R& r) { r.append_i8(r.s.IINLE, r.s.nIINLE, kInletLimit); }},
    {"INLNAME", [](R& r) { r.inlet_name(); }},
    {"IBYPL1", [](R& r) { r.append_i8(r.s.IBYPL1, r.s.nIBYPL1, kInletLimit); }},
    {"IBYPL2", [](R& r) { r.append_i8(r.s.IBYPL2, r.s.nIBYPL2, kInletLimit); }},
    {"IBYPR1", [](R& r) { r.append_i8(r.s.IBYPR1, r.s.nIBYPR1, kInletLimit); }},
    {"IBYPR2", [](R& r) { r.append_i8(r.s.IBYPR2, r.s.nIBYPR2, kInletLimit); }},
    {"VVSE", [](R& r) { r.append_free(r.s.VVSE, r.s.nVVSE, kInletLimit); }},
    {"VVSF", [](R& r) { r.append_free(r.s.VVSF, r.s.nVVSF, kInletLimit); }},
    {"VVSBL", [](R& r) { r.append_free(r.s.VVSBL, r.s.nVVSBL, kInletLimit); }},
    {"VVSBR", [](R& r) { r.append_free(r.s.VVSBR, r.s.nVVSBR, kInletLimit); }},
    {"VVSAL", [](R& r) { r.append_free(r.s.VVSAL, r.s.nVVSAL, kInletLimit); }},
    {"VVSAR", [](R& r) { r.append_free(r.s.VVSAR, r.s.nVVSAR, kInletLimit); }},
    {"VVSEQ", [](R& r) { r.append_equilibrium("VVSEQ", r.s.VVSEQ, r.s.nVVSEQ); }},
    {"VVSFQ", [](R& r) { r.append_equilibrium("VVSFQ", r.s.VVSFQ, r.s.nVVSFQ); }},
    {"VVSBQL", [](R& r) { r.append_equilibrium("VVSBQL", r.s.VVSBQL, r.s.nVVSBQL); }},
    {"VVSBQR", [](R& r) { r.append_equilibrium("VVSBQR", r.s.VVSBQR, r.s.nVVSBQR); }},
    {"VVSAQL", [](R& r) { r.append_equilibrium("VVSAQL", r.s.VVSAQL, r.s.nVVSAQL); }},
    {"VVSAQR", [](R& r) { r.append_equilibrium("VVSAQR", r.s.VVSAQR, r.s.nVVSAQR); }},
    {"YINLL", [](R& r) { r.append_free(r.s.YINLL, r.s.nYINLL, kInletLimit); }},
    {"YINLR", [](R& r) { r.append_free(r.s.YINLR, r.s.nYINLR, kInletLimit); }},
    {"JBCL",
     [](R& r) {
       r.bind_table(r.s.JBCL, r.s.NINL);
       r.free_values(r.s.JBCL(r.latest_inlet("JBCL")));
     }},
    {"JBCR",
     [](R& r) {
       r.bind_table(r.s.JBCR, r.s.NINL);
       r.free_values(r.s.JBCR(r.latest_inlet("JBCR")));
     }},
    // Dredging events of the latest inlet.
    {"IMOR", [](R& r) { r.dredge_code(); }},
    {"IDREDS", [](R& r) { r.i8(r.latest_dredge_event("IDREDS").IDREDS); }},
    {"IDREDE", [](R& r) { r.i8(r.latest_dredge_event("IDREDE").IDREDE); }},
    // DRDAY belongs to the latest dredging event too: it has no place before one.
    {"DRDAY",
     [](R& r) {
       r.bind(r.s.DRDAY);
       r.latest_dredge_event("DRDAY");
       r.free_values(r.s.DRDAY);
     }},
    {"DREDV", [](R& r) { r.dredged_volume(); }},
    // Cross-shore equilibrium response, sea-level rise and residual trend
    // (docs/cross-shore.md); each is off unless its keywords are given.
    {"CROSSSHORE", [](R& r) { r.i8(r.s.CROSSSHORE); }},
    {"EQSLOPE", [](R& r) { r.free_values(r.s.EQSLOPE); }},
    {"EQOFFSET", [](R& r) { r.free_values(r.s.EQOFFSET); }},
    {"EQACCRETION", [](R& r) { r.free_values(r.s.EQACCRETION); }},
    {"EQEROSION", [](R& r) { r.free_values(r.s.EQEROSION); }},
    {"EQINITIAL", [](R& r) { r.free_values(r.s.EQINITIAL); }},
    {"EQCELLS", [](R& r) { r.equilibrium_cells(); }},
    {"SFRATE", [](R& r) { r.free_values(r.s.SFRATE); }},
    {"SFMEMORY", [](R& r) { r.free_values(r.s.SFMEMORY); }},
    {"SFRATIO",
     [](R& r) {
       if (r.free_values(r.s.SFRATIO)) r.s.sf_ratio_given = true;
     }},
    {"SEALEVELFILE", [](R& r) { r.sea_level_file(); }},
    {"SEALEVELRATE",
     [](R& r) {
       if (r.free_values(r.s.SEALEVELRATE)) r.s.sea_level_rate = true;
     }},
    {"BRUUNSLOPE",
     [](R& r) {
       if (r.free_values(r.s.BRUUNSLOPE)) r.s.bruun_slope_given = true;
     }},
    {"PROFILEWIDTH",
     [](R& r) {
       if (r.free_values(r.s.PROFILEWIDTH)) r.s.profile_width_given = true;
     }},
    {"TREND",
     [](R& r) {
       if (r.free_values(r.s.TREND)) r.s.trend_on = true;
     }},
    {"TRENDCELLS", [](R& r) { r.trend_cells(); }},
    // Saved states: a run that continues another (docs/state-file.md).
    {"SAVESTATE", [](R& r) { r.saved_state_keyword(); }},
    {"SAVESTATEDATE", [](R& r) { r.saved_state_keyword(); }},
    {"STARTSTATE", [](R& r) { r.saved_state_keyword(); }},
};

// Tries every keyword once on an empty value, noting the field it stores
// into. Nothing of what a probe may leave behind lasts: the defaults are set
// afterwards, and console and print lines of the probes are discarded.
void ConfigReader::probe_keywords() {
  std::ostream* console = s.console;
  std::ostream* prt = s.prt;
  s.console = &s.discard;
  s.prt = &s.discard;
  probing_ = true;
  value_ = std::string_view();
  line_.clear();
  for (const Keyword& k : kKeywords) {
    key_ = k.name;
    try {
      k.apply(*this);
    } catch (const ProbeDone&) {
    } catch (const FatalError&) {
    }
  }
  probing_ = false;
  ktmetdb_lines_ = 0;
  s.console = console;
  s.prt = prt;
}

// ---- Line rule ----------------------------------------------------------------------

void ConfigReader::process_line(std::string raw) {
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();  // a line end written as CR LF
  if (raw.size() > kLineLength) raw.resize(kLineLength);
  std::replace(raw.begin(), raw.end(), '\t', ' ');
  line_ = std::move(raw);

  const std::size_t colon = line_.find(':');
  if (colon == std::string::npos) return;  // no keyword
  std::string keyword = upper_case_letters(std::string_view(line_).substr(0, colon));
  if (keyword.size() > kKeywordLength) keyword.resize(kKeywordLength);
  const std::string_view key = trim_right(keyword);
  if (key == "LOTREMA") header_ = true;

  value_ = trim_left(std::string_view(line_).substr(colon + 1));
  if (trim_right(value_).empty()) return;

  for (const Keyword& k : kKeywords) {
    if (k.name == key) {
      key_ = k.name;
      k.apply(*this);
      return;
    }
  }
  warn_unknown_word(std::string_view(line_).substr(0, colon));
}

// A line of the form "WORD: value" whose word matches no keyword: most likely
// a misspelt keyword (DCLOSE for DCLOS), which would otherwise leave its
// setting at the default without a trace. Comment lines that do not look like
// a keyword line (starting with a blank or a mark such as "#", or holding
// several words before the colon) pass silently, as before.
void ConfigReader::warn_unknown_word(std::string_view before_colon) const {
  const std::string_view word = trim_right(before_colon);
  if (word.empty()) return;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!letter(word.front())) return;
  // A keyword written with hyphens (CROSS-SHORE for CROSSSHORE): the word
  // without them names a keyword, so the line was meant as one.
  std::string joined;
  bool hyphen = false;
  for (char c : word) {
    if (c == '-') {
      hyphen = true;
      continue;
    }
    if (!letter(c) && !digit(c) && c != '_') return;
    joined.push_back(c);
  }
  if (hyphen) {
    const std::string key = upper_case_letters(joined);
    for (const Keyword& k : kKeywords) {
      if (k.name == key) {
        console_line(s, "WARNING: " + std::string(word) + " on line " +
                            std::to_string(line_number_) + " is not a keyword, ignored (" + key +
                            " is written without hyphens)");
        return;
      }
    }
    return;
  }
  console_line(s, "WARNING: " + std::string(word) + " on line " + std::to_string(line_number_) +
                      " is not a keyword, ignored");
}

// ---- End of file -----------------------------------------------------------------------

// Sorts a groin table by cell: position i receives the smallest cell among
// entries i..n (the first of equal ones), swapped in; the other fields of the
// groins move with their cells.
template <class... Carried>
void sort_groins(OneBased<int, kMaxGroinsPerKind>& cells, int count, Carried&... carried) {
  const int n = std::min(count, kMaxGroinsPerKind);
  for (int i = 1; i < n; ++i) {
    int m = i;
    for (int j = i + 1; j <= n; ++j)
      if (cells(j) < cells(m)) m = j;
    if (m == i) continue;
    std::swap(cells(i), cells(m));
    (std::swap(carried(i), carried(m)), ...);
  }
}

bool ConfigReader::end_of_file_checks() {
  sort_groins(s.IXNDG, s.NNDG, s.YNDG, s.PNDG);
  sort_groins(s.IXDG, s.NDG, s.YDG, s.DDG, s.PDG);
  keep_keyword_values();
  s.input_read = true;

  if (!header_) fatal("Configuration file not targeted for Lotrema");
  if (s.INIFILE.empty()) fatal("Initial Shoreline filename omitted in config file");
  if (s.NSTATIONS == 0) fatal("WAVEINFILE filename omitted in config file");
  if (s.numwaves_line != 0 && s.NUMWAVES != s.NSTATIONS)
    fatal("NUMWAVES is " + std::to_string(s.NUMWAVES) + " but the file has " +
          std::to_string(s.NSTATIONS) + " WAVEID lines");
  if (s.NDG > 0 && s.last_DDG == 0.0f) {
    console_line(s, "Diffracting groin depth file DDG omitted or set to  zero in config file");
    return false;
  }
  if (s.PRTOUT && s.PRFILE.empty()) fatal("PRTFILE filename omitted in config file");
  s.prwarn_flag = s.PRWARN ? 1 : 0;

  switch (unit_of(s.length_unit_text)) {
    case 2:
      s.unit_system = 2;
      s.feet = true;
      s.volume_unit_text = "(ft^3)";
      break;
    case 1:
      s.unit_system = 1;
      s.feet = false;
      s.volume_unit_text = text_field("(m^3)", kUnitLength);
      break;
    default:
      fatal("LOTUNITS must be (ft) or (m)");
  }
  switch (unit_of(s.wave_unit_text)) {
    case 2:
      s.wave_height_factor = 0.3048f;
      break;
    case 1:
      s.wave_height_factor = 1.0f;
      break;
    default:
      fatal("WAVUNITS must be (ft) or (m)");
  }
  if (s.SIMDATE < s.SIMDATS) fatal("SIMDATE must be >= SIMDATS");
  if (s.DT <= 0.0f) fatal("DT must be > 0.");
  if (s.DTSAVE <= 0.0f) fatal("DTSAVE must be > 0.");
  return true;
}

}  // namespace

bool read_configuration(SimulationState& s, const std::string& file_name) {
  ConfigReader reader(s);
  return reader.read(file_name);
}

}  // namespace lotrema
