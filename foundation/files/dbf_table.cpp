/*
 * Loads a whole dBase III table into memory and serves records and fields from there. Open checks
 * the header, reads the descriptors and records, and works out where each field lies. LoadRecord
 * then copies one record into a working buffer, and GetField cuts a field out of that copy into a
 * single value buffer, so each field read replaces the text of the one before. A search moves the
 * current record as it goes. Close frees the buffers and also cleans up after an Open that failed
 * half way.
 */
#include "foundation/files/dbf_table.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/files/file_io.h"
#include "foundation/files/gbk_text.h"
#include "foundation/containers/guarded_heap.h"
#include "foundation/files/text_buffer.h"

namespace {

// dBase III file header, the part that is read.
constexpr int kHeaderPrefixSize = 16;
constexpr int kRecordCountOffset = 4;   // u32
constexpr int kHeaderLengthOffset = 8;  // u16
constexpr int kRecordLengthOffset = 10; // u16
// The field descriptors start after the 32-byte header and end with a one-byte
// terminator before the records.
constexpr int kDescriptorsOffset = 32;
constexpr int kHeaderTerminatorSize = 1;

// Field descriptor.
constexpr int kFieldTypeOffset = 11;
constexpr int kFieldAddressOffset = 12;  // u32, here the offset within the record
constexpr int kFieldLengthOffset = 16;
constexpr int kFieldDecimalsOffset = 17;

// Byte 0 of each record is the deletion flag.
constexpr int kFirstFieldOffset = 1;

DWORD ReadU16(const BYTE* p) { return p[0] | (p[1] << 8); }
// The top byte is widened before the shift, since shifting an int by 24 could reach its sign bit.
DWORD ReadU32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }
void WriteU32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII letters compare without regard to case; the two bytes of a GBK
// character compare exactly, so a trail byte is never folded.
bool EqualNoCase(const char* a, const char* b) {
  for (;;) {
    if (static_cast<BYTE>(*a) >= 0x81) {
      if (a[0] != b[0]) return false;
      // A lead byte just before the end has no trail byte; returning here keeps the step of two
      // from jumping over the NUL.
      if (a[1] == '\0') return b[1] == '\0';
      if (a[1] != b[1]) return false;
      a += 2;
      b += 2;
      continue;
    }
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
    // The characters are equal at this point, so a NUL in one string means that both end here.
    if (*a == '\0') return true;
    ++a;
    ++b;
  }
}

// The whole number at the start of `text` after leading blanks, clamped to int.
int ParseWholeNumber(const char* text) {
  while (*text == ' ') ++text;
  // Parsing stops at the first character that is not part of the number, so "12.50" gives 12, and
  // a blank field gives 0.
  long v = std::strtol(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Reads count items of itemSize bytes at `position`; false unless all arrive.
bool ReadAt(int file, LONG position, void* buffer, DWORD itemSize, DWORD count) {
  if (count == 0) return true;
  // Multiplied in 64 bits, so a large request cannot wrap to a small number that a short read
  // would match.
  const int64_t bytes = int64_t{itemSize} * count;
  return FileSeek(file, position, kFileSeekStart) == position &&
         FileRead(file, buffer, static_cast<int>(itemSize), static_cast<int>(count)) == bytes;
}

}  // namespace

TDbfTable::TDbfTable(const char* fileName) {
  fileName_[0] = '\0';
  // A null name leaves the path empty, which FileOpen refuses, so Open then simply fails.
  if (fileName) AnsiStringToBuffer(fileName, fileName_, sizeof fileName_);
}

TDbfTable::~TDbfTable() { Close(); }

bool TDbfTable::Open(bool keepOpen) {
  if (open_) return true;
  // Read only: a table in a read-only folder is still read, and a missing
  // one is not created.
  file_ = FileOpen(fileName_, "rb");
  if (file_ < 1) {
    // Close tests for exactly -1, so every "no file" value is brought to that one.
    file_ = -1;
    return false;
  }
  if (!ReadTable() || !BuildFields()) {
    // Either step can stop after some buffers were allocated; Close releases them and resets the
    // counts.
    Close();
    return false;
  }
  if (!keepOpen) {
    FileClose(file_);
    file_ = -1;
  }
  open_ = true;
  currentRecord_ = 0;
  // The result is not checked because a table without records opens too.
  LoadRecord(0);
  return true;
}

bool TDbfTable::ReadTable() {
  if (!ReadAt(file_, 0, header_, 1, kHeaderPrefixSize)) return false;
  const DWORD headerLength = ReadU16(header_ + kHeaderLengthOffset);
  recordLength_ = ReadU16(header_ + kRecordLengthOffset);
  if (recordLength_ == 0 || headerLength < kDescriptorsOffset + kHeaderTerminatorSize) return false;
  // A header of 129 bytes gives (129 - 32 - 1) / 32 = 3 fields; bytes left over by the division
  // are ignored.
  fieldCount_ = static_cast<int>((headerLength - kDescriptorsOffset - kHeaderTerminatorSize) / TDbfField::kDescriptorSize);
  if (fieldCount_ < 1 || fieldCount_ > kMaxFields) return false;

  const DWORD fileSize = FileGetSize(file_);
  if (fileSize < headerLength) return false;
  // The division drops an incomplete last record. With 1050 bytes after the header and records of
  // 100 bytes, 10 are found; a header count of 12 leaves 10, a count of 8 cuts them to 8.
  DWORD records = (fileSize - headerLength) / recordLength_;
  const DWORD claimed = ReadU32(header_ + kRecordCountOffset);
  if (records > claimed) records = claimed;
  recordCount_ = static_cast<int>(records);

  const DWORD descriptorBytes = static_cast<DWORD>(fieldCount_) * TDbfField::kDescriptorSize;
  // The product is at most the file size, because the record count was derived from it.
  const SIZE_T recordBytes = static_cast<SIZE_T>(records) * recordLength_;
  if (recordBytes > INT_MAX) return false;  // beyond what one read can deliver
  descriptors_ = static_cast<BYTE*>(MemAlloc(descriptorBytes));
  records_ = static_cast<BYTE*>(MemAlloc(recordBytes > 0 ? recordBytes : 1));
  record_ = static_cast<BYTE*>(MemAlloc(recordLength_));
  // BuildFields keeps each field inside the record, so one byte more than a record holds any field
  // with its NUL.
  value_ = static_cast<char*>(MemAlloc(recordLength_ + 1));
  fields_ = static_cast<TDbfField*>(MemAlloc(sizeof(TDbfField) * fieldCount_));
  if (!descriptors_ || !records_ || !record_ || !value_ || !fields_) return false;

  return ReadAt(file_, kDescriptorsOffset, descriptors_, TDbfField::kDescriptorSize, static_cast<DWORD>(fieldCount_)) &&
         ReadAt(file_, static_cast<LONG>(headerLength), records_, recordLength_, records);
}

// Lays the fields end to end after the deletion flag instead of using the address stored in the
// file. Lengths 6, 8 and 10 give offsets 1, 7 and 15 and need a record of at least 25 bytes.
bool TDbfTable::BuildFields() {
  DWORD offset = kFirstFieldOffset;
  for (int i = 0; i < fieldCount_; ++i) {
    BYTE* d = descriptors_ + i * TDbfField::kDescriptorSize;
    TDbfField& f = fields_[i];
    f.length = d[kFieldLengthOffset];
    // GetField copies without a bounds check of its own and depends on this one.
    if (offset + f.length > recordLength_) return false;
    WriteU32(d + kFieldAddressOffset, offset);
    std::memcpy(f.descriptor, d, TDbfField::kDescriptorSize);
    std::memcpy(f.name, d, TDbfField::kNameLength);
    // A name may fill all its bytes without a NUL, so the extra byte of the array supplies one.
    f.name[TDbfField::kNameLength] = '\0';
    f.type = static_cast<char>(d[kFieldTypeOffset]);
    f.offset = static_cast<int>(offset);
    f.decimals = d[kFieldDecimalsOffset];
    offset += f.length;
  }
  return true;
}

void TDbfTable::Close() {
  if (file_ != -1) {
    FileClose(file_);
    file_ = -1;
  }
  // Also releases what a failed Open had read.
  MemFree(fields_);
  MemFree(descriptors_);
  MemFree(records_);
  MemFree(record_);
  MemFree(value_);
  fields_ = nullptr;
  descriptors_ = nullptr;
  records_ = nullptr;
  record_ = nullptr;
  value_ = nullptr;
  // With both counts at zero, GetFieldInfo and LoadRecord refuse every index, so neither reaches a
  // freed buffer.
  fieldCount_ = 0;
  recordCount_ = 0;
  recordLength_ = 0;
  currentRecord_ = 0;
  open_ = false;
}

const TDbfField* TDbfTable::GetFieldInfo(int index) const {
  return (index >= 0 && index < fieldCount_) ? &fields_[index] : nullptr;
}

int TDbfTable::FindField(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < fieldCount_; ++i) {
    if (EqualNoCase(fields_[i].name, name)) return i;
  }
  return -1;
}

bool TDbfTable::LoadRecord(int index) {
  if (index < 0 || index >= recordCount_) return false;
  std::memcpy(record_, records_ + static_cast<SIZE_T>(index) * recordLength_, recordLength_);
  currentRecord_ = index;
  return true;
}

bool TDbfTable::GoTo(int index) { return open_ && LoadRecord(index); }

bool TDbfTable::GetField(int fieldIndex) {
  const TDbfField* f = GetFieldInfo(fieldIndex);
  if (!f) return false;
  (void)CopyWholeText(value_, static_cast<size_t>(f->length) + 1, reinterpret_cast<const char*>(record_ + f->offset),
                      static_cast<size_t>(f->length));
  return true;
}

const char* TDbfTable::GetFieldString(const char* name) {
  // An unknown name becomes index -1, which GetField refuses, so it needs no separate check.
  return GetField(FindField(name)) ? value_ : nullptr;
}

// Scans from the first record. With records numbered 10, 20 and 30, key 25 stops at 30 and returns
// 1 with record 2 current; key 5 stops at once and returns -1 with record 0 current; key 30 passes
// them all and returns -1.
int TDbfTable::LocateNumeric(const char* name, int key) {
  const int field = FindField(name);
  if (field < 0) return -1;
  const int previous = currentRecord_;
  for (int i = 0; i < recordCount_; ++i) {
    LoadRecord(i);
    GetField(field);
    // Strictly greater, so a key equal to a record's number belongs to that record: key 20 stops
    // at 30 and gives index 1.
    if (ParseWholeNumber(value_) > key) return i - 1;
  }
  LoadRecord(previous);
  return -1;
}
