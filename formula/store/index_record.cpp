/*
 * Turns one indicator into its stored bytes and back. ReadIndexRecord takes the fields in order
 * from a ByteReader and checks each before accepting it; BuildIndexFromRecord then makes a
 * compiled indicator of the result. WriteIndexRecord appends the same fields in the same order but
 * checks nothing, so UnstorableField is there to tell beforehand which field the reader would
 * refuse. Reader and check share the same predicates, and a change to one side of the format must
 * be made on the other.
 */
#include "formula/store/index_record.h"

#include <cmath>
#include <cstring>

#include "formula/language/formula_text.h"
#include "formula/language/gbk_cut.h"

bool ByteReader::Read(void* out, size_t n) {
  const BYTE* from = Take(n);
  if (!from) return false;
  if (n) std::memcpy(out, from, n);
  return true;
}

// Lowest byte first, whatever the machine's own order: 10 08 00 00 gives 0x0810, or 2064. The top
// byte is cast before its shift because a plain int could overflow into the sign bit.
bool ByteReader::ReadU32(DWORD& out) {
  BYTE b[4];
  if (!Read(b, sizeof b)) return false;
  out = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
  return true;
}

bool ByteReader::ReadU8(BYTE& out) { return Read(&out, 1); }

bool ByteReader::Skip(size_t n) { return Take(n) != nullptr; }

const BYTE* ByteReader::Take(size_t n) {
  // Compares with the bytes left instead of computing p_ + n, which a huge length from the file
  // could carry past the buffer. A failed take also uses up the rest, so later reads cannot resume
  // in the middle of a field.
  if (static_cast<size_t>(end_ - p_) < n) {
    p_ = end_;
    return nullptr;
  }
  const BYTE* at = p_;
  p_ += n;
  return at;
}

void AppendBytes(std::vector<BYTE>& out, const void* bytes, size_t n) {
  const BYTE* p = static_cast<const BYTE*>(bytes);
  out.insert(out.end(), p, p + n);
}

void AppendU32(std::vector<BYTE>& out, DWORD value) {
  const BYTE b[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                     static_cast<BYTE>(value >> 24)};
  AppendBytes(out, b, sizeof b);
}

namespace {

constexpr BYTE kGbkEuroSign = 0x80;  // the one single-byte character above ASCII

bool ReadField(ByteReader& in, char* field, size_t size) {
  const BYTE* bytes = in.Take(size);
  if (!bytes || !IsNameField(bytes, size)) return false;
  CopyGbkField(field, size, reinterpret_cast<const char*>(bytes), size);
  return true;
}

// Used for both reading and checking before a write, so the two agree on length and characters.
bool IsStoredText(const BYTE* text, size_t length) {
  return length <= IndexRecord::kMaxText && IsWrittenText(text, length, true);
}

bool ReadText(ByteReader& in, std::string& out) {
  DWORD length = 0;
  if (!in.ReadU32(length) || length > IndexRecord::kMaxText) return false;
  const BYTE* bytes = in.Take(length);
  if (!bytes || !IsStoredText(bytes, length)) return false;
  out.assign(reinterpret_cast<const char*>(bytes), length);
  return true;
}

bool IsStoredParam(const CZtIndexParam& param) {
  // Read by value: the fields are packed.
  const double minimum = param.minimum;
  const double maximum = param.maximum;
  const double defaultValue = param.defaultValue;
  const double fourth = param.fourth;
  const double current = param.current;
  // Finiteness is tested for all five, since an infinite bound would pass the order test below.
  // `current` and `fourth` need only be finite; they are not held to the range.
  for (const double value : {minimum, maximum, defaultValue, fourth, current}) {
    if (!std::isfinite(value)) return false;
  }
  return minimum <= defaultValue && defaultValue <= maximum &&
         IsNameField(reinterpret_cast<const BYTE*>(param.name), sizeof param.name);
}

}  // namespace

bool IsWrittenText(const BYTE* text, size_t length, bool lines) {
  const char* const end = reinterpret_cast<const char*>(text) + length;
  for (const char* p = reinterpret_cast<const char*>(text); p < end; ++p) {
    const BYTE b = static_cast<BYTE>(*p);
    if ((b >= 0x20 && b < 0x7F) || b == kGbkEuroSign) continue;
    if (lines && (b == '\t' || b == '\r' || b == '\n')) continue;
    // Whatever is left must start a two-byte character. Its second byte is skipped unexamined, as
    // it may look like ASCII: in 41 B0 A1 the first byte passes alone and the other two pass as
    // one pair.
    if (!IsDoubleByteAt(p, end)) return false;
    ++p;
  }
  return true;
}

bool IsNameField(const BYTE* field, size_t size) {
  // Only the bytes before the first zero are checked; a field filled to its end needs no zero.
  return IsWrittenText(field, strnlen(reinterpret_cast<const char*>(field), size), false);
}

// On false, `out` may hold the fields read before the fault and must not be used.
bool ReadIndexRecord(ByteReader& in, IndexRecord& out) {
  out = IndexRecord();
  if (!ReadField(in, out.name, sizeof out.name) || !ReadField(in, out.password, sizeof out.password)) return false;
  DWORD length = 0;
  if (!in.ReadU32(length) || length > IndexRecord::kMaxStoredDescription) return false;
  const BYTE* description = in.Take(length);
  if (!description || !IsWrittenText(description, length, true)) return false;
  // A stored description may be longer than the field in memory; it is then shortened, not
  // refused.
  CopyGbkField(out.description, IndexRecord::kMaxDescription + 1, reinterpret_cast<const char*>(description),
               length);
  DWORD count = 0;
  if (!in.ReadU32(count)) return false;
  // The count needs no limit of its own: each round uses up a whole parameter, so an absurd count
  // fails when the data runs out.
  for (DWORD i = 0; i < count; ++i) {
    CZtIndexParam param;
    if (!in.Read(&param, sizeof param) || !IsStoredParam(param)) return false;
    // Parameters beyond kMaxParams are still read and checked, then dropped, so the reader stands
    // at the formula's length afterwards.
    if (i >= static_cast<DWORD>(kMaxParams)) continue;
    // The name goes through a local copy so that source and destination do not overlap.
    char name[sizeof param.name];
    std::memcpy(name, param.name, sizeof name);
    CopyGbkField(param.name, sizeof param.name, name, sizeof name);
    out.params.push_back(param);
  }
  return ReadText(in, out.formula) && ReadText(in, out.help) && in.ReadU32(out.flags);
}

void WriteIndexRecord(std::vector<BYTE>& out, const CZtIndex& index) {
  AppendBytes(out, index.name, sizeof index.name);
  AppendBytes(out, index.password, sizeof index.password);
  const size_t description = strnlen(index.description, IndexRecord::kMaxDescription);
  AppendU32(out, static_cast<DWORD>(description));
  AppendBytes(out, index.description, description);
  AppendU32(out, static_cast<DWORD>(index.paramCount));
  // The parameters are written as they lie in memory and read back the same way, so the layout of
  // CZtIndexParam is part of the file format.
  AppendBytes(out, index.params, sizeof(CZtIndexParam) * static_cast<size_t>(index.paramCount));
  for (const char* text : {index.FormulaText(), index.HelpText()}) {
    const size_t length = std::strlen(text);
    AppendU32(out, static_cast<DWORD>(length));
    AppendBytes(out, text, length);
  }
  AppendU32(out, index.flags);
}

// Names the first field that fails, in the order of the record, or kNone.
RecordFault UnstorableField(const CZtIndex& index) {
  const auto bytes = [](const char* text) { return reinterpret_cast<const BYTE*>(text); };
  if (!IsNameField(bytes(index.name), sizeof index.name)) return RecordFault::kName;
  if (!IsNameField(bytes(index.password), sizeof index.password)) return RecordFault::kPassword;
  if (!IsWrittenText(bytes(index.description), strnlen(index.description, IndexRecord::kMaxDescription), true))
    return RecordFault::kDescription;
  for (int i = 0; i < index.paramCount; ++i)
    if (!IsStoredParam(index.params[i])) return RecordFault::kParams;
  if (!IsStoredText(bytes(index.FormulaText()), std::strlen(index.FormulaText()))) return RecordFault::kFormula;
  if (!IsStoredText(bytes(index.HelpText()), std::strlen(index.HelpText()))) return RecordFault::kHelp;
  return RecordFault::kNone;
}

namespace {

void SetDefinition(const IndexRecord& record, CZtIndex& index) {
  std::memcpy(index.name, record.name, sizeof index.name);
  std::memcpy(index.password, record.password, sizeof index.password);
  std::memcpy(index.description, record.description, sizeof index.description);
  // Starts the parameters afresh, so the second call after a failed compile does not append them
  // to those already there.
  index.paramCount = 0;
  for (const CZtIndexParam& param : record.params) index.AddParam(param);
  index.SetHelpText(record.help.c_str());
}

}  // namespace

// False means only that the formula did not compile; the indicator still carries the record's
// definition, text and flags and can be shown or edited. An empty formula is not compiled and
// counts as success.
bool BuildIndexFromRecord(const IndexRecord& record, CZtIndex& index) {
  index.Clear();
  SetDefinition(record, index);
  bool compiled = true;
  if (!record.formula.empty()) {
    compiled = index.Compile(record.formula.c_str(), false);
    if (!compiled) {
      // Puts the record's definition and formula text back, so that nothing a failed Compile left
      // behind replaces them.
      SetDefinition(record, index);
      index.SetFormulaText(record.formula.c_str());
    }
  }
  // Set last, so the record's flags stand whatever the steps above did to them.
  index.flags = record.flags;
  return compiled;
}
