#!/usr/bin/env python3
"""Iterate and matInv against their floor (bench_solver_floor), per system and precision.

Usage:
  bench_solver_floor --benchmark_format=json --benchmark_repetitions=5 > out.json
  python3 compare_floor.py out.json [more.json ...]
With repetitions the medians are compared, otherwise the single results. Several files (say
before and after a change) are printed one after the other.

Columns: Iterate through the script and by hand against the floor, matInv against the floor's,
and matInv's share of the scripted Iterate (steps times one inversion of the start point's
Jacobian, over the whole).
"""
import json
import sys


def load(path):
    times, steps = {}, {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("error_occurred"):
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        group, kind, system, digits = b["run_name"].split("/")[:4]
        key = (int(digits), system)
        entry = times.setdefault(key, {})
        # A median, when there is one, replaces the single runs.
        if b.get("run_type") == "aggregate" or (group, kind) not in entry:
            entry[(group, kind)] = b["real_time"]
        if "steps" in b:
            steps[key] = b["steps"]
    return times, steps


def ratio(t, a, b):
    return f"{t[a] / t[b]:6.2f}" if a in t and b in t else f"{'-':>6}"


for path in sys.argv[1:]:
    times, steps = load(path)
    w = max([9] + [len(system) for _, system in times])  # the width of the system column
    print(path)
    print(f"{'digits':>6} {'system':<{w}} {'script ms':>10} {'floor ms':>9} {'script/':>7} {'hand/':>6} "
          f"{'matInv ms':>9} {'floor ms':>8} {'ours/':>6} {'share':>6}")
    print(f"{'':>6} {'':<{w}} {'':>10} {'':>9} {'floor':>7} {'floor':>6} {'':>9} {'':>8} {'floor':>6} {'':>6}")
    for (digits, system), t in sorted(times.items()):
        script = t.get(("Iterate", "Script"))
        floor = t.get(("Iterate", "Floor"))
        ours = t.get(("MatInv", "Ours"))
        share = (f"{steps[(digits, system)] * ours / script:6.0%}"
                 if script and ours and (digits, system) in steps else f"{'-':>6}")
        fmt = lambda v, w: f"{v:{w}.2f}" if v is not None else f"{'-':>{w}}"
        print(f"{digits:>6} {system:<{w}} {fmt(script, 10)} {fmt(floor, 9)} "
              f"{ratio(t, ('Iterate', 'Script'), ('Iterate', 'Floor')):>7} "
              f"{ratio(t, ('Iterate', 'Hand'), ('Iterate', 'Floor')):>6} "
              f"{fmt(ours, 9)} {fmt(t.get(('MatInv', 'Floor')), 8)} "
              f"{ratio(t, ('MatInv', 'Ours'), ('MatInv', 'Floor')):>6} {share}")
    print()
