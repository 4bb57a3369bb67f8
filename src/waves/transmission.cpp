// Wave transmission through and over detached breakwaters.
//
// Three empirical methods, chosen per breakwater:
//  - method 2, for smooth low-crested structures: a linear term in the
//    relative freeboard Rc/Hi plus a term in the relative crest width and the
//    surf similarity parameter of the seaward face;
//  - method 1, for rubble-mound structures with a submerged crest: an
//    exponential decay with submergence and crest width, corrected by the
//    crest width and submergence relative to the stone size;
//  - any other method value: transmission through the porous core (by the
//    relative stone size and the cross-section against the deep-water wave
//    length) and over the crest (by the relative freeboard), combined as
//    energies, K = sqrt(Kover^2 + Kthrough^2).
// All arithmetic is in 32-bit reals.
#include "waves/transmission.h"

#include <climits>
#include <cmath>
#include <string>
#include <string_view>

#include "core/messages.h"
#include "input/wave_input.h"
#include "waves/linear_waves.h"

namespace lotrema {

namespace {

void warn(std::ostream* out, std::string_view text) {
  // A free-form line: one blank, then the text (which brings its own blank).
  if (out != nullptr) *out << ' ' << text << '\n';
}

// The clamps shared by all methods: KT within 0..1.5.
float clamp_kt(float kt, std::ostream* out) {
  if (kt > 1.5f) {
    kt = 1.5f;
    warn(out, " !!WARNING-COMPUTED KT GREATER THAN 1.5, SET TO 1.5");
  }
  if (kt < 0.0f) {
    kt = 0.0f;
    warn(out, " !!WARNING-COMPUTED KT LESS THAN 0, SET TO 0");
  }
  return kt;
}

// Method 2: relative freeboard, relative crest width and the surf similarity
// parameter of the seaward slope.
float smooth_structure(const BreakwaterSection& b, const WaveAtBreakwater& w, std::ostream* out) {
  const float hi = w.height;
  const float xi = b.seaward_slope / std::sqrt(hi / w.length0);
  float kt = -0.4f * w.freeboard / hi +
             std::pow(b.width / hi, -0.31f) * (1.0f - std::exp(-0.5f * xi)) * 0.64f;
  kt = clamp_kt(kt, out);
  // The range of the data the formula was fitted to.
  if (kt > 0.8f) warn(out, " !!WARNING-KT OUTSIDE STATED LIMIT OF 0.8");
  if (kt < 0.075f) warn(out, " !!WARNING-KT OUTSIDE STATED LIMIT OF 0.075");
  return kt;
}

// Method 1: submerged rubble mound, with the submergence F = -Rc.
float submerged_mound(const BreakwaterSection& b, const WaveAtBreakwater& w, std::ostream* out) {
  const float hi = w.height;
  const float f = -w.freeboard;
  const float decay = std::exp(-0.65f * f / hi - 1.09f * hi / b.width);
  const float width_term = 0.047f * b.width * f / (w.length * b.stone);
  const float height_term = 0.067f * f * hi / (b.width * b.stone);
  float kt = 1.0f - (decay + width_term - height_term);
  kt = clamp_kt(kt, out);
  // The ranges of the two parameters the formula was fitted to; an emergent
  // crest (F < 0) lies outside them.
  const float p1 = b.width * f / (w.length * b.stone);
  const float p2 = f * hi / (b.width * b.stone);
  if (p1 < 0.0f || p2 < 0.0f) warn(out, " !!WARNING-INPUT VALUES OUTSIDE VARIABLE RANGE");
  if (p1 > 7.08f || p2 > 2.14f) warn(out, " !!WARNING-INPUT VALUES OUTSIDE VARIABLE RANGE");
  return kt;
}

// Any other method: through the core and over the crest.
float through_and_over(const BreakwaterSection& b, const WaveAtBreakwater& w, std::ostream* out) {
  const float hi = w.height;
  const float l0 = w.length0;
  const float rc = w.freeboard;
  const float a = b.area;
  const float d50 = b.stone;
  const float through =
      1.0f / (1.0f + std::pow(hi / d50, 0.982f) * std::exp(0.433f + 2.35f * a / (l0 * b.crest)));
  const float r = rc / hi;
  float over;
  if (r < 0.0f) {
    over = 1.0f / (1.0f + std::exp(-0.646f + 0.631f * r + 0.00137f * a / (d50 * d50)));
  } else if (r <= 2.0f) {
    over = 1.0f / (1.0f + std::exp(0.465f + 12.7f * rc / std::sqrt(hi * l0) -
                                   17.4f * b.crest * d50 / a + 0.00118f * l0 / hi));
  } else {
    over = 0.0f;  // the crest stands high above the waves: nothing passes over it
  }
  const float kt = std::sqrt(over * over + through * through);
  return clamp_kt(kt, out);
}

BreakwaterSection section_of(const SimulationState& s, int j) {
  BreakwaterSection b;
  b.method = s.KTMETDB(j);
  b.crest = s.HDB(j);
  b.width = s.BDB(j);
  b.seaward_slope = s.SSDB(j);
  b.stone = s.D50DB(j);
  b.area = s.ADB(j);
  return b;
}

[[noreturn]] void refuse_dimension(SimulationState& s, int j, const char* keyword) {
  const std::string text = "Detached breakwater " + std::to_string(j) + ": " + keyword +
                           " must be greater than 0 for KTMETDB " + std::to_string(s.KTMETDB(j));
  console_line(s, text);
  print_line(s, text);
  fatal(text);
}

}  // namespace

float transmission_coefficient(const BreakwaterSection& b, const WaveAtBreakwater& w,
                               std::ostream* warnings) {
  float kt;
  if (b.method == 2) {
    kt = smooth_structure(b, w, warnings);
  } else if (b.method == 1) {
    kt = submerged_mound(b, w, warnings);
  } else {
    kt = through_and_over(b, w, warnings);
  }
  // 1.0 marks an open-water interval in the interval list: a breakwater never
  // carries it, so its entry can always be found again.
  if (kt == 1.0f) kt = 0.99f;
  return kt;
}

bool wave_at_breakwater(const SimulationState& s, int j, WaveAtBreakwater& w) {
  const float depth = s.DDB(j) + s.WLEVEL;
  if (!(depth > 0.0f)) return false;
  // The deep-water wave of the step (k1 = OMEGA^2 / GRAV), with the reference
  // height and direction of the breakwater's middle cell, refracted and
  // shoaled across the contour of that cell to the depth at the breakwater.
  const float cg1 = s.GRAV / (2.0f * s.OMEGA);
  const float k1 = s.PI / (cg1 * s.T);
  const int c = s.ICDB(j);
  const RefshoResult r = REFSHO(s, k1, s.HRF(c), s.ZOFF(c), cg1, s.CONTANG(c), depth);
  const float two_pi = s.PI + s.PI;
  w.height = r.h2;
  w.length = two_pi / r.k2;
  w.length0 = 9.806f * (s.T * s.T) / two_pi;
  w.freeboard = s.HDB(j) - depth;
  return true;
}

void setup_transmission(SimulationState& s) {
  // The methods divide by the crest height, width and face slopes (the area
  // and the relative freeboard), and all but method 2 by the stone size: a
  // breakwater without them has no transmission to compute.
  for (int j = 1; j <= s.NDB; ++j) {
    if (!(s.HDB(j) > 0.0f)) refuse_dimension(s, j, "HDB");
    if (!(s.BDB(j) > 0.0f)) refuse_dimension(s, j, "BDB");
    if (!(s.SSDB(j) > 0.0f)) refuse_dimension(s, j, "SSDB");
    if (!(s.SHSDB(j) > 0.0f)) refuse_dimension(s, j, "SHSDB");
    if (s.KTMETDB(j) != 2 && !(s.D50DB(j) > 0.0f)) refuse_dimension(s, j, "D50DB");
  }
  for (int j = 1; j <= s.NDB; ++j) {
    const float h = s.HDB(j);
    // A trapezoid: the crest width plus the two faces at their slopes.
    s.ADB(j) = s.BDB(j) * h + 0.5f * (h * h) / s.SSDB(j) + 0.5f * (h * h) / s.SHSDB(j);
    s.DDB(j) = (s.DBDEP1(j) + s.DBDEP2(j)) / 2.0f;
    s.ICDB(j) = (s.DBI1(j) + s.DBI2(j)) / 2;
    s.KTDB(j) = s.TRANDB(j);
    s.KTSUM(j) = 0.0f;
    s.KTMAX(j) = 0.0f;
    s.KTMIN(j) = 0.0f;
  }
  s.NKTEVAL = 0;
  const float ratio = s.DTWL / s.DT;
  s.dtwl_ratio = ratio < 2147483647.0f ? static_cast<int>(std::lround(ratio)) : INT_MAX;
  if (s.dtwl_ratio < 1) s.dtwl_ratio = 1;
}

void compute_transmission(SimulationState& s) {
  if (s.KTRANS != 1 || s.NDB < 1) return;
  ++s.NKTEVAL;
  const int ratio = s.dtwl_ratio > 0 ? s.dtwl_ratio : 1;
  // Warnings only at the start of a water level interval; KT is recomputed
  // then and whenever a new wave event starts.
  const bool warn_step = (s.IT - 1) % ratio == 0;
  const bool recompute = warn_step || wave_event_due(s, s.IT);
  std::ostream* warnings = warn_step ? s.prt : nullptr;

  if (recompute) {
    int entry = 0;  // interval list entry of the previous breakwater
    for (int j = 1; j <= s.NDB; ++j) {
      WaveAtBreakwater w;
      if (wave_at_breakwater(s, j, w)) {
        // A calm sea at the breakwater keeps the coefficient it had.
        if (w.height > 0.0f) s.KTDB(j) = transmission_coefficient(section_of(s, j), w, warnings);
      } else {
        warn(warnings, " !!WARNING-NO WATER AT BREAKWATER, KT NOT RECOMPUTED");
      }
      // The breakwater's entry: the next one after the previous breakwater's
      // that is neither open water (1.0) nor a groin (-1.0).
      int e = entry + 1;
      while (e <= s.NKTL && (s.KTL(e) == 1.0f || s.KTL(e) == -1.0f)) ++e;
      if (e <= s.NKTL) {
        s.KTL(e) = s.KTDB(j);
        entry = e;
      } else {
        entry = s.NKTL;
      }
    }
  }

  const bool first = s.NKTEVAL == 1;
  for (int j = 1; j <= s.NDB; ++j) {
    const float kt = s.KTDB(j);
    s.KTSUM(j) += kt;
    if (first) {
      s.KTMIN(j) = 2.0f;
      s.KTMAX(j) = 0.0f;
    }
    if (recompute) {
      if (kt > s.KTMAX(j)) s.KTMAX(j) = kt;
      if (kt < s.KTMIN(j)) s.KTMIN(j) = kt;
    }
  }
}

}  // namespace lotrema
