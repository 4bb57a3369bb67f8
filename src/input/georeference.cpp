#include "input/georeference.h"

#include <cmath>
#include <cstdio>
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
    // Map coordinates in metres of a projected system lie within a few times
    // the Earth's circumference (4e7 m) even with the largest false eastings
    // and northings; beyond 1e8 the value is a typing or unit mistake (and
    // would not fit the print file's field).
    if (!(std::fabs(value) <= kLargestMapCoordinate)) {
      char shown[40];
      std::snprintf(shown, sizeof shown, "%g", value);
      input_error(s, {std::string(name) + " is " + shown +
                          ": map coordinates in metres must lie in -1e+08..1e+08.",
                      "Please correct your .cfg file."});
    }
  }
  if (s.EPSG <= 0)
    input_error(s, {"EPSG must be a positive code of a projected coordinate reference system: "
                    "EPSG is " +
                        std::to_string(s.EPSG) + ".",
                    "Please correct your .cfg file."});
  // The codes of the EPSG registry run from 1024 to 32767.
  if (s.EPSG > kLargestEpsgCode)
    input_error(s, {"EPSG " + std::to_string(s.EPSG) +
                        " is not a code of the EPSG registry: its codes run up to 32767.",
                    "Please correct your .cfg file."});
}

bool geographic_epsg(int code) {
  // Geographic (latitude and longitude) systems that a survey is most often
  // mistakenly labelled with: WGS 84, ETRS89, NAD83 and its realisations,
  // NAD27, GDA94 and GDA2020, NZGD2000, ED50, OSGB36, DHDN, JGD2000 and
  // JGD2011, CGCS2000, SIRGAS 2000, and the 3D forms of WGS 84 and ETRS89.
  static constexpr int kCodes[] = {4326, 4258, 4269, 4617, 6318, 4267, 4283, 7844, 4167, 4230,
                                   4277, 4314, 4612, 6668, 4490, 4674, 4979, 4937, 4959, 4152};
  for (int c : kCodes)
    if (c == code) return true;
  return false;
}

void warn_geographic_epsg(SimulationState& s) {
  if (!georeferenced(s) || !geographic_epsg(s.EPSG)) return;
  const std::string first = "WARNING: EPSG " + std::to_string(s.EPSG) +
                            " is a geographic system (degrees), not a projected one";
  const char* second =
      "  in metres: the map placement of the grid (ORIGINX, ORIGINY) will be wrong";
  for (const std::string& line : {first, std::string(second)}) {
    console_line(s, line);
    print_line(s, line);
  }
}

}  // namespace lotrema
