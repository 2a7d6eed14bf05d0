// The script language against python3 on the same four programs: a loop of
// 10,000,000 steps, recursive fib(25), a text built of 100,000 pieces and a
// hand-written quicksort of 100,000 integers. The runs are interleaved
// (script, python3, script, python3 ...) so that a busy machine weighs on
// both alike; each side times only the run of its program (python3 reports
// its own time, its start-up is left out). Prints the median of each side
// and the ratio script / python3.
//
//     build/bench/bench_script_python [rounds]      (default 5)
//
// For a profiler, the script side of one program alone, run after run:
//
//     perf record -g build/bench/bench_script_python --script fib [runs]
//     (loop, fib, text, quicksort; default 20 runs)
#include "script/PascalScripter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Times a Pascal script against python3 on the same programs, or runs one script alone for a
// profiler. Each Program pairs a lookup key and a display name with a script source and a python
// source that defines run(). For python, kPythonTimer is appended to that source, so python3 times
// only run() and reports the milliseconds itself. main compiles each script once, then in every
// round runs the script under a QElapsedTimer and starts python3. It prints the median of each
// side, and compares the last text the script printed with python's first output line.
struct Program {
    const char *key;
    const char *name;
    const char *script;
    const char *python;
};

// Both sides compute the same check value (printed, so a wrong program shows).
const Program kPrograms[] = {
    {"loop", "loop of 10,000,000 steps",
     R"(var i, t: Integer;
begin
  t := 0;
  for i := 1 to 10000000 do
    t := t + i mod 7;
  print(t);
end.)",
     R"(def run():
    t = 0
    for i in range(1, 10000001):
        t = t + i % 7
    return t
)"},
    {"fib", "recursive fib(25)",
     R"(function Fib(n: Integer): Integer;
begin
  if n < 2 then
    Result := n
  else
    Result := Fib(n - 1) + Fib(n - 2);
end;
begin
  print(Fib(25));
end.)",
     R"(def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)

def run():
    return fib(25)
)"},
    {"text", "text of 100,000 pieces",
     R"(var i: Integer; s: string;
begin
  s := '';
  for i := 1 to 100000 do
    s := s + IntToStr(i mod 10) + ',';
  print(Length(s));
end.)",
     R"(def run():
    s = ''
    for i in range(1, 100001):
        s += str(i % 10) + ','   # python3 grows s in place only for "s += x" / "s = s + x"
    return len(s)
)"},
    {"quicksort", "quicksort of 100,000 integers",
     R"(var a: array of Integer; i, n, seed, check: Integer;

procedure QSort(lo, hi: Integer);
var i, j, p, t: Integer;
begin
  while lo < hi do
  begin
    p := a[(lo + hi) div 2];
    i := lo;
    j := hi;
    while i <= j do
    begin
      while a[i] < p do i := i + 1;
      while a[j] > p do j := j - 1;
      if i <= j then
      begin
        t := a[i]; a[i] := a[j]; a[j] := t;
        i := i + 1;
        j := j - 1;
      end;
    end;
    if j - lo < hi - i then
    begin
      QSort(lo, j);
      lo := i;
    end
    else
    begin
      QSort(i, hi);
      hi := j;
    end;
  end;
end;

begin
  n := 100000;
  SetLength(a, n);
  seed := 12345;
  for i := 0 to n - 1 do
  begin
    seed := (seed * 1103515245 + 12345) mod 2147483648;
    a[i] := seed mod 1000000;
  end;
  QSort(0, n - 1);
  check := 0;
  for i := 1 to n - 1 do
    if a[i - 1] > a[i] then
      check := check + 1;
  print(check, a[0], a[n - 1]);
end.)",
     R"(import sys
sys.setrecursionlimit(10000)

def qsort(a, lo, hi):
    while lo < hi:
        p = a[(lo + hi) // 2]
        i = lo
        j = hi
        while i <= j:
            while a[i] < p:
                i = i + 1
            while a[j] > p:
                j = j - 1
            if i <= j:
                t = a[i]; a[i] = a[j]; a[j] = t
                i = i + 1
                j = j - 1
        if j - lo < hi - i:
            qsort(a, lo, j)
            lo = i
        else:
            qsort(a, i, hi)
            hi = j

def run():
    n = 100000
    a = [0] * n
    seed = 12345
    for i in range(n):
        seed = (seed * 1103515245 + 12345) % 2147483648
        a[i] = seed % 1000000
    qsort(a, 0, n - 1)
    check = 0
    for i in range(1, n):
        if a[i - 1] > a[i]:
            check = check + 1
    return f"{check} {a[0]} {a[n - 1]}"
)"},
};

const char *const kPythonTimer = R"(
import time
start = time.perf_counter()
result = run()
took = time.perf_counter() - start
print(result)
print(f"{took * 1000:.3f}")
)";

// Takes a copy, so sorting leaves the caller's vector in its order. An even count averages the two
// middle values: {3, 1, 4, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5. main always passes
// at least one value, since rounds is at least 1.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The script side of one program, `runs` times (for a profiler).
int RunScriptOnly(const char *key, int runs)
{
    // The first program whose key matches is compiled, run and returned from; a key matching none
    // falls through to exit code 2.
    for (const Program &p : kPrograms) {
        if (std::strcmp(p.key, key) != 0)
            continue;
        pascal::TPascalScripter s;
        s.SetStatementBudget(0);
        // Unlike main's hook, which keeps only the last text, this one writes every printed text
        // to stdout.
        s.SetPrintHook([](const QString &text) { std::printf("%s\n", qPrintable(text)); });
        s.SetSource(QString::fromUtf8(p.script));
        if (!s.Compile()) {
            std::fprintf(stderr, "%s: %s\n", p.name, qPrintable(s.CompileError().Text()));
            return 1;
        }
        // The timer starts after Compile, so only the Execute calls are timed; the figure printed
        // is their total divided by runs.
        QElapsedTimer t;
        t.start();
        for (int r = 0; r < runs; ++r) {
            if (!s.Execute()) {
                std::fprintf(stderr, "%s: %s\n", p.name, qPrintable(s.LastError().Text()));
                return 1;
            }
        }
        std::printf("%s: %d runs, %.2f ms a run\n", p.name, runs, double(t.nsecsElapsed()) / 1e6 / runs);
        return 0;
    }
    std::fprintf(stderr, "no program '%s' (loop, fib, text, quicksort)\n", key);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // This mode needs a key in argv[2]; runs falls back to 20 when argv[3] is missing or not a
    // positive number.
    if (argc > 2 && std::strcmp(argv[1], "--script") == 0)
        return RunScriptOnly(argv[2], argc > 3 && atoi(argv[3]) > 0 ? atoi(argv[3]) : 20);
    // scripts/bench.sh passes Google Benchmark's options: anything but a number keeps 5.
    const int rounds = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 5;
    {
        // Heads the table with the interpreter's version line, as python3 prints it.
        QProcess version;
        version.start(QStringLiteral("python3"), {QStringLiteral("--version")});
        version.waitForFinished();
        std::printf("%s, %d rounds, medians\n", version.readAllStandardOutput().trimmed().constData(), rounds);
    }
    std::printf("%-32s %12s %12s %8s\n", "program", "script ms", "python3 ms", "ratio");
    for (const Program &p : kPrograms) {
        std::vector<double> script, python;
        QString scriptOut, pythonOut;
        // A new scripter for each program, compiled once before the rounds, so compiling is never
        // inside a timed round.
        pascal::TPascalScripter s;
        s.SetStatementBudget(0);
        // Each call overwrites scriptOut, so only the last printed text is kept; that text is
        // compared with python's first line.
        s.SetPrintHook([&scriptOut](const QString &text) { scriptOut = text; });
        s.SetSource(QString::fromUtf8(p.script));
        if (!s.Compile()) {
            std::fprintf(stderr, "%s: %s\n", p.name, qPrintable(s.CompileError().Text()));
            return 1;
        }
        // Within a round the script always runs before python3.
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            if (!s.Execute()) {
                std::fprintf(stderr, "%s: %s\n", p.name, qPrintable(s.LastError().Text()));
                return 1;
            }
            script.push_back(double(t.nsecsElapsed()) / 1e6);

            QProcess py;
            // The program and the timer go as one -c argument. The wait is up to 600000 ms; a
            // timeout or a nonzero exit stops the whole run with code 1.
            py.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"), QString::fromUtf8(p.python) + QString::fromUtf8(kPythonTimer)});
            if (!py.waitForFinished(600000) || py.exitCode() != 0) {
                std::fprintf(stderr, "%s: python3 failed: %s\n", p.name, py.readAllStandardError().constData());
                return 1;
            }
            // value() returns an empty string for a missing line, so a missing time line reads as
            // 0 ms.
            const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
            pythonOut = lines.value(0).trimmed();
            python.push_back(lines.value(1).toDouble());
        }
        // A mismatch only warns on stderr; the medians are still printed.
        if (scriptOut != pythonOut)
            std::fprintf(stderr, "%s: the results differ: script %s, python3 %s\n", p.name, qPrintable(scriptOut),
                         qPrintable(pythonOut));
        const double ms = Median(script), pms = Median(python);
        // The check on pms avoids dividing by zero: a zero python median prints the ratio as 0.00.
        // For example, 120 ms against 40 ms prints 3.00.
        std::printf("%-32s %12.1f %12.1f %8.2f\n", p.name, ms, pms, pms > 0 ? ms / pms : 0.0);
    }
    return 0;
}
