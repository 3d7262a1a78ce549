// The benchmarks' main. Every benchmark runs unattended to its end, so no
// message box may wait for a person: one that shows ends the run at once with
// its caption and text, as a failure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/shell/dialogs.h"
#include "platform/win/text/text.h"

int main(int argc, char** argv) {
  platform::SetMessageBoxResponder([](const char* text, const char* caption, UINT) -> int {
    std::fprintf(stderr, "unexpected message box: [%s] %s\n", platform::GbkToUtf8(caption ? caption : "").c_str(),
                 platform::GbkToUtf8(text ? text : "").c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
