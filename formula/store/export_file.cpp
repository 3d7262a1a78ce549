/*
 * Translates between export items in memory and their plain byte layout. ParseExport checks the
 * magic and version, then reads items from one ByteReader until the end or the first bad item. The
 * Append functions add the same layout to a growing vector, so a caller writes the header first
 * and each group ahead of its indicators.
 */
#include "formula/store/export_file.h"

#include <cstring>

#include "formula/language/gbk_cut.h"

ExportContent ParseExport(const BYTE* data, size_t size) {
  ExportContent content;
  ByteReader in(data, size);
  char magic[kExportMagicSize];
  if (!in.Read(magic, sizeof magic) || std::memcmp(magic, kExportMagic, sizeof magic) != 0) return content;
  DWORD version = 0;
  if (!in.ReadU32(version) || version != kExportVersion) {
    content.status = ExportStatus::kBadVersion;
    return content;
  }
  // Set in advance so that every early return in the loop reports a break and still hands over the
  // items read so far; only reaching the end replaces it.
  content.status = ExportStatus::kTruncated;
  while (!in.AtEnd()) {
    BYTE tag = 0;
    in.ReadU8(tag);
    ExportItem item;
    item.isGroup = tag == kExportGroupTag;
    if (item.isGroup) {
      // A name the store would refuse on reading is damage, as in an entry.
      const BYTE* name = in.Take(sizeof item.groupName);
      if (!name || !IsNameField(name, sizeof item.groupName)) return content;
      CopyGbkField(item.groupName, sizeof item.groupName, reinterpret_cast<const char*>(name),
                   sizeof item.groupName);
    } else if (!ReadIndexRecord(in, item.record)) {
      return content;
    }
    content.items.push_back(std::move(item));
  }
  content.status = ExportStatus::kComplete;
  return content;
}

void AppendExportHeader(std::vector<BYTE>& out) {
  AppendBytes(out, kExportMagic, kExportMagicSize);
  AppendU32(out, kExportVersion);
}

void AppendExportGroup(std::vector<BYTE>& out, const char* name) {
  out.push_back(kExportGroupTag);
  char field[32];
  // The length is bounded by the field, and all 32 bytes are written whatever the name's length.
  CopyGbkField(field, sizeof field, name, strnlen(name, sizeof field));
  AppendBytes(out, field, sizeof field);
}

void AppendExportIndex(std::vector<BYTE>& out, const CZtIndex& index) {
  out.push_back(kExportIndexTag);
  WriteIndexRecord(out, index);
}
