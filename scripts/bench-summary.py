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

Every program's figures end with its targets (the table TARGETS): the
measured figure, the target and whether it is met, so a run says at once
which goals hold on this machine and load.
"""
import json
import os
import re
import statistics
import sys

MARKERS = ("Bare", "Plain", "Floor")

# THE table of targets: program, what is measured, where the figure comes
# from, and the largest figure that meets the target.
#   ("counter", regex on the benchmark's name, counter): a Google Benchmark counter
#   ("text", regex on the program's output with one group): a figure it prints
#   ("rows", regex with two groups, name and figure): one figure per row
TARGETS = [
    ("bench_order", "product press, new line", ("counter", r"^BM_PressPair/onto_line:0$", "ratio"), 1.2, "x"),
    ("bench_order", "product press, onto an unsent line", ("counter", r"^BM_PressPair/onto_line:1$", "ratio"), 1.2, "x"),
    ("bench_dataset", "data-set insert, no audit", ("counter", r"^PostInsertPair/audit_off", "ratio"), 1.3, "x"),
    ("bench_dataset", "data-set insert with audit", ("counter", r"^PostInsertPair/audit_on", "ratio"), 1.3, "x"),
    ("bench_dataset", "data-set update, no audit", ("counter", r"^PostUpdatePair/audit_off", "ratio"), 1.3, "x"),
    ("bench_dataset", "data-set update with audit", ("counter", r"^PostUpdatePair/audit_on", "ratio"), 1.3, "x"),
    ("bench_gridlist", "product list of 100,000 opens",
     ("counter", r"^BM_Pair_OpenProductList_vs_PlainQTableView(/|$)", "ratio"), 2.0, "x"),
    ("bench_zreport", "Z report of 50,000 bills", ("counter", r"^BM_ZReportPair/50000", "ratio"), 1.3, "x"),
    ("bench_tablemap", "table map of 3,000 tables, data work (wall)",
     ("counter", r"^BM_TableMapDataPair", "program_ms"), 5.0, " ms"),
    ("bench_tillsload", "fifty tills pressing, the same products, press p99",
     ("text", r"^fifty tills, the same ten products:.* p99 +([0-9.]+) ms"), 20.0, " ms"),
    ("bench_tillsload", "fifty tills pressing, products of their own, press p99",
     ("text", r"^fifty tills, products of their own:.* p99 +([0-9.]+) ms"), 20.0, " ms"),
    ("bench_startup", "start to the sign-in window", ("text", r"ratio program / floor: time ([0-9.]+)x"), 1.5, "x"),
    ("bench_reportpdf", "report of 10,000 rows to PDF, time", ("text", r"ratio\s+time ([0-9.]+)x"), 1.3, "x"),
    ("bench_reportpdf", "report of 10,000 rows to PDF, file size", ("text", r"ratio\s+time [0-9.]+x, size ([0-9.]+)x"),
     1.3, "x"),
    ("bench_script_python", "script against python3",
     ("rows", r"^(\S[^\n]*?)\s+[0-9.]+\s+[0-9.]+\s+([0-9.]+)x?\s*$"), 1.0, "x"),
]


TARGET_COUNTERS = {t[2][2] for t in TARGETS if t[2][0] == "counter"}


def target_lines(name, tag, runs, text):
    """The targets of one program's run: measured figure, target, met or not."""
    lines = []
    for program, what, (kind, pattern, *rest), limit, unit in TARGETS:
        if program != name:
            continue
        found = []
        if kind == "counter":
            for bench, (_, _, counters) in runs.items():
                if re.search(pattern, bench) and rest[0] in counters:
                    found.append((what, counters[rest[0]]))
        elif kind == "text":
            m = re.search(pattern, text, re.M)
            if m:
                found.append((what, float(m.group(1))))
        else:
            for m in re.finditer(pattern, text, re.M):
                found.append((f"{what}: {m.group(1).strip()}", float(m.group(2))))
        if not found:
            lines.append(f"  target {what}: no figure in this run")
        for label, value in found:
            verdict = "met" if value <= limit else "NOT MET"
            on = f" ({tag})" if tag != "none" else ""
            lines.append(f"  target {label}{on}: {value:.2f}{unit}, target {limit:g}{unit}: {verdict}")
    return lines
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
                  if k != "iterations" and ("ratio" in k.lower() or k in TARGET_COUNTERS)
                  and isinstance(v, (int, float))})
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
            with open(os.path.join(out, f"{name}.{tag}.txt"), encoding="utf-8", errors="replace") as f:
                text = f.read()
            print("\n".join(target_lines(name, tag, runs, text)))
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
