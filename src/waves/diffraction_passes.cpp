// Waves in the lee of structures, pass by pass.
//
// Each interval between two consecutive tips that lets waves through (open
// water between structures, or a breakwater that transmits some energy) gives
// one pass. Its wave field is the undiffracted breaking wave times the
// diffraction coefficients of its two tips, K_L of the left tip and K_R of the
// right one, over the compartment of the interval: the boundaries between the
// nearest diffracting groins on either side (or the grid ends), for the
// waves entering through the interval spread behind the structures on both
// sides of it. Behind a breakwater that transmits, the pass of its own
// interval adds the transmitted part.
//
// At a tip shared by two intervals the energy divides between them: the
// interval that lets more energy through (open water before a breakwater, a
// breakwater before a groin) computes the coefficient K, and the other takes
// the complement sqrt(1 - K^2), so that the two passes together carry the
// energy of the undiffracted wave there.
//
// Each pass also turns its waves: in the lee of a tip the waves travel along
// the line from the tip, refracted by Snell's law to the breaker line.
//
// A pass's field is its height HBX and angle ZBX; the group celerity of a pass
// is not needed by anything that follows (the transport takes the celerity at
// the combined height), so it is not formed, as in the open-water pass.
#include "waves/diffraction_passes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/float_library.h"
#include "core/messages.h"
#include "waves/diffraction.h"
#include "waves/diffraction_coefficient.h"
#include "waves/linear_waves.h"
#include "waves/step_structures.h"

namespace lotrema {

namespace {

constexpr int kLit = 0;
constexpr int kLeeLeft = 1;
constexpr int kLeeRight = 2;
constexpr int kLeeBoth = 12;

// One side of a pass: its tip and how the tip's coefficient is formed.
struct Side {
  int side = 1;               // 1 the left tip of the interval, 2 the right tip
  StepTip tip;                // the tip with its wave
  int j = 0;                  // tip cell (boundary); negative for an end marker
  bool groin_tip = false;     // a diffracting groin stands at the tip boundary
  float w_raw = 0.0f;         // coefficient of the neighbouring interval on the tip's side
  float w = 0.0f;             // the same, a groin's taken as minus its permeability
  float permeability = 0.0f;  // of the groin at the tip, where the neighbour is its interval
  bool iterates = false;      // this side computes the coefficient at the tip (F)
  bool computes = true;       // the march computes coefficients (not for a marker or attached tip)
  KdgodaTip kd;
  float* kept = nullptr;  // kept coefficients of the tip, by boundary (i - 1)
  // Finite-length correction at a tip beside a detached breakwater.
  bool finite = false;
  float bw_length = 0.0f;
  float tan_theta = 0.0f;
  DiffractionBoundaryArray<float>* K = nullptr;  // K_L or K_R
  DiffractionBoundaryArray<float>* W = nullptr;  // root weights
  DiffractionBoundaryArray<float>* D = nullptr;  // alongshore distances from the tip
};

// The compartment of a pass and the connected groins its marches passed.
struct Pass {
  int c = 0;  // step interval
  float v = 1.0f;
  int ilo = 1, ihi = 1;
  int passed[4] = {0, 0, 0, 0};
  int npassed = 0;
  bool was_passed(int i) const {
    for (int k = 0; k < npassed; ++k)
      if (passed[k] == i) return true;
    return false;
  }
  void mark_passed(int i) {
    if (npassed < 4) passed[npassed++] = i;
  }
};

// Sum of the cell widths between the tip boundary j and every boundary of
// lo..hi, negative to the left of the tip; accumulated outward from the tip.
void fill_distances(const SimulationState& s, int j, int lo, int hi,
                    DiffractionBoundaryArray<float>& d) {
  float acc = 0.0f;
  for (int i = j; i <= hi; ++i) {
    if (i > j) acc += s.DX(i - 1);
    if (i >= lo) d(i) = acc;
  }
  acc = 0.0f;
  for (int i = j - 1; i >= lo; --i) {
    acc += s.DX(i);
    if (i <= hi) d(i) = -acc;
  }
}

Side make_side(SimulationState& s, const Pass& p, int side) {
  DiffractionWork& w = s.diffraction;
  const int c = p.c;
  Side sd;
  sd.side = side;
  sd.tip = w.tip(side == 1 ? c : c + 1);
  sd.j = sd.tip.cell;
  sd.K = side == 1 ? &w.KL : &w.KR;
  sd.W = side == 1 ? &w.WL : &w.WR;
  sd.D = side == 1 ? &w.DL : &w.DR;
  sd.kd.side = side;
  sd.kd.y = sd.tip.y;
  sd.kd.depth = sd.tip.depth;
  sd.kd.theta = sd.tip.theta;
  sd.kd.gamma = s.GAMMA;
  sd.kd.half_pi = s.PI / 2.0f;
  if (sd.tip.marker()) {
    sd.w_raw = sd.w = p.v;
    sd.iterates = false;
    sd.computes = false;
    return sd;
  }
  const int j = sd.j;
  sd.groin_tip = diffracting_groin_code(s.ISTRUCT(j));
  const int neighbour = side == 1 ? c - 1 : c + 1;
  sd.w_raw = (neighbour >= 1 && neighbour <= w.nint) ? w.interval(neighbour).v : p.v;
  sd.w = sd.w_raw;
  if (sd.w_raw < 0.0f) {
    const int g = groin_at_boundary(s, j);
    sd.permeability = g > 0 ? s.PG(g) : 0.0f;
    sd.w = -sd.permeability;
    sd.kd.groin = true;
    sd.kd.passing = sd.tip.bypass + sd.permeability * (1.0f - sd.tip.bypass);
  }
  sd.iterates = p.v > sd.w;
  if (sd.tip.entry >= 1 && w.stride == s.N + 1) {
    const std::size_t stride = static_cast<std::size_t>(w.stride);
    const std::size_t row = static_cast<std::size_t>(sd.tip.entry - 1) * stride;
    if (row + stride <= w.kept.size()) sd.kept = w.kept.data() + row;
  }
  kdgoda_reference(sd.kd, s.HBX(j), Spreading{sd.tip.smax, sd.tip.spr});

  // Finite-length correction: an open-water gap beside a detached breakwater
  // whose other tip stands free (no diffracting groin at either tip).
  const StepInterval& here = w.interval(c);
  if (here.kind == IntervalKind::open_water && sd.w_raw >= 0.0f && s.ISTRUCT(j) != 1 &&
      neighbour >= 1 && neighbour <= w.nint) {
    const int other = side == 1 ? c - 1 : c + 2;
    const int jp = w.tip(other).cell;
    if (jp >= 1 && s.ISTRUCT(jp) != 1) {
      float length = 0.0f;
      if (side == 1) {
        for (int k = jp; k <= j - 1; ++k) length += s.DX(k);
      } else {
        for (int k = j; k <= jp - 1; ++k) length += s.DX(k);
      }
      sd.finite = true;
      sd.bw_length = length;
      sd.tan_theta = std::tan(sd.tip.theta);
    }
  }
  return sd;
}

}  // namespace

int offset_beyond_breakwater(int side, float d, float e, float tan_theta, float length) {
  // tan(atan(x)) differs from x by the rounding of the arc tangent, magnified
  // by 1 + x^2, and by the rounding of the tangent: together well below
  // 1e-6 (1 + x^2) for |x| up to 1000, where the bound is taken. The offset is
  // then known to lie beyond the length by more than the roundings of the
  // product and the quotient can take back.
  if (!(length > 0.0f) || !(e > 0.0f)) return 0;
  const double x = static_cast<double>(d / e);  // the argument of the arc tangent
  if (!(std::fabs(x) <= 1000.0)) return 0;
  const double tolerance = 1e-6 * (1.0 + x * x);
  const double t = static_cast<double>(tan_theta);
  const double ee = static_cast<double>(e);
  // The offset o = (tan phi - tan theta) E on the left tip's side, the mirror
  // on the right; its bounds.
  const double low = side == 1 ? (x - tolerance - t) * ee : (t - x - tolerance) * ee;
  const double high = side == 1 ? (x + tolerance - t) * ee : (t - x + tolerance) * ee;
  const double margin = static_cast<double>(length) * (1.0 + 1e-4);
  if (low >= margin) return 1;
  if (high <= -margin) return -1;
  return 0;
}

namespace {

// q^0.33 of the correction; a power of 1 is 1 exactly, without the library
// call (the share is held at the length far from the breakwater).
inline float cube_root_like(float q) {
  return q == 1.0f ? 1.0f : std::pow(q, 0.33f);
}

// The coefficient of a tip near a finite breakwater: the ray of the tip meets
// the breaker line at an offset from the breaking point; towards the
// breakwater's other end (the offset a fraction q of the breakwater's length)
// the shadow of this tip overlaps the one of the other tip.
// phi and E are those of the last iteration of the coefficient (E > 0, so phi
// is the arc tangent of d/E), d the alongshore distance from the tip.
float finite_length_correction(const Side& sd, const KdgodaResult& r, float k, float d) {
  float q;
  const int beyond = offset_beyond_breakwater(sd.side, d, r.e, sd.tan_theta, sd.bw_length);
  if (beyond != 0) {
    q = static_cast<float>(beyond);  // the value the clamp below gives
  } else {
    const float tan_phi = std::tan(r.phi);
    const float o = sd.side == 1 ? (tan_phi - sd.tan_theta) * r.e : (sd.tan_theta - tan_phi) * r.e;
    q = sd.bw_length > 0.0f ? o / sd.bw_length : 0.0f;
    q = std::clamp(q, -1.0f, 1.0f);
  }
  if (q > 0.0f) {
    const float g = 1.0f - 2.0f * q + cube_root_like(q);
    const float arg = 1.0f - g * g * (1.0f - k * k);
    if (arg >= 0.0f) {
      const float raised = std::sqrt(arg);
      if (raised > k) k = raised;
    }
  } else if (q < 0.0f) {
    const float g = 1.0f + 2.0f * q + cube_root_like(-q);
    if (g < 1.0f) k = k * g;
  }
  return k;
}

void report_no_convergence(SimulationState& s) {
  print_line(s, " ERROR IN \"KDGODA\".");
  print_line(s, " KD CALCULATION DID NOT CONVERGE");
  s.ERRFLAG = 1;
}

// The coefficient of the side's tip at boundary i (step 7 of a side).
bool coefficient_at(SimulationState& s, const Side& sd, int i) {
  DiffractionWork& w = s.diffraction;
  DiffractionBoundaryArray<float>& K = *sd.K;
  if (inside_inlet(s, i)) {
    K(i) = 0.0f;
    if (sd.side == 2) s.HBX(i) = 0.0f;
    return true;
  }
  if (!sd.computes) return true;
  // A groin at the left end with waves from its own side: boundary 1 is the
  // groin itself and lies outside its lee.
  if (i == 1 && sd.groin_tip && sd.w_raw < 0.0f &&
      (sd.side == 1 ? sd.tip.theta <= 0.0f : sd.tip.theta >= 0.0f)) {
    K(i) = 1.0f;
    return true;
  }
  float k;
  KdgodaResult r;
  if (sd.iterates) {
    // The reference height is the tip's HBX as it stands at this call: a
    // groin met again earlier in the pass may have cleared it since the
    // first iteration of the compartment was formed. Where it has changed,
    // this boundary's coefficient is iterated from the start.
    KdgodaTip kd = sd.kd;
    kdgoda_reference(kd, s.HBX(sd.j), Spreading{sd.tip.smax, sd.tip.spr});
    if (kd.hb == sd.kd.hb && kd.r == sd.kd.r) {
      KdgodaResult first;
      first.k = w.first_k(i);
      first.e = w.first_e(i);
      first.phi = w.first_phi(i);
      first.iterations = 1;
      first.converged = w.first_settled(i) != 0;
      // Two thirds of the boundaries settle at the first iteration.
      r = first.converged ? first : kdgoda_resume(sd.kd, (*sd.D)(i), w.YS(i), first);
    } else {
      r = KDGODA(kd, (*sd.D)(i), w.YS(i));
    }
    if (!r.converged) {
      report_no_convergence(s);
      return false;
    }
    if (sd.kept != nullptr) sd.kept[i - 1] = r.k;
    k = r.k;
  } else {
    const float kept = sd.kept != nullptr ? sd.kept[i - 1] : 0.0f;
    k = std::sqrt(std::max(0.0f, 1.0f - kept * kept));
  }
  // Within half a wave length of the shoreline the tip no longer casts a
  // shadow: the coefficient is drawn towards 1. The distance and its ratio to
  // half the wave length are formed in 64 bits (as the shoreline is held) and
  // the ratio rounded once.
  const double shore = i <= s.N ? s.Y(i) : s.Y(s.N);
  const double d = static_cast<double>(sd.tip.y) - shore;
  const double half = static_cast<double>(sd.tip.length / 2.0f);
  if (d > 0.0 && d < half) {
    const float ratio = static_cast<float>(d / half);
    k = (1.0f - ratio) + k * ratio;
    (*sd.W)(i) = ratio;
  }
  if (sd.iterates && sd.finite && r.e > 0.0f) k = finite_length_correction(sd, r, k, (*sd.D)(i));
  K(i) = k;
  return true;
}

enum class Visit { go_on, stop, failed };

// One boundary of the march of a side, dir +1 rightward, -1 leftward.
Visit visit(SimulationState& s, const Side& sd, Pass& p, int i, int dir) {
  if (sd.side == 2) s.diffraction.visited(i) = s.diffraction.pass_number;
  if (!diffracting_groin_code(s.ISTRUCT(i))) {
    return coefficient_at(s, sd, i) ? Visit::go_on : Visit::failed;
  }
  // A diffracting groin ends the march, after its own boundary. A groin that
  // carries a breakwater on the side the march comes from lies in that
  // breakwater's lee: passed once, fully exposed to the waves of the lee.
  const int g = groin_at_boundary(s, i);
  const int conn = g > 0 ? s.GCONN(g) : 0;
  if (conn == 3 || p.was_passed(i)) {
    (*sd.K)(i) = 0.0f;
    s.HBX(i) = 0.0f;
    return Visit::stop;
  }
  if ((dir > 0 && conn == 2) || (dir < 0 && conn == 1)) {
    (*sd.K)(i) = 1.0f;
    p.mark_passed(i);
    return Visit::go_on;
  }
  return coefficient_at(s, sd, i) ? Visit::stop : Visit::failed;
}

// The march of a side (step 6): from the tip into the interval, rightward up to
// IHI, then leftward down to ILO.
bool march(SimulationState& s, const Side& sd, Pass& p) {
  const int n = s.N;
  int start;
  if (sd.tip.marker() || sd.j == n + 1) {
    start = n;  // only a right-end marker marches
  } else if (sd.j == 1) {
    start = 2;
  } else if (sd.groin_tip) {
    start = sd.side == 1 ? sd.j + 1 : sd.j - 1;
  } else {
    start = sd.j;
  }
  if (p.ilo > p.ihi) return true;
  start = std::clamp(start, p.ilo, p.ihi);
  if (sd.computes && sd.iterates) {
    // The first iteration of the tip's coefficient at every boundary of the
    // compartment at once; the march continues it where it did not settle.
    DiffractionWork& w = s.diffraction;
    kdgoda_first_batch(sd.kd, &(*sd.D)(p.ilo), &w.YS(p.ilo), p.ihi - p.ilo + 1, &w.first_k(p.ilo),
                       &w.first_e(p.ilo), &w.first_phi(p.ilo), &w.first_settled(p.ilo));
  }
  for (int i = start; i <= p.ihi; ++i) {
    const Visit v = visit(s, sd, p, i, +1);
    if (v == Visit::failed) return false;
    if (v == Visit::stop) break;
  }
  for (int i = start - 1; i >= p.ilo; --i) {
    const Visit v = visit(s, sd, p, i, -1);
    if (v == Visit::failed) return false;
    if (v == Visit::stop) break;
  }
  return true;
}

// The breaker line of the attached breakwater beside the tip has reached the
// structure and the waves come from that side: the tip does not diffract.
bool attached_tip(const SimulationState& s, const Side& sd) {
  const int cell = sd.side == 1 ? sd.j - 1 : sd.j;
  if (cell < 1 || cell > s.N) return false;
  if (static_cast<double>(s.YBW(cell)) - s.Y(cell) >= 0.02) return false;
  return sd.side == 1 ? sd.tip.theta <= 0.0f : sd.tip.theta >= 0.0f;
}

// The region of boundary i, whose pass wave has height h, and its diffracted
// direction: from the lines from the two tips to the breaking point, the lee
// of the left tip lies to the left of its line (the line turned less towards
// the right than the wave), the lee of the right tip to the right of its line.
int region_at(const SimulationState& s, const Side& left, const Side& right, int i, float h,
              float& direction) {
  const DiffractionWork& w = s.diffraction;
  bool lee_left = false, lee_right = false;
  float phi_left = 0.0f, phi_right = 0.0f;
  if (!left.tip.marker()) {
    const float e = tip_distance(left.kd, w.YS(i), h);
    phi_left = tip_direction(left.kd, w.DL(i), e);
    lee_left = left.tip.theta > phi_left;
  }
  if (!right.tip.marker()) {
    const float e = tip_distance(right.kd, w.YS(i), h);
    phi_right = tip_direction(right.kd, w.DR(i), e);
    lee_right = right.tip.theta < phi_right;
  }
  if (lee_left && lee_right) {
    direction = (phi_left + phi_right) / 2.0f;
    return kLeeBoth;
  }
  if (lee_left) {
    direction = phi_left;
    return kLeeLeft;
  }
  if (lee_right) {
    direction = phi_right;
    return kLeeRight;
  }
  direction = 0.0f;
  return kLit;
}

// The breaking angle of the pass. In the lee of a tip the waves come along the
// line from the tip (near the shoreline partly the undiffracted direction, by
// the root weight), with the wave number of the tip, and are refracted to the
// breaker line by Snell's law against the shoreline. Only boundaries with a
// wave (above 0.01 m) have an angle; the region is needed for those only.
void pass_angles(SimulationState& s, const Side& left, const Side& right, const Pass& p) {
  DiffractionWork& w = s.diffraction;
  // A groin next to the tip's side lets part of the waves through undiffracted.
  const float f_left = left.w_raw < 0.0f ? std::pow(left.permeability, 0.2f) : 0.0f;
  const float f_right = right.w_raw < 0.0f ? std::pow(right.permeability, 0.2f) : 0.0f;
  for (int i = p.ilo; i <= p.ihi; ++i) {
    const float h = s.HBX(i);
    if (!(h > 0.01f)) {
      s.HBX(i) = 0.0f;
      s.ZBX(i) = 0.0f;
      continue;
    }
    float direction = 0.0f;
    const int region =
        w.visited(i) == w.pass_number ? region_at(s, left, right, i, h, direction) : kLit;
    if (diffracting_groin_code(s.ISTRUCT(i)) &&
        ((i == p.ilo && region == kLeeLeft) || (i == p.ihi && region == kLeeRight)))
      continue;  // the groin bounding the compartment keeps its angle
    const float z = s.ZBX(i);
    float td, kd;
    switch (region) {
      case kLeeLeft: {
        const float wl = w.WL(i);
        td = wl * direction + (1.0f - wl) * z;
        kd = wl * left.tip.k + (1.0f - wl) * s.KB(i);
        if (left.w_raw < 0.0f) {
          td = (1.0f - f_left) * td + f_left * z;
          kd = (1.0f - f_left) * kd + f_left * s.KB(i);
        }
        break;
      }
      case kLeeRight: {
        const float wr = w.WR(i);
        td = wr * direction + (1.0f - wr) * z;
        kd = wr * right.tip.k + (1.0f - wr) * s.KB(i);
        if (right.w_raw < 0.0f) {
          td = (1.0f - f_right) * td + f_right * z;
          kd = (1.0f - f_right) * kd + f_right * s.KB(i);
        }
        break;
      }
      case kLeeBoth:
        td = direction;
        kd = (left.tip.k + right.tip.k) / 2.0f;
        break;
      default:
        td = z;
        kd = s.KB(i);
        break;
    }
    const float kb = event_wave_number(s, h / s.GAMMA);
    if (kd <= kb) {
      const float shore = s.SHORANG(i);
      s.ZBX(i) = float_library::asin(kd * std::sin(td - shore) / kb) + shore;
    }
  }
}

// One pass over step interval c; number is its place among the passes.
bool run_pass(SimulationState& s, int c, int number) {
  DiffractionWork& w = s.diffraction;
  const int nb = s.N + 1;
  Pass p;
  p.c = c;
  p.v = w.interval(c).v;
  w.pass_number = number;

  // The compartment: between the nearest diffracting groins around the
  // interval. Everything of the pass happens inside it: its waves are zero
  // outside, and nothing outside is read.
  const StepTip& tl = w.tip(c);
  const StepTip& tr = w.tip(c + 1);
  p.ilo = 1;
  for (int i = std::max(1, tl.cell); i >= 1; --i) {
    if (diffracting_groin_code(s.ISTRUCT(i))) {
      p.ilo = i;
      break;
    }
  }
  p.ihi = nb;
  for (int i = tr.marker() ? nb : tr.cell; i <= nb; ++i) {
    if (diffracting_groin_code(s.ISTRUCT(i))) {
      p.ihi = i;
      break;
    }
  }

  // Side 1 begins: no coefficients yet, root weights 1, and the field of the
  // pass starts from the undiffracted breaking waves (none inside an inlet).
  for (int i = p.ilo; i <= p.ihi; ++i) {
    w.KL(i) = 0.0f;
    w.KR(i) = 0.0f;
    w.WL(i) = 1.0f;
    w.WR(i) = 1.0f;
    s.HBX(i) = inside_inlet(s, i) ? 0.0f : s.HB(i);
    s.ZBX(i) = s.ZB(i);
  }

  Side left = make_side(s, p, 1);
  if (!left.tip.marker()) fill_distances(s, left.j, p.ilo, p.ihi, w.DL);
  if (left.tip.marker()) {
    for (int i = p.ilo; i <= p.ihi; ++i) w.KL(i) = 1.0f;
  } else if (attached_tip(s, left)) {
    for (int i = std::max(left.j, p.ilo); i <= p.ihi; ++i) w.KL(i) = 1.0f;
  } else if (!march(s, left, p)) {
    return false;
  }

  Side right = make_side(s, p, 2);
  if (!right.tip.marker()) fill_distances(s, right.j, p.ilo, p.ihi, w.DR);
  if (right.tip.marker()) {
    for (int i = p.ilo; i <= p.ihi; ++i) w.KR(i) = 1.0f;
  } else if (attached_tip(s, right)) {
    for (int i = p.ilo; i <= std::min(right.j, p.ihi); ++i) w.KR(i) = 1.0f;
    right.computes = false;
  }
  if (!march(s, right, p)) return false;

  // The wave of the pass at the boundaries the right side visited: the
  // undiffracted wave times both coefficients, and behind a breakwater the
  // part transmitted through it.
  for (int i = p.ilo; i <= p.ihi; ++i) {
    if (w.visited(i) != number) continue;
    float h = w.KL(i) * w.KR(i) * s.HBX(i);
    if (p.v <= 0.99f) h = h * p.v;
    s.HBX(i) = h;
  }
  pass_angles(s, left, right, p);

  // Combination by energy. Where the pass has no wave its angle is 0 and it
  // adds +0 to both sums (no sine needed).
  if (number == 1) {
    for (int i = 1; i <= nb; ++i) {
      s.HBD(i) = 0.0f;
      s.ZBD(i) = 0.0f;
      s.SBD(i) = 0.0f;
    }
  }
  for (int i = p.ilo; i <= p.ihi; ++i) {
    const float h2 = s.HBX(i) * s.HBX(i);
    s.HBD(i) = s.HBD(i) + h2;
    s.SBD(i) = s.SBD(i) + (h2 > 0.0f ? h2 * std::sin(2.0f * s.ZBX(i)) : 0.0f);
  }
  return true;
}

}  // namespace

bool run_structure_passes(SimulationState& s) {
  DiffractionWork& w = s.diffraction;
  const int nb = s.N + 1;
  // Shoreline at every boundary: the mean of the two cells, the end cell at
  // the two ends.
  w.YS(1) = s.Y(1);
  for (int i = 2; i <= s.N; ++i) w.YS(i) = (s.Y(i) + s.Y(i - 1)) / 2.0;
  w.YS(nb) = s.Y(s.N);

  if (w.passes == 0) {
    // Every interval is closed to the waves.
    for (int i = 1; i <= nb; ++i) {
      s.HBD(i) = 0.0f;
      s.ZBD(i) = 0.0f;
      s.SBD(i) = 0.0f;
    }
    return true;
  }
  int number = 0;
  for (int k = 1; k <= w.nint; ++k) {
    const int c = w.order(k);
    if (!(w.interval(c).v > 0.01f)) continue;
    if (!run_pass(s, c, ++number)) return false;
  }
  return true;
}

void setup_diffraction(SimulationState& s) {
  DiffractionWork& w = s.diffraction;
  for (int t = 1; t <= s.NTIP; ++t) {
    const int cell = s.JTIP(t);
    if (cell >= 1 && !(s.DTIP(t) > 0.0f)) {
      const std::string first =
          " ERROR. NO POSITIVE DEPTH AT THE DIFFRACTING STRUCTURE TIP IN CELL " +
          std::to_string(cell) + ".";
      input_error(s, {first, " PLEASE CHANGE DDG, DBDEP1 OR DBDEP2 IN YOUR .cfg FILE."});
    }
  }
  w.stride = s.N + 1;
  bool structures = false;
  for (int t = 1; t <= s.NTIP; ++t) structures |= s.JTIP(t) >= 1;
  w.kept.assign(
      structures ? static_cast<std::size_t>(s.NTIP) * static_cast<std::size_t>(w.stride) : 0, 0.0f);
}

}  // namespace lotrema
