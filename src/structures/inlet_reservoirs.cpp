// The inlet reservoir model.
//
// Sand that the longshore transport carries into an inlet does not pass
// straight on to the other side: it goes through a chain of reservoirs. Each
// passes on a share of its inflow equal to its fullness (volume over
// equilibrium volume), keeps the rest and spills whatever exceeds its
// equilibrium volume into the next element within the same step:
//
//   incoming sand -> flood shoal (by the channel's flood share)
//                 -> ebb shoal (directly, and by the channel's ebb share)
//   ebb shoal -> bypass bar -> attachment bar -> down-drift beach
//
// The flood and ebb shoals are shared by both sides; each side has its own
// bypass and attachment bar and is named after the beach its sand lands on:
// sand arriving from the left beach (moving towards increasing x) lands on the
// right beach. Volumes are 32-bit reals in cubic metres, rates in m3/s.
#include <cstdlib>

#include "structures/inlets.h"

namespace lotrema {

namespace {

// Bars are never quite empty at the start of a side step: a bar of zero volume
// would pass nothing on for ever.
constexpr float kBarFloor = 0.00001f;

// Removes the scheduled dredging of the step from the elements of inlet i.
// Volumes are not limited below: dredging may drive them negative.
void dredge(SimulationState& s, int i) {
  const int last = s.NDRED(i);  // events + 1; slot 1 is never used
  if (last < 2) return;
  const auto& events = s.dredge_table[static_cast<std::size_t>(i - 1)];
  const int today = s.CURDATE;
  for (int slot = 2; slot <= last; ++slot) {
    const SimulationState::DredgeEvent& e = events[static_cast<std::size_t>(slot - 1)];
    if (e.IDREDS == 0 || today < e.IDREDS || today > e.IDREDE) continue;
    switch (e.IMOR) {
      case 1:
        s.VVSAL(i) = s.VVSAL(i) - e.rate;
        break;
      case 2:
        s.VVSBL(i) = s.VVSBL(i) - e.rate;
        break;
      case 3:
        s.VVSE(i) = s.VVSE(i) - e.rate;
        break;
      case 4:
        s.VVSF(i) = s.VVSF(i) - e.rate;
        break;
      case 5:
        s.VVSBR(i) = s.VVSBR(i) - e.rate;
        break;
      case 6:
        s.VVSAR(i) = s.VVSAR(i) - e.rate;
        break;
      default:
        break;  // any other element code removes nothing
    }
  }
}

// One side of inlet i: d = +1 for sand arriving from the left beach (it lands
// on the right beach), d = -1 for sand from the right. q is the transport at
// the inlet boundary of that side, dt the step in seconds, f the shoreline
// change per unit of transport per metre (dt over the active profile height).
void side_step(SimulationState& s, int i, int d, float q, float dt, float f) {
  const bool to_right = d > 0;
  float vb = to_right ? s.VVSBR(i) : s.VVSBL(i);
  const float vbq = to_right ? s.VVSBQR(i) : s.VVSBQL(i);
  float va = to_right ? s.VVSAR(i) : s.VVSAL(i);
  const float vaq = to_right ? s.VVSAQR(i) : s.VVSAQL(i);
  const int a1 = to_right ? s.IBYPR1(i) : s.IBYPL1(i);
  const int a2 = to_right ? s.IBYPR2(i) : s.IBYPL2(i);
  const int beside = to_right ? s.IINLE(i) + 1 : s.IINLS(i) - 1;  // beach cell next to the inlet

  if (vb < kBarFloor) vb = kBarFloor;
  if (va < kBarFloor) va = kBarFloor;

  // Sand entering the inlet. Without a structure at the inlet edge it is
  // positive; with one it is the transport the structure let through, used
  // whatever its sign.
  const float qin = static_cast<float>(d) * q;

  float ve = s.VVSE(i);
  float vf = s.VVSF(i);
  const float veq = s.VVSEQ(i);
  const float vfq = s.VVSFQ(i);
  // Fullness of the shoals, all taken before any volume changes.
  const float alpha = (ve + vf) / (veq + vfq);
  const float re = ve / veq;
  const float rf = vf / vfq;
  // Ebb share of the channel: the ebb shoal's deficit over both deficits.
  const float beta = (re == 1.0f && rf == 1.0f) ? 1.0f : (1.0f - re) / (2.0f - re - rf);

  // Flood shoal; its overflow goes on to the ebb shoal.
  float qfe = 0.0f;
  const float qcf = qin * (1.0f - beta) * (1.0f - alpha);
  vf = vf + dt * qcf;
  if (vf > vfq) {
    qfe = (vf - vfq) / dt;
    vf = vfq;
  }

  // Ebb shoal: fed directly (by the shoals' fullness) and by the channel. What
  // it passes on follows from its own inflow only, not from the flood overflow.
  const float qie = qin * alpha;
  const float qce = qin * beta * (1.0f - alpha);
  float qeb = (qie + qce) * re;
  ve = ve + dt * (qie + qce + qfe - qeb);
  if (ve > veq) {
    qeb = qeb + (ve - veq) / dt;
    ve = veq;
  }

  // Bypass bar, then attachment bar.
  float qba = qeb * vb / vbq;
  vb = vb + dt * (qeb - qba);
  if (vb > vbq) {
    qba = qba + (vb - vbq) / dt;
    vb = vbq;
  }
  float qout = qba * va / vaq;
  va = va + dt * (qba - qout);
  if (va > vaq) {
    qout = qout + (va - vaq) / dt;
    va = vaq;
  }

  // Placement on the down-drift beach: 90 % spread over the attachment cells
  // by the triangular weights, 10 % onto the beach cell next to the inlet,
  // each share turned into a shoreline advance with the width of the
  // attachment cell that carries its weight.
  float w[kMaxCells];
  placement_weights(a1, a2, w);
  for (int c = a1; c <= a2; ++c) {
    const float advance = ((0.9f * qout) * f / s.DX(c)) * w[c - a1];
    s.Y(c) = s.Y(c) + advance;
  }
  for (int c = a1; c <= a2; ++c) {
    const float advance = ((0.1f * qout) * f / s.DX(c)) * w[c - a1];
    s.Y(beside) = s.Y(beside) + advance;
  }

  s.VVSE(i) = ve;
  s.VVSF(i) = vf;
  s.Qce(i) = qce;
  s.Qfe(i) = qfe;
  if (to_right) {
    s.VVSBR(i) = vb;
    s.VVSAR(i) = va;
    s.R_Qie(i) = qie;
    s.R_Qeb(i) = qeb;
    s.R_Qba(i) = qba;
    s.R_Qout(i) = qout;
  } else {
    s.VVSBL(i) = vb;
    s.VVSAL(i) = va;
    s.L_Qie(i) = qie;
    s.L_Qeb(i) = qeb;
    s.L_Qba(i) = qba;
    s.L_Qout(i) = qout;
  }
}

}  // namespace

void placement_weights(int a1, int a2, float* w) {
  const int n = a2 - a1 + 1;
  const int m = (a1 + a2) / 2;
  const float h = static_cast<float>(n) / 2.0f;
  if (n % 2 == 1) {
    // Peak 1 at the middle cell, falling by 1/h per cell.
    for (int c = a1; c <= a2; ++c) {
      w[c - a1] = (c == m) ? 1.0f : 1.0f - static_cast<float>(std::abs(c - m)) / h;
    }
  } else {
    // Two middle cells share the peak, which lies half a cell right of m.
    for (int c = a1; c <= m; ++c) w[c - a1] = 1.0f - (static_cast<float>(m - c) + 0.5f) / h;
    for (int c = m + 1; c <= a2; ++c) w[c - a1] = 1.0f - (static_cast<float>(c - m) - 0.5f) / h;
  }
  float sum = 0.0f;
  for (int k = 0; k < n; ++k) sum = sum + w[k];
  for (int k = 0; k < n; ++k) w[k] = w[k] / sum;
}

void inlet_step(SimulationState& s) {
  if (s.NINL == 0) return;
  const float dt = s.DT * 3600.0f;
  const float f = dt / (s.BERMHT + s.DCLOS);
  for (int i = 1; i <= s.NINL; ++i) {
    dredge(s, i);
    const int left = s.IINLS(i);       // boundary at the inlet's left edge
    const int right = s.IINLE(i) + 1;  // boundary at its right edge
    // Sand moving into the inlet from the left beach. Without a structure at
    // the edge all of it enters; with one, what the structure lets through.
    if (s.Q(left - 1) > 0.0f) {
      if (s.ISTRUCT(left) == 0) s.Q(left) = s.Q(left - 1);
      side_step(s, i, +1, s.Q(left), dt, f);
    } else {
      s.Q(left) = 0.0f;
    }
    // The same from the right beach; it sees the shoals the left side left.
    if (s.Q(right + 1) < 0.0f) {
      if (s.ISTRUCT(right) == 0) s.Q(right) = s.Q(right + 1);
      side_step(s, i, -1, s.Q(right), dt, f);
    } else {
      s.Q(right) = 0.0f;
    }
  }
}

void reset_inlet_boundaries(SimulationState& s) {
  // No transport crosses an inlet; the boundaries beside it show the
  // transport of the beach one cell further out.
  for (int i = 1; i <= s.NINL; ++i) {
    const int left = s.IINLS(i);
    const int right = s.IINLE(i) + 1;
    s.Q(left) = 0.0f;
    s.Q(right) = 0.0f;
    s.Q(left - 1) = s.Q(left - 2);
    s.Q(right + 1) = s.Q(right + 2);
  }
}

}  // namespace lotrema
