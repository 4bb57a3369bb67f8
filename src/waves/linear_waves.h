// Linear wave relations: wave number, group celerity, and refraction-shoaling
// across straight parallel contours, with Hunt's explicit approximation of the
// dispersion relation. All arithmetic in 32-bit floats.
#pragma once

#include "core/state.h"

namespace lotrema {

struct LinwavResult {
  float cg;  // group celerity, m/s
  float n;   // ratio of group to phase celerity
  float k;   // wave number, 1/m
};
// Wave of period T (s, > 0) in water of depth h (m). Carries its own g = 9.81
// and pi = 3.14159, so it differs slightly from REFSHO for the same wave.
LinwavResult LINWAV(float T, float h);
// LINWAV of count waves: periods T[j], depths h[j] -> cg[j], n[j], k[j] (n may
// be null when not wanted; outputs must not overlap the inputs). The same bits
// as count single calls, several times faster: the arithmetic runs in vector
// registers where it can.
void linwav_batch(const float* T, const float* h, int count, float* cg, float* n, float* k);
// The same for one period T shared by all the waves.
void linwav_batch(float T, const float* h, int count, float* cg, float* n, float* k);

struct RefshoResult {
  float k2, h2, theta2, cg2;
};
// Refraction (Snell's law) and shoaling (conservation of energy flux) of a wave
// from a point with wave number k1, height h1, direction theta1 and group
// celerity cg1 to depth h, across straight contours of orientation thetac.
// Uses the event's OMEGA and OMEGA2G and the state's DHUNT.
// Wave number at depth h (> 0) of the current wave event (OMEGA2G), by Hunt's
// approximation with the state's DHUNT: the dispersion relation of REFSHO.
float event_wave_number(const SimulationState& s, float h);
// Group celerity of the current wave event (OMEGA) with wave number k at depth h,
// as REFSHO forms it.
float event_group_celerity(const SimulationState& s, float k, float h);

RefshoResult REFSHO(const SimulationState& s, float k1, float h1, float theta1, float cg1,
                    float thetac, float h);

}  // namespace lotrema
