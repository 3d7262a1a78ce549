#include "formula/store/index_params_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "formula/store/backup_names.h"
#include "foundation/files/file_io.h"
#include "formula/store/des_enc.h"
#include "formula/language/formula_text.h"
#include "formula/store/index_manager.h"
#include "formula/store/store_messages.h"
#include "formula/language/indicator.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/cache/replace_file.h"
#include "platform/win/text/crt.h"

namespace {

constexpr size_t kMaxParamFile = 64u << 20;

std::string ParamFilePath() { return std::string(gUserDir) + kParamFileName; }

// A backup long enough to hold a whole record is kept whatever its version
// word says: its values can still be recovered. One whose size cannot be
// read is kept too.
bool HoldsParamRecords(const char* path) {
  unsigned long long size = 0;
  return FileSizeAt(path, size) && size >= 4 + kParamRecordSize;
}

void ShowParamFileBox(const char* format, const std::string& path, const char* caption, UINT icon) {
  char text[600];
  std::snprintf(text, sizeof text, format, path.c_str());
  MessageBoxA(nullptr, text, caption, MB_OK | icon | MB_TOPMOST);
}

// Copies a damaged parameter file to a free backup name and says where;
// false, after a message, when no copy could be made.
bool SetDamagedFileAside(const std::string& path) {
  const std::string backup = FreeBackupPath(path.c_str(), HoldsParamRecords);
  if (backup.empty() || !CopyFileA(path.c_str(), backup.c_str(), FALSE)) {
    ShowParamFileBox(store_msg::kParamFileNotBackedUp, path, store_msg::kCaptionError, MB_ICONERROR);
    return false;
  }
  ShowParamFileBox(store_msg::kParamFileBackedUp, backup, store_msg::kCaptionHint, MB_ICONWARNING);
  return true;
}

}  // namespace

bool IsParamFileVersion1(const std::vector<BYTE>& file) {
  if (file.size() < 4) return false;
  DWORD version = 0;
  std::memcpy(&version, file.data(), 4);
  return version == kParamFileVersion;
}

long FindParamRecord(const std::vector<BYTE>& file, const char* name, size_t& wholeEnd) {
  wholeEnd = 4;
  const int length = static_cast<int>(strnlen(name, 16));
  for (size_t at = 4; at + kParamRecordSize <= file.size(); at += kParamRecordSize) {
    wholeEnd = at + kParamRecordSize;
    char recordName[17] = {};
    std::memcpy(recordName, file.data() + at, 16);
    if (EqualNoCase(name, length, recordName)) return static_cast<long>(at);
  }
  return -1;
}

void CZtIndex::LoadParamValues(BYTE slot) {
  if (next) next->LoadParamValues(slot);
  if (!name[0] || paramCount == 0 || slot >= kParamSlots) return;
  std::vector<BYTE> file;
  if (!ReadWholeFile(ParamFilePath().c_str(), kMaxParamFile, file)) {
    // No file: the stored definition's values; without one the indicator
    // keeps its own.
    if (const CZtIndex* stored = gIndexManager.FindIndex(name)) {
      for (int p = 0; p < paramCount && p < stored->paramCount; ++p) params[p].current = stored->params[p].current;
    }
    return;
  }
  size_t wholeEnd = 0;
  const long at = IsParamFileVersion1(file) ? FindParamRecord(file, name, wholeEnd) : -1;
  if (at < 0) return;
  ParamRecord record;
  std::memcpy(&record, file.data() + at, sizeof record);
  for (int p = 0; p < paramCount; ++p) {
    double v = record.values[p][slot];
    if (!std::isfinite(v)) continue;
    if (v > params[p].maximum) {
      v = params[p].maximum;
    } else if (v < params[p].minimum) {
      v = params[p].minimum;
    }
    params[p].current = v;
  }
}

void CZtIndex::SaveParamValues(BYTE slot) {
  if (!name[0] || paramCount == 0 || slot >= kParamSlots) return;
  const CZtIndex* stored = gIndexManager.FindIndex(name);
  ParamRecord record{};
  std::memcpy(record.name, name, sizeof record.name);
  for (int p = 0; p < paramCount; ++p) {
    // Packed fields are read by value: a ?: over two of them would bind a
    // reference the compiler loads as aligned.
    double other = params[p].current;
    if (stored && p < stored->paramCount) other = stored->params[p].current;
    for (int s = 0; s < kParamSlots; ++s) record.values[p][s] = (slot == 0 || s == slot) ? params[p].current : other;
  }
  const std::string path = ParamFilePath();
  std::vector<BYTE> file;
  const bool present = ReadWholeFile(path.c_str(), kMaxParamFile, file);
  if (!present && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // It exists but could not be read whole: writing now would replace every
    // other indicator's values with this one record.
    ShowParamFileBox(store_msg::kParamFileUnreadable, path, store_msg::kCaptionError, MB_ICONERROR);
    return;
  }
  if (!present || !IsParamFileVersion1(file)) {
    // A file of another version is set aside, not overwritten unseen.
    if (present && !file.empty() && !SetDamagedFileAside(path)) return;
    file.assign(4, 0);
    const DWORD version = kParamFileVersion;
    std::memcpy(file.data(), &version, 4);
  }
  size_t wholeEnd = 0;
  const long at = FindParamRecord(file, name, wholeEnd);
  if (at < 0) {
    file.resize(wholeEnd);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
    file.insert(file.end(), bytes, bytes + sizeof record);
  } else {
    ParamRecord existing;
    std::memcpy(&existing, file.data() + at, sizeof existing);
    if (slot == 0) {
      existing = record;
    } else {
      for (int p = 0; p < paramCount; ++p) existing.values[p][slot] = params[p].current;
    }
    std::memcpy(file.data() + at, &existing, sizeof existing);
  }
  if (!ReplaceFileContents(path.c_str(), file.data(), file.size())) {
    MessageBoxA(nullptr, store_msg::kParamFileWriteFailed, store_msg::kCaptionError,
                MB_OK | MB_ICONERROR | MB_TOPMOST);
  }
}

namespace {

// The file's records by name; false when there is no file of version 1 to
// change (none, unreadable, another version).
bool ReadParamRecords(std::vector<BYTE>& file) {
  return ReadWholeFile(ParamFilePath().c_str(), kMaxParamFile, file) && IsParamFileVersion1(file);
}

void EraseParamRecord(std::vector<BYTE>& file, long at) {
  file.erase(file.begin() + at, file.begin() + at + static_cast<long>(kParamRecordSize));
}

void WriteParamRecords(const std::vector<BYTE>& file) {
  if (!ReplaceFileContents(ParamFilePath().c_str(), file.data(), file.size()))
    MessageBoxA(nullptr, store_msg::kParamFileWriteFailed, store_msg::kCaptionError, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

// Where `after` has each of before's parameters (by name), -1 when it has none;
// true when any parameter moved, went or came.
bool ParamPlaces(const CZtIndex& before, const CZtIndex& after, int (&from)[kMaxParams]) {
  bool moved = before.paramCount != after.paramCount;
  for (int q = 0; q < kMaxParams; ++q) from[q] = -1;
  for (int q = 0; q < after.paramCount && q < kMaxParams; ++q) {
    from[q] = before.FindParam(after.params[q].name, static_cast<int>(strnlen(after.params[q].name, 31)));
    if (from[q] != q) moved = true;
  }
  return moved;
}

}  // namespace

void FollowParamValues(const CZtIndex& before, const CZtIndex& after) {
  const bool renamed = _stricmp(before.name, after.name) != 0;
  int from[kMaxParams];
  const bool moved = ParamPlaces(before, after, from);
  if (!renamed && !moved) return;
  std::vector<BYTE> file;
  if (!ReadParamRecords(file)) return;
  size_t wholeEnd = 0;
  const long at = FindParamRecord(file, before.name, wholeEnd);
  const long stale = renamed ? FindParamRecord(file, after.name, wholeEnd) : -1;
  if (at < 0 && stale < 0) return;
  if (at >= 0) {
    ParamRecord old;
    std::memcpy(&old, file.data() + at, sizeof old);
    ParamRecord record{};
    std::memcpy(record.name, after.name, sizeof record.name);
    for (int q = 0; q < after.paramCount && q < kMaxParams; ++q)
      for (int s = 0; s < kParamSlots; ++s)
        record.values[q][s] = from[q] >= 0 ? old.values[from[q]][s] : static_cast<double>(after.params[q].current);
    std::memcpy(file.data() + at, &record, sizeof record);
  }
  if (stale >= 0) EraseParamRecord(file, stale);
  WriteParamRecords(file);
}

void DropParamValues(const char* name) {
  std::vector<BYTE> file;
  if (!name || !name[0] || !ReadParamRecords(file)) return;
  size_t wholeEnd = 0;
  const long at = FindParamRecord(file, name, wholeEnd);
  if (at < 0) return;
  EraseParamRecord(file, at);
  WriteParamRecords(file);
}
