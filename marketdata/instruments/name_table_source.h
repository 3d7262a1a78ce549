// Where name tables come from while a request client exists: it installs
// itself here and LoadTables asks it to download a market's table.
#pragma once

class TMarketData;

class NameTableSource {
 public:
  virtual ~NameTableSource() = default;
  // Downloads the market's name table synchronously, filling the table and
  // writing nametbl.<ext>; -1 on failure.
  virtual int DownloadNameTable(TMarketData& market) = 0;
  // Called after a failed download, once the source has been taken out of
  // gNameTableSource: the request client tears itself down.
  virtual void Discard() = 0;
};

// The request client, or null when there is none (offline browsing).
extern NameTableSource* gNameTableSource;
