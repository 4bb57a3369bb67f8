/*
 * Measures how far a groin tip reaches past the shoreline on each side, and what share of the
 * active transport passes around that tip.
 */
#include "structures/groin_tips.h"

namespace lotrema {

namespace {

float seaward_length(float tip, double shoreline) {
  const float d = static_cast<float>(static_cast<double>(tip) - shoreline);
  return d < 0.0f ? 0.0f : d;
}

}  // namespace

GroinSeawardLengths groin_seaward_lengths(const SimulationState& s, int boundary, float tip) {
  const int i = boundary;
  GroinSeawardLengths g;
  g.left = s.LGROINY;
  // Cell i-1's shoreline is carried on by half its last step: Y(i-2)=10 and Y(i-1)=14 give 16, so
  // a tip at 20 leaves 4.
  if (i >= 3) g.left = seaward_length(tip, s.Y(i - 1) + (s.Y(i - 1) - s.Y(i - 2)) / 2.0);
  if (g.left < 0.0f) g.left = 0.0f;
  g.right = s.RGROINY;
  if (i < s.N) g.right = seaward_length(tip, s.Y(i) + (s.Y(i) - s.Y(i + 1)) / 2.0);
  if (g.right < 0.0f) g.right = 0.0f;
  return g;
}

float tip_bypass_share(float tip_depth, float active_depth) {
  // For example, a tip depth of 2 in an active depth of 8 passes 0.75.
  float b = (active_depth > 0.01f) ? 1.0f - tip_depth / active_depth : 0.0f;
  if (active_depth < tip_depth) b = 0.0f;
  if (b > 1.0f) b = 1.0f;
  return b;
}

}  // namespace lotrema
