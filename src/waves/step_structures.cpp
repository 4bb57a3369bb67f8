// The structures that diffract waves in a time step.
//
// A detached breakwater whose beach has grown out beyond it no longer stands
// in the water: it neither shelters the coast nor sends diffracted waves into
// a lee, and a groin buried inside it is just as inactive. Such a structure is
// left out of the step's lists; the open water on its two sides becomes one
// interval, as if it had never been built, and it comes back into the lists in
// the step in which it is active again.
#include "waves/step_structures.h"

namespace lotrema {

namespace {

// Start-up values of the interval order: partially transmitting breakwaters
// are treated last, so that the intervals they adjoin have kept their
// coefficients at the common tips first.
bool partially_transmitting(float k) {
  return k > 0.01f && k < 0.999f;
}

bool absent(const SimulationState& s, int c) {
  switch (startup_interval_kind(s, c)) {
    case IntervalKind::breakwater:
      return s.TIPSKIP(c) != 0 && s.TIPSKIP(c + 1) != 0;
    case IntervalKind::groin:
      return s.JTIP(c) >= 1 && s.ISTRUCT(s.JTIP(c)) == 4;
    case IntervalKind::open_water:
      break;
  }
  return false;
}

void push_tip(DiffractionWork& w, const SimulationState& s, int entry) {
  StepTip& t = w.tip(++w.ntip);
  t = StepTip{};
  t.entry = entry;
  t.cell = s.JTIP(entry);
  t.y = s.YTIP(entry);
  t.depth = s.DTIP(entry);
}

}  // namespace

int groin_at_boundary(const SimulationState& s, int i) {
  // The merged groin list is in boundary order.
  int lo = 1, hi = s.NGROIN;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (s.IG(mid) == i) return mid;
    if (s.IG(mid) < i) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return 0;
}

IntervalKind startup_interval_kind(const SimulationState& s, int c) {
  if (s.KTLBW(c) > 0) return IntervalKind::breakwater;
  if (s.KTL(c) < 0.0f) return IntervalKind::groin;
  return IntervalKind::open_water;
}

bool build_step_structures(SimulationState& s) {
  DiffractionWork& w = s.diffraction;
  w.ntip = 0;
  w.nint = 0;
  const int m = s.NKTL;
  push_tip(w, s, 1);
  int c = 1;
  while (c <= m) {
    const IntervalKind kind = startup_interval_kind(s, c);
    StepInterval& iv = w.interval(++w.nint);
    iv = StepInterval{};
    iv.startup = c;
    if (kind != IntervalKind::open_water && !absent(s, c)) {
      iv.kind = kind;
      iv.v = s.KTL(c);
      iv.startup_v = s.KTL(c);
      if (kind == IntervalKind::breakwater) {
        iv.breakwater = s.KTLBW(c);
        iv.startup_v = s.KT0(iv.breakwater);
      }
      push_tip(w, s, c + 1);
      ++c;
      continue;
    }
    // Open water, together with the open water and absent structures after it.
    int e = c;
    while (e + 1 <= m &&
           (startup_interval_kind(s, e + 1) == IntervalKind::open_water || absent(s, e + 1)))
      ++e;
    iv.kind = IntervalKind::open_water;
    iv.v = 1.0f;
    iv.startup_v = 1.0f;
    push_tip(w, s, e + 1);
    c = e + 1;
  }

  // Open water reaching a grid end ends at the end marker, also where an
  // absent structure stood at the end.
  if (w.nint >= 1 && w.interval(1).kind == IntervalKind::open_water && !w.tip(1).marker()) {
    w.tip(1) = StepTip{};
    w.tip(1).cell = kLeftEndMarker;
  }
  if (w.nint >= 1 && w.interval(w.nint).kind == IntervalKind::open_water &&
      !w.tip(w.ntip).marker()) {
    w.tip(w.ntip) = StepTip{};
    w.tip(w.ntip).cell = kRightEndMarker;
  }

  int k = 0;
  w.passes = 0;
  for (int i = 1; i <= w.nint; ++i) {
    if (!partially_transmitting(w.interval(i).startup_v)) w.order(++k) = i;
    if (w.interval(i).v > 0.01f) ++w.passes;
  }
  for (int i = 1; i <= w.nint; ++i) {
    if (partially_transmitting(w.interval(i).startup_v)) w.order(++k) = i;
  }

  for (int t = 1; t <= w.ntip; ++t) {
    if (!w.tip(t).marker()) return true;
  }
  return false;
}

}  // namespace lotrema
