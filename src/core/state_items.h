// The items of a state file, in the one list that the writer and the reader
// share: first the grid and the structures, which a continued run must have
// the same (compared, never restored), then every quantity that the time loop
// carries from one step to the next (restored). Anything that changes the
// results of the steps after it when lost belongs in the second group: the
// shoreline and the offshore contour, the last transport rates (the first
// record of a continued run shows them), the cross-shore, sea-level and trend
// components, the inlet reservoirs, the states of the detached breakwaters and
// of the groins buried with them, the transmission coefficients in force, the
// diffraction coefficients kept per tip, the memory of the cross-shore decay
// factor, the sums of the mean annual transports and wave statistics, and the
// calendar with the clock of the chain of runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/state.h"

namespace lotrema {

struct StateItem {
  enum class Kind : char { Int = 'i', Long = 'l', Bool = 'b', Float = 'f', Double = 'd' };
  const char* name;
  bool check;  // grid or structure: compared with the run's own, never restored
  Kind kind;
  void* data;
  int count;
  bool table = false;  // a table (named with the index of a value), not a single value
};

namespace state_items_detail {

inline StateItem::Kind kind_of(int*) {
  return StateItem::Kind::Int;
}
inline StateItem::Kind kind_of(std::int64_t*) {
  return StateItem::Kind::Long;
}
inline StateItem::Kind kind_of(bool*) {
  return StateItem::Kind::Bool;
}
inline StateItem::Kind kind_of(float*) {
  return StateItem::Kind::Float;
}
inline StateItem::Kind kind_of(double*) {
  return StateItem::Kind::Double;
}

template <class F>
struct Lister {
  F& f;
  bool check;
  template <class T>
  void one(const char* name, T& v) {
    f(StateItem{name, check, kind_of(&v), &v, 1});
  }
  template <class T, int C>
  void table(const char* name, OneBased<T, C>& a, int count) {
    count = std::clamp(count, 0, C);
    f(StateItem{name, check, kind_of(a.data()), a.data(), count, true});
  }
};

}  // namespace state_items_detail

// Calls f(StateItem) for every item, in the order of the file. Counts come
// from the run's own tables, so that a state file of another grid or other
// structures is told apart by its counts as well as by its values.
template <class F>
void for_each_state_item(SimulationData& s, F&& f) {
  state_items_detail::Lister<F> l{f, true};
  const int n = s.N;
  const int nb = s.N + 1;
  const int groins = s.NGROIN;
  const int breakwaters = s.NDB;
  const int inlets = s.NINL;

  // ---- Grid and structures (checked) ----
  l.one("N", s.N);
  l.one("UNITS", s.unit_system);
  l.one("DT", s.DT);
  l.table("DX", s.DX, n);
  l.table("YREG", s.YREG, n);
  l.one("NGROIN", s.NGROIN);
  l.table("IG", s.IG, groins);
  l.table("YG", s.YG, groins);
  l.table("PG", s.PG, groins);
  l.one("NDB", s.NDB);
  l.table("DBI1", s.DBI1, breakwaters);
  l.table("DBI2", s.DBI2, breakwaters);
  l.table("DBY1", s.DBY1, breakwaters);
  l.table("DBY2", s.DBY2, breakwaters);
  l.one("NSW", s.NSW);
  l.table("ISWBEG", s.ISWBEG, s.NSW);
  l.table("ISWEND", s.ISWEND, s.NSW);
  l.table("SWY1", s.SWY1, s.NSW);
  l.table("SWY2", s.SWY2, s.NSW);
  l.one("NINL", s.NINL);
  l.table("IINLS", s.IINLS, inlets);
  l.table("IINLE", s.IINLE, inlets);
  l.one("NTIP", s.NTIP);
  l.one("NKTL", s.NKTL);

  // ---- The state the time loop carries (restored) ----
  l.check = false;
  l.one("DATE", s.CURDATE);
  l.one("TIME_OF_DAY", s.cal.time_of_day);
  l.one("DAY_UNITS", s.cal.day_units);
  l.one("DAY_LATCH", s.cal.day_latch);
  l.one("YEAR_LATCH", s.cal.year_latch);
  l.one("ROLLOVERS", s.cal.rollovers);
  l.one("CHAIN_START", s.chain_start);
  l.one("STEPS", s.steps_before);
  l.table("Y", s.Y, n);
  l.table("YOLD", s.YOLD, n);
  l.table("YINIT", s.YINIT, n);
  l.table("YMAX", s.YMAX, n);
  l.table("YMIN", s.YMIN, n);
  l.table("YREG0", s.YREG0, n);
  l.table("Q", s.Q, nb);
  l.table("QLEFT", s.QLEFT, nb);
  l.table("QRIGHT", s.QRIGHT, nb);
  l.table("QGROSS", s.QGROSS, nb);
  l.table("SHORANG", s.SHORANG, nb);
  l.table("VNET", s.VNET, nb);
  l.table("VLEFT", s.VLEFT, nb);
  l.table("VRIGHT", s.VRIGHT, nb);
  l.table("VGROSS", s.VGROSS, nb);
  l.table("STAT_HEIGHT", s.stat_height, nb);
  l.table("STAT_ANGLE", s.stat_angle, nb);
  l.table("STAT_TRANSPORT", s.stat_transport, nb);
  l.one("STAT_COUNT", s.stat_count);
  l.one("LONG_STEP", s.long_step_flag);
  l.table("LONG_STEP_CHANGE", s.long_step_change, n);
  l.one("UNSTABLE_REPORTED", s.unstable_reported);
  // Cross-shore, sea-level and trend components.
  l.table("XSS", s.XSS, n);
  l.table("XSS0", s.XSS0, n);
  l.table("XSLR", s.XSLR, n);
  l.table("XTRD", s.XTRD, n);
  l.table("XS_MEMO_ENERGY", s.xs_memo_energy, n);
  l.table("XS_MEMO_SIDE", s.xs_memo_side, n);
  l.table("XS_MEMO_FACTOR", s.xs_memo_factor, n);
  // The memory of the fall-velocity response and its normalisation over the
  // record (empty tables when it is off).
  const int sf = s.CROSSSHORE == 2 ? n : 0;
  l.table("SF_SIGMA", s.SF_SIGMA, sf);
  l.table("SF_RATIO", s.SF_RATIO, sf);
  l.table("SF_EQ", s.SF_EQ, sf);
  l.table("SF_OMEGA", s.SF_OMEGA, sf);
  l.table("SF_MOVE", s.SF_MOVE, sf);
  l.one("SL_LAST", s.sl_last);
  l.one("SL_SEGMENT", s.sl_segment);
  // Structures that change during the run: groins buried and uncovered with
  // the detached breakwaters, the breakwater lines and states, the
  // transmission coefficients.
  l.table("ISTRUCT", s.ISTRUCT, nb);
  l.table("GCONN", s.GCONN, groins);
  l.table("BWFLAG", s.BWFLAG, nb);
  l.table("YBW", s.YBW, nb);
  l.table("YBWX", s.YBWX, nb);
  l.table("TIPSKIP", s.TIPSKIP, s.NTIP);
  l.table("KTL", s.KTL, s.NKTL);
  l.table("KTDB", s.KTDB, breakwaters);
  l.table("KTSUM", s.KTSUM, breakwaters);
  l.table("KTMAX", s.KTMAX, breakwaters);
  l.table("KTMIN", s.KTMIN, breakwaters);
  l.one("NKTEVAL", s.NKTEVAL);
  // Inlet reservoirs and the rates of their last step.
  l.table("VVSE", s.VVSE, inlets);
  l.table("VVSF", s.VVSF, inlets);
  l.table("VVSBL", s.VVSBL, inlets);
  l.table("VVSBR", s.VVSBR, inlets);
  l.table("VVSAL", s.VVSAL, inlets);
  l.table("VVSAR", s.VVSAR, inlets);
  l.table("L_QIE", s.L_Qie, inlets);
  l.table("L_QEB", s.L_Qeb, inlets);
  l.table("L_QBA", s.L_Qba, inlets);
  l.table("L_QOUT", s.L_Qout, inlets);
  l.table("R_QIE", s.R_Qie, inlets);
  l.table("R_QEB", s.R_Qeb, inlets);
  l.table("R_QBA", s.R_Qba, inlets);
  l.table("R_QOUT", s.R_Qout, inlets);
  l.table("QCE", s.Qce, inlets);
  l.table("QFE", s.Qfe, inlets);
  // Diffraction coefficients kept per tip and boundary (a tip's lit side
  // takes the coefficient its shadow side formed last).
  std::vector<float>& kept = s.diffraction.kept;
  f(StateItem{"KEPT", false, StateItem::Kind::Float, kept.data(), static_cast<int>(kept.size()),
              true});
}

}  // namespace lotrema
