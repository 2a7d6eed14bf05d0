// The Pascal scripter: a loop of 1,000,000 iterations with arithmetic, text
// building and a call of a script function (bench/pascal_loop.py is the same
// loop in python3).
#include "script/PascalScripter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

const char *const kLoop = R"(
function Sq(x: Integer): Integer;
begin
  Result := x * x mod 7;
end;

var i, t: Integer; s: string;
begin
  t := 0;
  s := '';
  for i := 1 to 1000000 do
  begin
    t := t + Sq(i) * 3 - i div 2;
    s := s + IntToStr(i mod 10);
    if Length(s) >= 1000 then
      s := '';
  end;
end.
)";

void BM_ScriptLoop(benchmark::State &state)
{
    pascal::TPascalScripter s;
    s.SetStatementBudget(0);
    s.SetSource(QString::fromUtf8(kLoop));
    if (!s.Compile()) {
        state.SkipWithError(qPrintable(s.CompileError().Text()));
        return;
    }
    for (auto _ : state) {
        if (!s.Execute()) {
            state.SkipWithError(qPrintable(s.LastError().Text()));
            return;
        }
    }
    state.counters["t"] = double(s.Variable(QStringLiteral("t")).toInt());
}
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
