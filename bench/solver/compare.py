#!/usr/bin/env python3
"""Ratio of script to hand-written Iterate per case and precision.

Usage:
  bench_solver --benchmark_format=json [--benchmark_repetitions=N] > out.json
  python3 compare.py out.json
With repetitions the medians are compared, otherwise the single results.
"""
import json
import sys

times = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("error_occurred"):
        continue
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    kind, case, digits = b["run_name"].split("/")[:3]
    key = (int(digits), case)
    # A median, when there is one, replaces the single runs.
    if b.get("run_type") == "aggregate" or kind not in times.get(key, {}):
        times.setdefault(key, {})[kind] = b["real_time"]

print(f"{'digits':>6}  {'case':<24} {'script ms':>10} {'hand ms':>10} {'ratio':>6}")
for (digits, case), t in sorted(times.items()):
    if "Script" in t and "HandWritten" in t:
        print(f"{digits:>6}  {case:<24} {t['Script']:>10.3f} {t['HandWritten']:>10.3f} "
              f"{t['Script'] / t['HandWritten']:>6.2f}")
