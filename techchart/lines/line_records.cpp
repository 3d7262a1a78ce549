/*
 * Converts whole line files between bytes and record vectors, and matches records by market and
 * code. Both formats share one layout, a 4-byte magic, a 32-bit count and packed records, so one
 * Parse and one Build serve both and the public functions only supply the record type and magic.
 * Matching first reads the key fields into terminated strings, because a stored field may fill its
 * whole width.
 */
#include "techchart/lines/line_records.h"

#include <cmath>
#include <cstring>

#include "foundation/files/gbk_text.h"

namespace {

template <class Record>
RecordFileRead Parse(const BYTE* bytes, size_t size, const char (&magic)[4], std::vector<Record>& records) {
  records.clear();
  if (!bytes || size < 8 || std::memcmp(bytes, magic, 4) != 0) return RecordFileRead::kBadMagic;
  DWORD count = 0;
  std::memcpy(&count, bytes + 4, 4);
  // A count beyond the bytes present is cut to the whole records there.
  const size_t present = (size - 8) / sizeof(Record);
  const size_t n = count < present ? count : present;
  // With 356-byte records, 720 bytes and a count of 3 give two records and kOk; the same bytes
  // with a count of 1 give kUncounted. That return comes before the resize, so records stays
  // empty.
  if (size - 8 != n * sizeof(Record)) return RecordFileRead::kUncounted;
  records.resize(n);
  if (n) std::memcpy(records.data(), bytes + 8, n * sizeof(Record));
  return RecordFileRead::kOk;
}

template <class Record>
std::vector<BYTE> Build(const std::vector<Record>& records, const char (&magic)[4]) {
  std::vector<BYTE> bytes(8 + records.size() * sizeof(Record));
  std::memcpy(bytes.data(), magic, 4);
  const DWORD count = static_cast<DWORD>(records.size());
  std::memcpy(bytes.data() + 4, &count, 4);
  if (!records.empty()) std::memcpy(bytes.data() + 8, records.data(), records.size() * sizeof(Record));
  return bytes;
}

// Folds only ASCII letters. text is not read past its terminator: a zero there either differs from
// the field or ends the loop.
bool FieldEqualsNoCase(const char* field, size_t width, const char* text) {
  size_t i = 0;
  for (; i < width; ++i) {
    const unsigned char a = static_cast<unsigned char>(field[i]);
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const unsigned char la = a >= 'A' && a <= 'Z' ? a + 32 : a;
    const unsigned char lb = b >= 'A' && b <= 'Z' ? b + 32 : b;
    if (la != lb) return false;
    if (!a) return true;
  }
  // The field is full: the text must end here too.
  return text[i] == 0;
}

}  // namespace

RecordFileRead ParseLineFile(const BYTE* bytes, size_t size, std::vector<LINEREC>& records) {
  return Parse(bytes, size, kLineFileMagic, records);
}

RecordFileRead ParseRefLineFile(const BYTE* bytes, size_t size, std::vector<REFLINEREC>& records) {
  return Parse(bytes, size, kRefLineFileMagic, records);
}

std::vector<BYTE> BuildLineFile(const std::vector<LINEREC>& records) { return Build(records, kLineFileMagic); }

std::vector<BYTE> BuildRefLineFile(const std::vector<REFLINEREC>& records) {
  return Build(records, kRefLineFileMagic);
}

bool RecordKeyMatches(const char* recordMarket, const char* recordCode, const char* market, const char* code) {
  // The key as it is read (ReadField): a field is cut at its last whole character.
  char readMarket[10], readCode[8];
  ReadField(readMarket, recordMarket, 9);
  ReadField(readCode, recordCode, 7);
  return FieldEqualsNoCase(readMarket, sizeof readMarket, market) && FieldEqualsNoCase(readCode, sizeof readCode, code);
}

bool LineRecordMatches(const LINEREC& record, const char* market, const char* code, int period) {
  return record.period == period && RecordKeyMatches(record.market, record.code, market, code);
}

void CopyField(char* field, size_t width, const char* text) {
  if (!width) return;
  (void)CopyWholeText(field, width, text, text ? strnlen(text, width) : 0);
}

void ReadField(char* out, const char* field, size_t width) { (void)CopyWholeText(out, width + 1, field, width); }

int RefLineCount(const REFLINEREC& record) {
  int n = 0;
  while (n < 16) {
    double v;
    // The record is packed, so the value is copied out instead of being read through a double
    // pointer that may be unaligned.
    std::memcpy(&v, &record.value[n], sizeof v);
    if (std::isnan(v)) break;
    ++n;
  }
  return n;
}

double RefLineEnd() {
  double v;
  // All bits set is a NaN, which is what RefLineCount stops at.
  std::memset(&v, 0xFF, sizeof v);
  return v;
}
