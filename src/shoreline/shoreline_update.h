// Shoreline change: groin transmission, the stability check, the end
// boundaries, the update by the transport divergence with the seawall floor,
// and the calm update.
#pragma once

#include "core/state.h"

namespace lotrema {

// F = DT 3600 / (DCLOS + BERMHT): shoreline change per unit of transport
// divergence per metre of shoreline.
float shoreline_factor(const SimulationState& s);
void groin_transmission(SimulationState& s);
// Stability parameter of the explicit scheme for the step's waves (angle term
// plus gradient term); above 0.5 the scheme is unstable.
float stability_parameter(const SimulationState& s);
void check_stability(SimulationState& s);
void set_end_boundaries(SimulationState& s);
void update_shoreline(SimulationState& s);
void calm_update(SimulationState& s);
// A step whose waves move no sand (offshore angle of 90 degrees or more): the
// shoreline moves by the step's sources alone, so that sand placed by a bypass
// operation arrives whatever the waves.
void source_update(SimulationState& s);
// The whole transport step: Q, ends, inlets, update, breakwaters, inlet reset, split.
void transport_step(SimulationState& s);

}  // namespace lotrema
