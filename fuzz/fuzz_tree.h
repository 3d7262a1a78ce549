// The throw-away installation the fuzz targets run in: a fresh folder tree
// (bin\ as the current folder, cfg\, data\, a temporary folder of its own)
// with the markets of a generated universe loaded, made once per process and
// removed at exit; and the clean-up that puts back between inputs what one
// input may have changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testserver {
class Universe;
}

namespace fuzztree {

// Makes the tree, loads the markets, sets the program clock and the markets'
// clocks to the present and the request queue's hooks (every send succeeds,
// the queue's clock stands still). Aborts when that fails.
void Install();
// Removes the files the last input wrote, restores the market name tables,
// empties the news index and the request queue, forgets replies in progress,
// sets the clocks back to the present of Install.
void Clean();
// Writes the bytes as the file at a program path (a file there before is
// deleted first), its folders made when missing; false when that failed.
bool PutFile(const char* path, const uint8_t* data, size_t size);
// The instrument code of the universe's first instrument of market 0.
const std::string& FirstCode();
// The generated universe the markets were loaded from.
const testserver::Universe& Universe();
// Removes the files the last input wrote and writes the universe's market
// file, its time-zone file and every market's name table where a load of
// the markets reads them.
void PutMarketFiles();

}  // namespace fuzztree
