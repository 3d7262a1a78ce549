// The plain form of an indicator export file (*.pio, enciphered with the
// export key): magic "PiOutprt", u32 version 1, then items to the end: a
// tag byte 0 and a 32-byte group name, or a non-zero tag and an indicator
// entry (the store's entry after its marker). An indicator belongs to the
// group item before it.
#pragma once

#include <vector>

#include "formula/store/index_record.h"

constexpr char kExportMagic[] = "PiOutprt";
constexpr size_t kExportMagicSize = 8;
constexpr DWORD kExportVersion = 1;
constexpr BYTE kExportGroupTag = 0;
constexpr BYTE kExportIndexTag = 1;

enum class ExportStatus { kComplete, kBadMagic, kBadVersion, kTruncated };

struct ExportItem {
  bool isGroup = false;
  char groupName[32] = {};  // cut to 31 bytes on a character boundary
  IndexRecord record;
};

struct ExportContent {
  ExportStatus status = ExportStatus::kBadMagic;
  // The items read before the end or the break.
  std::vector<ExportItem> items;
};

// Reading stops, kTruncated, at an item cut short or holding what the store
// reader refuses (ReadIndexRecord; a group name that is not a name field).
ExportContent ParseExport(const BYTE* data, size_t size);

void AppendExportHeader(std::vector<BYTE>& out);
void AppendExportGroup(std::vector<BYTE>& out, const char* name);
void AppendExportIndex(std::vector<BYTE>& out, const CZtIndex& index);
