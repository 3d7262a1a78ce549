// The seeds of the file fuzz targets (fuzz/file_input.h), written by the
// program's own writers inside the fuzz targets' installation
// (fuzz/fuzz_tree.h), which must be installed first.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "feed/link/infohead.h"

// One part of an answer, as the request link received it.
struct AnsweredPart {
  INFOHEAD head;
  std::vector<uint8_t> body;
};

// Writes the bytes to path; false when that failed.
bool WriteSeed(const std::string& path, const std::vector<uint8_t>& bytes);

// The cache files the reply handlers write for each answer (by the reply
// target's choice of request), dispatched after the request was queued. The
// number of seeds written.
int WriteCacheFileSeeds(const std::string& folder,
                        const std::vector<std::pair<int, std::vector<AnsweredPart>>>& answers);
// The list files, the placed-order log, a blocks file in the old format and
// as the catalogue converts it, the column schemes as saved, the
// installation's SETTING.INI and TRADING.INI from `installCfg` and a
// TRADING.INI with programs set, and the page index and LASTPAGE.DAT as the
// program writes them for the page file `page`.
int WriteUserFileSeeds(const std::string& folder, const std::string& installCfg, const std::vector<uint8_t>& page);
// The universe's market file, time-zone file and market 0's name table, and
// market 0's quote file as a released market saves it.
int WriteMarketFileSeeds(const std::string& folder);
