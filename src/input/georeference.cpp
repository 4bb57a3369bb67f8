#include "input/georeference.h"

#include <cmath>
#include <string>

#include "core/messages.h"

namespace lotrema {

void check_georeference(SimulationState& s) {
  if (s.georef_lines == 0) return;
  if (s.georef_lines != 7) {
    std::string missing;
    const char* names[3] = {"ORIGINX", "ORIGINY", "EPSG"};
    for (int k = 0; k < 3; ++k) {
      if ((s.georef_lines & (1 << k)) != 0) continue;
      if (!missing.empty()) missing += " and ";
      missing += names[k];
    }
    const std::string line = "ORIGINX, ORIGINY and EPSG go together: " + missing + " missing.";
    input_error(s, {line, "Give all three to place the grid on a map, or none."});
  }
  for (const auto& [name, value] : {std::pair{"ORIGINX", s.ORIGINX}, {"ORIGINY", s.ORIGINY}}) {
    if (!std::isfinite(value))
      input_error(s, {std::string(name) + " must be a finite number: " + name + " is " +
                          std::to_string(value) + ".",
                      "Please correct your .cfg file."});
  }
  if (s.EPSG <= 0)
    input_error(s, {"EPSG must be a positive code of a projected coordinate reference system: "
                    "EPSG is " +
                        std::to_string(s.EPSG) + ".",
                    "Please correct your .cfg file."});
}

}  // namespace lotrema
