// One indicator entry of the store and export files (INDEXREC after its
// marker byte): name, password, description, parameters, formula, help
// text and flags, little-endian, no padding.
#pragma once

#include <string>
#include <vector>

#include "formula/language/indicator.h"

// A bounded cursor over bytes read from a file: every read checks what is
// left, and a short read leaves the cursor failed.
class ByteReader {
 public:
  ByteReader(const BYTE* data, size_t size) : p_(data), end_(data + size) {}
  bool Read(void* out, size_t n);
  bool ReadU32(DWORD& out);
  bool ReadU8(BYTE& out);
  bool Skip(size_t n);
  // Points at the next n bytes and moves past them; null when short.
  const BYTE* Take(size_t n);
  bool AtEnd() const { return p_ == end_; }
  const BYTE* Position() const { return p_; }

 private:
  const BYTE* p_;
  const BYTE* end_;
};

void AppendBytes(std::vector<BYTE>& out, const void* bytes, size_t n);
void AppendU32(std::vector<BYTE>& out, DWORD value);

// Whether the bytes are text as the program writes it: printable ASCII and
// whole double-byte GBK characters, with tabs and line breaks where `lines`
// allows them. A block of an enciphered file that was lost deciphers to bytes
// that almost never pass.
bool IsWrittenText(const BYTE* text, size_t length, bool lines);
// A zero-padded name field whose text, up to its first zero byte, is written
// text without line breaks.
bool IsNameField(const BYTE* field, size_t size);

// The fields of an entry as read, cut to what an indicator keeps.
struct IndexRecord {
  static constexpr size_t kMaxDescription = 511;
  // Longer descriptions mark the file as corrupt: the writer never stores
  // more than kMaxDescription bytes.
  static constexpr DWORD kMaxStoredDescription = 1023;
  // Longer formula or help texts mark the file as corrupt.
  static constexpr DWORD kMaxText = 1u << 20;

  char name[CZtIndex::kNameSize] = {};
  char password[CZtIndex::kPasswordSize] = {};
  char description[CZtIndex::kDescriptionSize] = {};
  std::vector<CZtIndexParam> params;  // at most 16, names cut to 31 bytes
  std::string formula;
  std::string help;
  DWORD flags = 0;
};

// Reads one entry after its marker; false when the bytes end inside it or a
// field holds what no writer stores: a name or text that is not written
// text, a length out of range, a parameter value that is not finite or a
// default outside the parameter's minimum and maximum.
bool ReadIndexRecord(ByteReader& in, IndexRecord& out);
// The indicator's entry after its marker.
void WriteIndexRecord(std::vector<BYTE>& out, const CZtIndex& index);

// The first field of the indicator whose entry ReadIndexRecord would refuse:
// a name or password that is not a name field, a description, formula or
// help text that is not written text or is too long, a parameter that is
// not stored as read. kNone when the entry reads back whole.
enum class RecordFault { kNone, kName, kPassword, kDescription, kParams, kFormula, kHelp };
RecordFault UnstorableField(const CZtIndex& index);

// Fills `index` from the record (parameters through AddParam, which drops
// duplicates) and compiles the formula with the instrument check off; the
// flags are set after compiling. On a failed compile the fields are set
// again, so the indicator keeps its definition and holds the error; returns
// whether it compiled.
bool BuildIndexFromRecord(const IndexRecord& record, CZtIndex& index);
