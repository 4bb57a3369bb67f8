// Working data of the diffraction at structure tips: the step's lists of tips
// and intervals (the configuration's lists without the structures that are
// absent in the step), the waves at the tips, the per-boundary arrays of one
// pass, and the diffraction coefficients kept from one pass to the next.
//
// Everything has a fixed capacity except the kept coefficients, one per tip of
// the configuration's tip list and boundary, which are allocated once at
// start-up for the grid and tip list of the run.
#pragma once

#include <vector>

#include "core/one_based.h"

namespace lotrema {

inline constexpr int kDiffractionTips = 1000;        // capacity of the tip list
inline constexpr int kDiffractionBoundaries = 4001;  // capacity of a boundary array

// Kinds of the intervals between consecutive tips.
enum class IntervalKind { open_water, groin, breakwater };

// A tip of the step's list, with the wave that reaches it in the step.
struct StepTip {
  int entry = 0;       // entry of the configuration's tip list (0: an end marker of the step)
  int cell = 0;        // tip cell (boundary), or -1 / -2 for the left / right end
  float y = 0.0f;      // position of the tip (working frame)
  float depth = 0.0f;  // still-water depth at the tip
  // Wave at the tip depth: direction (grid frame), height, wave number and length.
  float theta = 0.0f;
  float height = 0.0f;
  float k = 0.0f;
  float length = 0.0f;
  // Spreading of the random waves at the tip (SMAX, SPR) and, at a
  // diffracting groin, the share of the transport passing its tip.
  float smax = 1.0f;
  float spr = 1.0f;
  float bypass = 0.0f;
  bool marker() const { return cell < 0; }
};

// An interval of the step's list, between step tips c and c+1.
struct StepInterval {
  IntervalKind kind = IntervalKind::open_water;
  int startup = 0;         // interval of the configuration's list (the first one of a merged run)
  int breakwater = 0;      // breakwater number for a breakwater interval
  float v = 1.0f;          // transmission coefficient in force
  float startup_v = 1.0f;  // coefficient at start-up (orders the intervals)
};

template <class T>
using DiffractionBoundaryArray = OneBased<T, kDiffractionBoundaries>;

struct DiffractionWork {
  // The step's lists.
  int ntip = 0;
  OneBased<StepTip, kDiffractionTips> tip;
  int nint = 0;
  OneBased<StepInterval, kDiffractionTips> interval;
  OneBased<int, kDiffractionTips> order;  // the order in which the intervals are treated
  int passes = 0;                         // intervals with a coefficient above 0.01

  // One pass: the diffraction coefficients of its left and right tip, the
  // root weights of the two tips and the alongshore distances from the two
  // tips, over the compartment of the pass; the boundaries visited by the
  // march of the pass's right side carry the pass's number.
  DiffractionBoundaryArray<float> KL, KR, WL, WR, DL, DR;
  DiffractionBoundaryArray<int> visited;
  int pass_number = 0;
  // The first iteration of the coefficient of the side that computes it, for
  // every boundary of the compartment at once: coefficient, distance and
  // direction of the breaking point, and whether it settled.
  DiffractionBoundaryArray<float> first_k, first_e, first_phi;
  DiffractionBoundaryArray<unsigned char> first_settled;
  // Shoreline at each boundary, the mean of the two cells (64-bit, as the
  // shoreline itself), for the step.
  DiffractionBoundaryArray<double> YS;

  // Diffraction coefficients kept per tip of the configuration's tip list and
  // boundary: kept[(entry - 1) * stride + (i - 1)].
  std::vector<float> kept;
  int stride = 0;
};

}  // namespace lotrema
