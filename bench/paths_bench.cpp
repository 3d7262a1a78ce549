#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/testing/process/temp_dir.h"
#include "platform/win/winapi.h"

namespace {

// A settings folder of some hundred files, the current folder beside it, as
// the program runs from its "bin" folder.
class Tree {
 public:
  Tree() {
    (void)CreateDirectoryA("cfg", nullptr);  // may exist already; the writes into it check
    (void)CreateDirectoryA("bin", nullptr);  // may exist already; the writes into it check
    for (int i = 0; i < 200; ++i) Touch("cfg\\file" + std::to_string(i) + ".dat");
    if (!WritePrivateProfileStringA("Parameter", "MaxDataRecords", "5000", "cfg\\setting.ini")) std::abort();
    SetCurrentDirectoryA("bin");
    // A folder or file changed within the last moments is looked at again in
    // full on every use; the program's folders and settings were written long
    // before, so the measurements start once the tree is old enough.
    SettleAfter("../cfg");
    SettleAfter("../cfg/setting.ini");
  }

 private:
  static void Touch(const std::string& name) {
    CloseHandle(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  static void SettleAfter(const char* hostPath) {
    namespace fs = std::filesystem;
    std::error_code error;
    const auto changed = fs::last_write_time(hostPath, error);
    if (error) return;
    const auto since = changed.time_since_epoch();
    const bool wholeSeconds = since == std::chrono::duration_cast<std::chrono::seconds>(since);
    const auto settled = changed + (wholeSeconds ? std::chrono::milliseconds(2200) : std::chrono::milliseconds(100));
    while (fs::file_time_type::clock::now() < settled) std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

// One settings read through the profile functions, which must see another
// program's change at once: the status of one file is the floor
// (BM_SettingsReadStatFloor). Medians of 10 repetitions, optimised build, on a
// loaded 8-core VM (floor 2.9-4.4 us): when every read of a missing file read
// its folder of 200 files again, 24-29x the floor, and the installed file
// named in another case 2.5-3.3x; with the look-ups remembered while the
// folder is unchanged, 1.1-1.7x and 2.2x (the folder's status and the file's).
void BM_SettingsRead(benchmark::State& state, const char* programPath) {
  Tree tree;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetPrivateProfileIntA("Parameter", "MaxDataRecords", 1000, programPath));
  }
}
BENCHMARK_CAPTURE(BM_SettingsRead, exact_case, "..\\cfg\\setting.ini");
BENCHMARK_CAPTURE(BM_SettingsRead, other_case, "..\\CFG\\SETTING.INI");
BENCHMARK_CAPTURE(BM_SettingsRead, missing, "..\\cfg\\missing.ini");

void BM_SettingsReadStatFloor(benchmark::State& state) {
  Tree tree;
  const std::filesystem::path path("../cfg/setting.ini");
  std::error_code error;
  for (auto _ : state) benchmark::DoNotOptimize(std::filesystem::status(path, error));
}
BENCHMARK(BM_SettingsReadStatFloor);

}  // namespace
