#include <benchmark/benchmark.h>

#include <string>

#include "platform/testing/temp_dir.h"
#include "platform/win/winapi.h"

namespace {

// A settings folder of some hundred files, the current folder beside it, as
// the program runs from its "bin" folder.
class Tree {
 public:
  Tree() {
    CreateDirectoryA("cfg", nullptr);
    CreateDirectoryA("bin", nullptr);
    for (int i = 0; i < 200; ++i) Touch("cfg\\file" + std::to_string(i) + ".dat");
    Touch("cfg\\setting.ini");
    SetCurrentDirectoryA("bin");
  }

 private:
  static void Touch(const std::string& name) {
    CloseHandle(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  platform::ScopedTempDir temp_;
};

void BM_HostPath(benchmark::State& state, const char* programPath) {
  Tree tree;
  for (auto _ : state) benchmark::DoNotOptimize(platform::HostPath(programPath));
}
BENCHMARK_CAPTURE(BM_HostPath, exact_case, "..\\cfg\\setting.ini");
BENCHMARK_CAPTURE(BM_HostPath, other_case, "..\\CFG\\SETTING.INI");
BENCHMARK_CAPTURE(BM_HostPath, new_file, "..\\cfg\\NEW.INI");

}  // namespace
