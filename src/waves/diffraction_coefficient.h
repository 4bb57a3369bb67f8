// Diffraction coefficient of random waves at a structure tip: the directional
// spreading of the waves at the tip (SMAXGO) and the coefficient at a point of
// the breaker line (KDGODA).
#pragma once

#include "core/state.h"

namespace lotrema {

struct Spreading {
  float smax;  // maximum spreading parameter
  float spr;   // the spreading value the coefficient uses with it
};

// Goda's maximum spreading parameter at depth h for the current wave event
// (OMEGA): grows from 10 in deep water as the waves refract towards the
// shore. The height and celerity of the wave do not enter.
Spreading SMAXGO(const SimulationState& s, float h);

// One tip as KDGODA sees it.
struct KdgodaTip {
  int side = 1;          // 1: the tip bounds its interval on the left; 2: on the right
  float hb = 0.0f;       // reference breaking height at the tip
  float r = 1.0f;        // SMAX / SPR
  float y = 0.0f;        // position of the tip
  float depth = 0.0f;    // still-water depth at the tip
  float theta = 0.0f;    // wave direction at the tip
  float gamma = 0.78f;   // breaker index
  float half_pi = 0.0f;  // PI / 2 of the model
  bool groin = false;    // the energy passing a groin enters (the neighbouring interval is one)
  float passing = 0.0f;  // share of the energy passing it: B + P (1 - B)
};

struct KdgodaResult {
  float k = 0.0f;    // diffraction coefficient
  float e = 0.0f;    // cross-shore distance from the tip to the breaker line, last iteration
  float phi = 0.0f;  // direction from the tip to the breaking point, last iteration
  int iterations = 0;
  bool converged = false;
};

// Reference height and spreading ratio of a tip whose reference breaking
// height at its cell is hbx and whose spreading at its depth is sp: inside the
// surf zone (depth <= hbx / gamma) the surf-zone spreading is used and the
// height is that of a wave breaking at the tip depth.
void kdgoda_reference(KdgodaTip& tip, float hbx, Spreading sp);

// Cross-shore distance from the tip to the breaker line of height h at a
// boundary whose shoreline is ys (never below 0.01 m in magnitude), and the
// direction of the line from the tip to that breaking point, d the
// alongshore distance from the tip (positive to the right).
float tip_distance(const KdgodaTip& tip, double ys, float h);
float tip_direction(const KdgodaTip& tip, float d, float e);

// The diffraction coefficient at a boundary at alongshore distance d from the
// tip with shoreline ys: an iteration on the breaking point, whose depth
// depends on the diffracted height. Gives up (converged = false) after 74
// iterations.
KdgodaResult KDGODA(const KdgodaTip& tip, float d, double ys);

// KDGODA in two parts, for many boundaries of one tip: the first iteration of
// count boundaries at once (alongshore distances d[j], shorelines ys[j]) into
// its coefficient k[j], distance e[j], direction phi[j] and whether it
// settled, the same bits as KDGODA's first iteration; and the iterations that
// follow a first one (r with iterations 1), as KDGODA continues them.
void kdgoda_first_batch(const KdgodaTip& tip, const float* d, const double* ys, int count, float* k,
                        float* e, float* phi, unsigned char* converged);
KdgodaResult kdgoda_resume(const KdgodaTip& tip, float d, double ys, const KdgodaResult& first);

}  // namespace lotrema
