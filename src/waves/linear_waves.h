// Linear wave relations: wave number, group celerity, and refraction-shoaling
// across straight parallel contours, with Hunt's explicit approximation of the
// dispersion relation. All arithmetic in 32-bit floats.
#pragma once

#include "driver/state.h"

namespace lotrema {

struct LinwavResult {
  float cg;  // group celerity, m/s
  float n;   // ratio of group to phase celerity
  float k;   // wave number, 1/m
};
LinwavResult LINWAV(float T, float h);

struct RefshoResult {
  float k2, h2, theta2, cg2;
};
RefshoResult REFSHO(const SimulationState& s, float k1, float h1, float theta1, float cg1,
                    float thetac, float h);

}  // namespace lotrema
