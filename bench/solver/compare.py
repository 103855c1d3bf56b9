#!/usr/bin/env python3
"""Ratio of script to hand-written Iterate per case and precision.

Usage: bench_solver --benchmark_format=json > out.json; python3 compare.py out.json
"""
import json
import sys

results = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "aggregate" or b.get("error_occurred"):
        continue
    kind, case, digits = b["name"].split("/")[:3]
    results.setdefault((int(digits), case), {})[kind] = b["real_time"]

print(f"{'digits':>6}  {'case':<24} {'script ms':>10} {'hand ms':>10} {'ratio':>6}")
for (digits, case), r in sorted(results.items()):
    if "Script" in r and "HandWritten" in r:
        print(f"{digits:>6}  {case:<24} {r['Script']:>10.3f} {r['HandWritten']:>10.3f} "
              f"{r['Script'] / r['HandWritten']:>6.2f}")
