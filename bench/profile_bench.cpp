#include <benchmark/benchmark.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/winapi.h"

namespace {

constexpr int kSections = 10;
constexpr int kKeysPerSection = 50;
constexpr int kReads = 1000;

// A settings file of 500 keys in a fresh folder, removed at the end.
class SettingsFile {
 public:
  SettingsFile() {
    folder_ = std::filesystem::temp_directory_path() / ("kestrix-profile-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / "setting.ini").string();
    std::ofstream out(path_, std::ios::binary);
    for (int s = 0; s < kSections; ++s) {
      out << "[Section" << s << "]\r\n";
      for (int k = 0; k < kKeysPerSection; ++k) out << "Key" << k << "=value of key " << k << "\r\n";
      out << "\r\n";
    }
    out.close();
    // A settings file the program reads was written long before: one written within the last
    // moments (its modification or its status change, 50 ms) is read again in full on every use,
    // which is not what is measured here. The change time cannot be set back, so the reads start
    // once it is old enough; without the wait each repetition timed 50 ms of whole-file reads.
    std::filesystem::last_write_time(path_, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ~SettingsFile() { std::filesystem::remove_all(folder_); }
  const char* path() const { return path_.c_str(); }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

// 1,000 reads of a 500-key settings file, each of which must see another process's change at
// once: one status of the file per read is the floor (BM_ProfileReadsStatFloor). Medians of
// 10 interleaved repetitions, Release build, on a loaded 8-core VM where one stat costs 2-3 us:
// before, 2.95-3.75 ms against a floor of 2.1-2.6 ms (1.39-1.45x; 1.30-1.55x over other runs),
// of which the file's own 50 ms window of whole-file reads at every repetition made most;
// with that window waited out and the plain path looked up without copies, 2.69-2.97 ms
// against 2.11-2.33 ms (1.27-1.29x).
void BM_ProfileReads(benchmark::State& state) {
  SettingsFile file;
  std::vector<std::pair<std::string, std::string>> keys;
  std::mt19937 random(1);
  for (int i = 0; i < kReads; ++i) {
    keys.emplace_back("section" + std::to_string(random() % kSections), "KEY" + std::to_string(random() % kKeysPerSection));
  }
  char value[64];
  for (auto _ : state) {
    for (const auto& [section, key] : keys) {
      benchmark::DoNotOptimize(
          GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, file.path()));
    }
  }
  state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_ProfileReads)->Unit(benchmark::kMicrosecond);

// The floor of BM_ProfileReads: every read looks at the file's status once, so that another
// process's change shows at once.
void BM_ProfileReadsStatFloor(benchmark::State& state) {
  SettingsFile file;
  const std::filesystem::path path(file.path());
  std::error_code error;
  for (auto _ : state) {
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(std::filesystem::status(path, error));
  }
  state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_ProfileReadsStatFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
