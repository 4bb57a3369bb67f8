// A prepared coast with diffracting structures for the tests of the
// diffraction: cells of equal width, a shoreline, one offshore wave carried
// to breaking at every boundary, and diffracting groins and detached
// breakwaters with the lists and codes the start-up builds for them.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "core/state.h"
#include "shoreline/transport.h"
#include "structures/structure_lists.h"
#include "waves/breaking_waves.h"
#include "waves/diffraction_passes.h"

namespace lotrema::testing {

struct StructureCoast {
  std::unique_ptr<SimulationState> state = std::make_unique<SimulationState>();
  SimulationState& s = *state;
  std::ostringstream prt;

  struct Groin {
    int boundary;
    float y, depth, permeability;
  };
  struct Breakwater {
    int c1, c2;
    float y1, y2, depth, kt;
  };
  std::vector<Groin> groins;
  std::vector<Breakwater> breakwaters;

  // n cells of width dx, shoreline y(c) (metres, working frame).
  template <class Shore>
  StructureCoast(int n, float dx, Shore shore) {
    s.prt = &prt;
    s.N = n;
    s.DX.fill(1, n + 1, dx);
    for (int c = 1; c <= n; ++c) {
      s.XB(c) = dx * static_cast<float>(c);
      s.Y(c) = shore(c);
    }
    s.GAMMA = 0.78f;
    s.D50 = 0.3f;
    s.ADEAN = dean_shape_factor(s.D50);
    s.LBCTYPE = s.RBCTYPE = 0;
  }

  void groin(int boundary, float y, float depth, float permeability) {
    groins.push_back({boundary, y, depth, permeability});
  }
  void breakwater(int c1, int c2, float y, float depth, float kt) {
    breakwaters.push_back({c1, c2, y, y, depth, kt});
  }

  // The structure lists, codes and lines, as the start-up leaves them.
  void build() {
    const int n = s.N;
    std::sort(groins.begin(), groins.end(),
              [](const Groin& a, const Groin& b) { return a.boundary < b.boundary; });
    s.NDG = static_cast<int>(groins.size());
    s.dg_present = s.NDG > 0;
    s.NGROIN = s.NDG;
    for (int g = 1; g <= s.NDG; ++g) {
      const Groin& gr = groins[static_cast<std::size_t>(g - 1)];
      s.IXDG(g) = gr.boundary;
      s.YDG(g) = gr.y;
      s.DDG(g) = gr.depth;
      s.PDG(g) = gr.permeability;
      s.IG(g) = gr.boundary;
      s.YG(g) = gr.y;
      s.PG(g) = gr.permeability;
    }
    s.NDB = static_cast<int>(breakwaters.size());
    s.db_present = s.NDB > 0;
    for (int b = 1; b <= s.NDB; ++b) {
      const Breakwater& bw = breakwaters[static_cast<std::size_t>(b - 1)];
      s.TRANDB(b) = bw.kt;
    }
    // Tip list: markers, breakwater tips and groin entries in order of cell,
    // a breakwater tip before a groin entry of the same cell.
    struct Entry {
      int cell, rank;
      float y, depth;
    };
    std::vector<Entry> entries;
    bool groin_at_1 = false, groin_at_end = false;
    for (const Breakwater& bw : breakwaters) {
      entries.push_back({bw.c1, 0, bw.y1, bw.depth});
      entries.push_back({bw.c2, 0, bw.y2, bw.depth});
    }
    for (const Groin& g : groins) {
      const int copies = (g.boundary == 1 || g.boundary == n + 1) ? 1 : 2;
      for (int k = 0; k < copies; ++k) entries.push_back({g.boundary, 1, g.y, g.depth});
      groin_at_1 |= g.boundary == 1;
      groin_at_end |= g.boundary == n + 1;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return a.cell != b.cell ? a.cell < b.cell : a.rank < b.rank;
    });
    if (!groin_at_1) entries.insert(entries.begin(), {kLeftEndMarker, 0, 0.0f, 0.0f});
    if (!groin_at_end) entries.push_back({kRightEndMarker, 0, 0.0f, 0.0f});
    s.NTIP = static_cast<int>(entries.size());
    for (int t = 1; t <= s.NTIP; ++t) {
      const Entry& e = entries[static_cast<std::size_t>(t - 1)];
      s.JTIP(t) = e.cell;
      s.YTIP(t) = e.y;
      s.DTIP(t) = e.depth;
    }
    // Structure codes.
    s.ISTRUCT.fill(1, n + 1, 0);
    for (const Groin& g : groins) {
      if (g.boundary != 1) s.ISTRUCT(g.boundary - 1) = 2;
      s.ISTRUCT(g.boundary) = 1;
      if (g.boundary != n + 1) s.ISTRUCT(g.boundary + 1) = 2;
    }
    build_interval_list(s);
    // Breakwater lines, states and segment records; connections to groins.
    for (int b = 1; b <= s.NDB; ++b) {
      const Breakwater& bw = breakwaters[static_cast<std::size_t>(b - 1)];
      BreakwaterSegment& seg = s.bw_segment(b);
      seg.first_cell = bw.c1;
      seg.last_cell = bw.c2 - 1;
      seg.groin_connection = 0;
      for (int c = bw.c1; c <= bw.c2 - 1; ++c) {
        s.YBW(c) = bw.y1;
        s.YBW0(c) = bw.y1;
        s.BWFLAG(c) = 1;
      }
      for (const Groin& g : groins) {
        if (g.boundary == bw.c1 && g.y == bw.y1) seg.groin_connection = 1;
        if (g.boundary == bw.c2 && g.y == bw.y2) seg.groin_connection = 2;
      }
    }
    for (int g = 1; g <= s.NGROIN; ++g) {
      s.GCONN(g) = 0;
      for (int b = 1; b <= s.NDB; ++b) {
        if (s.IG(g) == s.bw_segment(b).first_cell) s.GCONN(g) = s.GCONN(g) == 2 ? 3 : 1;
        if (s.IG(g) == s.bw_segment(b).last_cell + 1) s.GCONN(g) = 2;
      }
    }
    setup_diffraction(s);
  }

  // One offshore wave at every boundary (straight offshore contours parallel
  // to the x-axis), carried to breaking; the shoreline orientation of the step.
  void waves(float height, float period, float angle_deg, float depth) {
    const int nb = s.N + 1;
    for (int i = 1; i <= nb; ++i) {
      s.HRF(i) = height;
      s.TRF(i) = period;
      s.DRF(i) = depth;
      s.ZRF(i) = angle_deg;
      s.ZOFF(i) = angle_deg * s.PI / 180.0f;
      s.CONTANG(i) = 0.0f;
    }
    s.HZ = height;
    s.T = period;
    s.ZZ = s.ZZA = angle_deg;
    prepare_reference_waves(s);
    step_gate(s);
    compute_breaking_waves(s);
    for (int c = 1; c <= s.N; ++c) s.DLTZ(c) = 6.0f;
    compute_slope_and_orientation(s);
  }
};

}  // namespace lotrema::testing
