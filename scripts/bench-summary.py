#!/usr/bin/env python3
"""The summary of a scripts/bench.sh run: per program and engine, each
benchmark's time and, for a pair, the ratio program / bare side.

    python3 scripts/bench-summary.py RESULTS_DIR [bench_name ...]

A Google Benchmark program's pairs are found by name: a benchmark whose name
(before its first "/") holds "Bare", "Plain" or "Floor" is the bare side of
the benchmark named by what comes before that word, with the same arguments
(PressProductNewLineBare is the bare side of PressProductNewLine/20 and /2000,
ZReportBareWrites/50000 of ZReport/50000). Counters with "ratio" in their
name are shown as they are. A pair program with its own main (program and
bare side interleaved in one process) prints its own summary: its output is
shown. A twin command (the same work elsewhere, such as python3) is shown
after its program, with the ratio when both give one time in ms.
"""
import json
import os
import re
import statistics
import sys

MARKERS = ("Bare", "Plain", "Floor")
UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def split_name(name):
    base, _, rest = name.partition("/")
    args = [a for a in rest.split("/") if a and not re.match(r"(iterations|repeats|min_time|real_time|threads)", a)]
    return base, tuple(args)


def runs_of(data):
    """name -> (real ns, cpu ns, counters), medians where there are repetitions; and
    a line for each run that failed (SkipWithError), so that none vanishes."""
    medians, plain, errors = {}, {}, []
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            errors.append(f"  ERROR {b.get('run_name', b.get('name'))}: {b.get('error_message', '')}")
            continue
        name = b.get("run_name", b["name"])
        scale = UNIT_NS.get(b.get("time_unit", "ns"), 1.0)
        entry = (b["real_time"] * scale, b["cpu_time"] * scale,
                 {k: v for k, v in b.items()
                  if k != "iterations" and "ratio" in k.lower() and isinstance(v, (int, float))})
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = entry
        else:
            plain.setdefault(name, []).append(entry)
    out = {}
    for name, entries in plain.items():
        if name in medians:
            out[name] = medians[name]
        else:
            out[name] = (statistics.median(e[0] for e in entries), statistics.median(e[1] for e in entries),
                         entries[-1][2])
    return out, errors


def fmt(ns):
    if ns >= 1e9:
        return f"{ns / 1e9:.2f} s"
    if ns >= 1e6:
        return f"{ns / 1e6:.1f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.0f} us"
    return f"{ns:.0f} ns"


def gbench_summary(path):
    with open(path, encoding="utf-8") as f:
        runs, errors = runs_of(json.load(f))
    lines = list(errors)
    for name, (real, cpu, counters) in runs.items():
        extra = "".join(f"  {k} {v:.2f}" for k, v in counters.items())
        lines.append(f"  {name:<52} {fmt(real):>10}  (cpu {fmt(cpu)}){extra}")
    for bare, (bare_real, _, _) in runs.items():
        base, args = split_name(bare)
        marker = next((m for m in MARKERS if m in base), None)
        if not marker:
            continue
        prefix = base[:base.index(marker)]
        for prog, (real, _, _) in runs.items():
            pbase, pargs = split_name(prog)
            if pbase != prefix or (args and pargs != args):
                continue
            ratio = real / bare_real if bare_real > 0 else float("nan")
            lines.append(f"  pair {prog} / {bare}: {fmt(real)} / {fmt(bare_real)} = {ratio:.2f}x")
    return lines, runs


def main():
    out = sys.argv[1]
    names = sys.argv[2:] or sorted({f.split(".")[0] for f in os.listdir(out)})
    files = sorted(os.listdir(out))
    for name in names:
        tags = [f[len(name) + 1:-len(".txt")] for f in files if f.startswith(name + ".") and f.endswith(".txt")
                and not f.endswith(".twin.txt")]
        for tag in tags:
            print(f"{name} ({tag})" if tag != "none" else name)
            failed = os.path.join(out, f"{name}.{tag}.failed")
            if os.path.exists(failed):
                print("  FAILED:", open(failed, encoding="utf-8").read().strip())
            js = os.path.join(out, f"{name}.{tag}.json")
            runs = {}
            lines = None
            if os.path.exists(js) and os.path.getsize(js) > 0:
                try:
                    lines, runs = gbench_summary(js)
                except ValueError:
                    # Cut short (the program crashed): its own output says what it got.
                    print("  ERROR: the results file is incomplete; the program's output follows")
                    runs = {}
            if lines is not None:
                print("\n".join(lines))
            else:
                with open(os.path.join(out, f"{name}.{tag}.txt"), encoding="utf-8", errors="replace") as f:
                    for line in f:
                        if line.strip():
                            print("  " + line.rstrip())
            twin = os.path.join(out, f"{name}.twin.txt")
            if os.path.exists(twin):
                text = open(twin, encoding="utf-8", errors="replace").read().strip()
                print("  twin: " + text.replace("\n", "\n        "))
                m = re.search(r"([0-9][0-9,.]*)\s*ms", text)
                if m and len(runs) == 1:
                    twin_ms = float(m.group(1).replace(",", ""))
                    real = next(iter(runs.values()))[0] / 1e6
                    if twin_ms > 0:
                        print(f"  pair {name} / twin: {real:.1f} ms / {twin_ms:.1f} ms = {real / twin_ms:.2f}x")


if __name__ == "__main__":
    main()
