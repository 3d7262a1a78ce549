// The setting the chart benchmarks share: a temporary installation tree as
// the working folder, the benchmark colour scheme, one futures market "dce"
// holding "a01" (豆一), and a borderless host form with a page of one cell
// in which a chart view is shown.
#pragma once

#include <initializer_list>
#include <utility>

#include "marketdata/instruments/markets.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/page/multi_view_main.h"

class ChartScene {
 public:
  // `folders`: folders of the tree besides bin, cfg, data and cfg\user.
  explicit ChartScene(std::initializer_list<const char*> folders = {});
  ~ChartScene() { Close(); }
  ChartScene(const ChartScene&) = delete;
  ChartScene& operator=(const ChartScene&) = delete;

  // The market, with one session per (open, close) pair of clock minutes.
  TMarketData& AddMarket(std::initializer_list<std::pair<int, int>> sessions);
  // The host form and its page, width x height.
  void OpenPage(int width, int height);
  // The view the record asks for in the page's cell, once it has loaded.
  TMultiViewChild* Show(const ViewRecord& record);
  // Deletes the page, frees the agents and markets and leaves the tree.
  void Close();

  platform::ScopedTempDir folder;
  char previous[MAX_PATH] = ".";
  TForm* host = nullptr;
  TMultiViewMain* page = nullptr;

 private:
  bool closed_ = false;
};
