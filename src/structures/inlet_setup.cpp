// Inlets on the grid: names, the checks of each inlet against the grid and the
// other inlets, the virtual shoreline across the inlet, the inlet cells, and
// the inlet volume files with their records.
//
// Where an inlet cuts the beach the grid still carries a shoreline: the
// virtual shoreline, drawn straight from one end of the inlet to the other.
// An end without a structure lies on the beach next to the inlet; an end at a
// jetty lies between the jetty's tip (factor 0) and the shoreline (factor 1).
#include <algorithm>
#include <string>
#include <string_view>

#include "core/messages.h"
#include "structures/inlets.h"

namespace lotrema {

namespace {

std::string without_trailing_blanks(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

const std::string& name_of(const SimulationState& s, int k) {
  return s.INLNAME(k);
}

// How messages name an inlet: "Inlet" and its configured name, or its default
// name ("Inlet3"), which already says it.
std::string label_of(const SimulationState& s, int k) {
  return s.inlet_named(k) != 0 ? "Inlet " + name_of(s, k) : name_of(s, k);
}

// An inlet that cannot be modelled as given: the full message on the console
// and in the print file, then the fatal stop.
[[noreturn]] void refuse(SimulationState& s, int k, const std::string& what) {
  const std::string text = label_of(s, k) + ": " + what;
  console_line(s, text);
  print_line(s, text);
  fatal(text);
}

std::string cells_text(int first, int last) {
  return std::to_string(first) + ".." + std::to_string(last);
}

// Every cell the inlet step reads or writes must lie in the grid: the inlet,
// two beach cells left of it (boundaries IINLS-2 and IINLS-1 feed and show its
// left side), three right of it, and the attachment ranges, which must run
// forwards or the placed sand would have no weights and vanish.
void check_cells(SimulationState& s, int k) {
  const int n = s.N;
  const std::string grid = cells_text(1, n);
  const int first = s.IINLS(k);
  const int last = s.IINLE(k);
  auto inside = [&](int cell, std::string_view keyword) {
    if (cell < 1 || cell > n)
      refuse(s, k,
             std::string(keyword) + " = " + std::to_string(cell) + " lies outside cells " + grid);
  };
  inside(first, "IINLS");
  inside(last, "IINLE");
  if (last < first)
    refuse(s, k,
           "IINLE = " + std::to_string(last) + " is less than IINLS = " + std::to_string(first));
  if (first - 2 < 1)
    refuse(s, k,
           "IINLS = " + std::to_string(first) + " leaves fewer than two beach cells on its left");
  if (last + 3 > n)
    refuse(s, k,
           "IINLE = " + std::to_string(last) + " leaves fewer than three beach cells on its right");
  inside(s.IBYPL1(k), "IBYPL1");
  inside(s.IBYPL2(k), "IBYPL2");
  inside(s.IBYPR1(k), "IBYPR1");
  inside(s.IBYPR2(k), "IBYPR2");
  if (s.IBYPL2(k) < s.IBYPL1(k))
    refuse(s, k,
           "IBYPL2 = " + std::to_string(s.IBYPL2(k)) +
               " is less than IBYPL1 = " + std::to_string(s.IBYPL1(k)));
  if (s.IBYPR2(k) < s.IBYPR1(k))
    refuse(s, k,
           "IBYPR2 = " + std::to_string(s.IBYPR2(k)) +
               " is less than IBYPR1 = " + std::to_string(s.IBYPR1(k)));
}

// Two inlets whose cells IINLS-2..IINLE+3 overlap by more than one end cell
// would overwrite each other's transports.
void check_overlap(SimulationState& s, int k) {
  const int lo = s.IINLS(k) - 2;
  const int hi = s.IINLE(k) + 3;
  for (int j = 1; j < k; ++j) {
    const int lo_j = s.IINLS(j) - 2;
    const int hi_j = s.IINLE(j) + 3;
    const int shared = std::min(hi, hi_j) - std::max(lo, lo_j) + 1;
    if (shared > 1)
      refuse(s, k,
             "cells " + cells_text(lo, hi) + " (IINLS-2 to IINLE+3) overlap cells " +
                 cells_text(lo_j, hi_j) + " of " + label_of(s, j));
  }
}

// The step divides by every equilibrium volume: each must be given, and none
// may be negative (a zero was already replaced when the line was read).
void check_equilibrium_volumes(SimulationState& s, int k) {
  const struct {
    const char* keyword;
    const OneBased<float, kMaxInlets>& value;
    int lines;
  } volumes[] = {
      {"VVSEQ", s.VVSEQ, s.nVVSEQ},    {"VVSFQ", s.VVSFQ, s.nVVSFQ},
      {"VVSBQL", s.VVSBQL, s.nVVSBQL}, {"VVSBQR", s.VVSBQR, s.nVVSBQR},
      {"VVSAQL", s.VVSAQL, s.nVVSAQL}, {"VVSAQR", s.VVSAQR, s.nVVSAQR},
  };
  for (const auto& v : volumes) {
    if (v.lines < k) refuse(s, k, std::string("no ") + v.keyword + " line (equilibrium volume)");
    if (v.value(k) < 0.0f) refuse(s, k, std::string(v.keyword) + " is negative");
  }
}

// Two inlets of one name would write one volume file.
void check_name(SimulationState& s, int k) {
  for (int j = 1; j < k; ++j) {
    if (name_of(s, j) == name_of(s, k))
      refuse(s, k, "inlet number " + std::to_string(j) + " has the same name");
  }
}

// An initial volume above its equilibrium volume is reduced to it: a shoal
// fuller than full would make the ebb share of the channel meaningless (its
// denominator can reach zero), and a bar would spill the excess at once.
void cap_initial_volumes(SimulationState& s, int k) {
  struct {
    const char* element;
    const char* keyword;
    const char* equilibrium_keyword;
    float& volume;
    float equilibrium;
  } volumes[] = {
      {"ebb shoal", "VVSE", "VVSEQ", s.VVSE(k), s.VVSEQ(k)},
      {"flood shoal", "VVSF", "VVSFQ", s.VVSF(k), s.VVSFQ(k)},
      {"left bypass bar", "VVSBL", "VVSBQL", s.VVSBL(k), s.VVSBQL(k)},
      {"right bypass bar", "VVSBR", "VVSBQR", s.VVSBR(k), s.VVSBQR(k)},
      {"left attachment bar", "VVSAL", "VVSAQL", s.VVSAL(k), s.VVSAQL(k)},
      {"right attachment bar", "VVSAR", "VVSAQR", s.VVSAR(k), s.VVSAQR(k)},
  };
  for (auto& v : volumes) {
    if (v.volume > v.equilibrium) {
      v.volume = v.equilibrium;
      // Two lines, so that a long inlet name still leaves the message whole.
      print_line(s, " WARNING: ", label_of(s, k), ": initial ", v.element, " volume ", v.keyword,
                 " above ", v.equilibrium_keyword, ";");
      print_line(s, "          reduced to the equilibrium volume");
    }
  }
}

void open_volume_file(SimulationState& s, int k) {
  const std::string name = without_trailing_blanks(name_of(s, k)) + ".irv";
  auto f = std::make_unique<std::ofstream>(name, std::ios::out | std::ios::trunc);
  if (!f->is_open()) {
    console_line(s, " Cannot open inlet volume file ", name);
    fatal("Cannot open inlet volume file " + name);
  }
  s.inlet_work->file[static_cast<std::size_t>(k)] = std::move(f);
}

// Length (tip distance from the x-axis) of the groin of the given kind at
// boundary c; the whole list is searched.
float groin_length(const SimulationState& s, bool diffracting, int c) {
  float length = 0.0f;
  if (diffracting) {
    for (int g = 1; g <= s.NDG; ++g)
      if (s.IXDG(g) == c) length = s.YDG(g);
  } else {
    for (int g = 1; g <= s.NNDG; ++g)
      if (s.IXNDG(g) == c) length = s.YNDG(g);
  }
  return length;
}

void warn_inlet_next_to_groin(SimulationState& s) {
  print_line(s, "WARNING: Unstructured inlet is next to groin");
  print_line(s, "Setting virtual shoreline equal to", " shoreline at inlet ");
}

// The two ends of the virtual shoreline of inlet k, from the initial shoreline
// and the structures at the inlet's edges.
void set_inlet_ends(SimulationState& s, int k) {
  const int first = s.IINLS(k);
  const int last = s.IINLE(k);
  // Without a structure at the left edge the ends lie on the beach.
  if (s.ISTRUCT(first) == 0) {
    s.JBCL(k) = 1.0f;
    s.JBCR(k) = 1.0f;
  }
  // Ends given in the configuration are taken as they are (metres).
  if (s.YINLL(k) != 0.0f) return;

  const int left_edge = first;
  switch (s.ISTRUCT(left_edge)) {
    case 1:
    case -1: {
      const float tip = groin_length(s, s.ISTRUCT(left_edge) == 1, left_edge);
      s.YINLL(k) = static_cast<float>(tip - s.JBCL(k) * (tip - s.Y(left_edge)));
      break;
    }
    case 0:
      s.YINLL(k) = static_cast<float>(s.Y(left_edge - 1));
      break;
    default:
      warn_inlet_next_to_groin(s);
      s.YINLL(k) = static_cast<float>(s.Y(left_edge - 1));
      break;
  }

  const int right_edge = last + 1;
  switch (s.ISTRUCT(right_edge)) {
    case 1: {
      const float tip = groin_length(s, true, right_edge);
      s.YINLR(k) = static_cast<float>(tip - s.JBCR(k) * (tip - s.Y(last)));
      break;
    }
    case -1: {
      const float tip = groin_length(s, false, right_edge);
      s.YINLR(k) = static_cast<float>(tip - s.JBCR(k) * (tip - s.Y(last + 1)));
      break;
    }
    case 0:
      s.YINLR(k) = static_cast<float>(s.Y(last + 1));
      break;
    default:
      warn_inlet_next_to_groin(s);
      s.YINLR(k) = static_cast<float>(s.Y(last + 1));
      break;
  }
}

// The virtual shoreline: a straight line from YINLL at the first inlet cell to
// YINLR at the last.
void draw_virtual_shoreline(SimulationState& s, int k) {
  const int first = s.IINLS(k);
  const int last = s.IINLE(k);
  s.Y(first) = s.YINLL(k);
  if (last == first) return;
  const float slope = (s.YINLR(k) - s.YINLL(k)) / static_cast<float>(last - first);
  for (int c = first + 1; c <= last; ++c) s.Y(c) = s.Y(c - 1) + slope;
}

constexpr const char* kColumnHeader =
    "      DT        L_Qout         L_Qie      L_Attach         L_Qba      L_Bypass         "
    "L_Qeb           Ebb           Qfe         Flood           Qce         R_Qeb      R_Bypass  "
    "       R_Qba      R_Attach         R_Qie        R_Qout       DATE";

void write_header(SimulationState& s, int k) {
  std::ofstream& f = *s.inlet_work->file[static_cast<std::size_t>(k)];
  // A free line, but never wrapped: the name stays on the first line.
  f << free_line("Inlet Shoal Volumes for ", without_trailing_blanks(name_of(s, k))) << '\n';
  f << kColumnHeader << '\n';
}

}  // namespace

InletWork::InletWork() : file(1), record("(I8,1X,16F14.0,4X,I8)") {
  values.reserve(18);
  buffer.reserve(8 + 1 + 16 * 14 + 4 + 8 + 8);
}

std::string default_inlet_name(int k) {
  return "Inlet" + std::to_string(k);
}

void setup_inlets(SimulationState& s) {
  if (s.NINL == 0) return;
  s.inlet_work = std::make_shared<InletWork>();
  s.inlet_work->file.resize(static_cast<std::size_t>(s.NINL) + 1);
  for (int k = 1; k <= s.NINL; ++k) {
    if (s.inlet_named(k) == 0) s.INLNAME(k) = default_inlet_name(k);
    check_cells(s, k);
    check_overlap(s, k);
    check_equilibrium_volumes(s, k);
    check_name(s, k);
    cap_initial_volumes(s, k);
    if (!s.check_only) open_volume_file(s, k);  // a check writes no volume file
  }
  for (int k = 1; k <= s.NINL; ++k) set_inlet_ends(s, k);
  for (int k = 1; k <= s.NINL; ++k) draw_virtual_shoreline(s, k);
  if (s.check_only) return;
  for (int k = 1; k <= s.NINL; ++k) write_header(s, k);
}

void set_inlet_cells(SimulationState& s) {
  for (int k = 1; k <= s.NINL; ++k) {
    for (int c = s.IINLS(k); c <= s.IINLE(k); ++c) s.INLCELL(c) = 1;
  }
}

void write_inlet_records(SimulationState& s) {
  if (s.NINL == 0 || !s.inlet_work || s.IT % s.NSAVE != 0) return;
  InletWork& w = *s.inlet_work;
  const float v3 = s.yard_factor * s.yard_factor * s.yard_factor;
  // Volumes in cubic metres (cubic yards in feet runs); rates as volumes per
  // year of 365.25 days.
  auto volume = [&](float v) { return v / v3; };
  auto rate = [&](float q) { return q * 3600.0f * 24.0f * 365.25f / v3; };
  for (int k = 1; k <= s.NINL; ++k) {
    w.values.clear();
    w.values.add(s.IT)
        .add(rate(s.L_Qout(k)))
        .add(rate(s.L_Qie(k)))
        .add(volume(s.VVSAL(k)))
        .add(rate(s.L_Qba(k)))
        .add(volume(s.VVSBL(k)))
        .add(rate(s.L_Qeb(k)))
        .add(volume(s.VVSE(k)))
        .add(rate(s.Qfe(k)))
        .add(volume(s.VVSF(k)))
        .add(rate(s.Qce(k)))
        .add(rate(s.R_Qeb(k)))
        .add(volume(s.VVSBR(k)))
        .add(rate(s.R_Qba(k)))
        .add(volume(s.VVSAR(k)))
        .add(rate(s.R_Qie(k)))
        .add(rate(s.R_Qout(k)))
        .add(s.NEXTDATE);
    if (write_record(*w.file[static_cast<std::size_t>(k)], w.record, w.values.view(), w.buffer) >
            0 &&
        s.overflow_inlet_file.empty()) {
      s.overflow_inlet_file = without_trailing_blanks(name_of(s, k)) + ".irv";
      s.overflow_inlet_step = s.IT;
      s.overflow_inlet_date = s.CURDATE;
    }
  }
}

void close_inlet_files(SimulationState& s) {
  if (!s.inlet_work) return;
  for (auto& f : s.inlet_work->file) {
    if (f && f->is_open()) f->close();
  }
}

}  // namespace lotrema
