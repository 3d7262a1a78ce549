// The drawing-line and reference-line files decoded from arbitrary bytes:
// whole records only, never past the bytes; what decodes holds every byte of
// the input (a rewrite loses none), encodes to the same header and records
// and decodes again to the same; every fixed-width field reads and compares
// within its width.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "techchart/lines/line_records.h"

namespace {

template <class Record, class Parse, class Build>
void RoundTrip(const uint8_t* data, size_t size, Parse parse, Build build) {
  std::vector<Record> records;
  if (parse(data, size, records) != RecordFileRead::kOk) return;
  if (records.size() > (size - 8) / sizeof(Record)) std::abort();
  const std::vector<BYTE> bytes = build(records);
  if (bytes.size() != 8 + records.size() * sizeof(Record) || bytes.size() != size) std::abort();
  if (std::memcmp(bytes.data(), data, 4) != 0) std::abort();
  if (!records.empty() && std::memcmp(bytes.data() + 8, data + 8, records.size() * sizeof(Record)) != 0) std::abort();
  std::vector<Record> again;
  if (parse(bytes.data(), bytes.size(), again) != RecordFileRead::kOk || again.size() != records.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RoundTrip<LINEREC>(data, size, ParseLineFile, BuildLineFile);
  RoundTrip<REFLINEREC>(data, size, ParseRefLineFile, BuildRefLineFile);
  std::vector<LINEREC> lines;
  if (ParseLineFile(data, size, lines) == RecordFileRead::kOk) {
    for (const LINEREC& r : lines) {
      char text[257], face[33], market[10], code[8];
      ReadField(text, r.text, sizeof r.text);
      ReadField(face, r.faceName, sizeof r.faceName);
      ReadField(market, r.market, sizeof r.market);
      ReadField(code, r.code, sizeof r.code);
      if (!LineRecordMatches(r, market, code, r.period)) std::abort();
    }
  }
  std::vector<REFLINEREC> refs;
  if (ParseRefLineFile(data, size, refs) == RecordFileRead::kOk) {
    for (const REFLINEREC& r : refs) {
      const int n = RefLineCount(r);
      if (n < 0 || n > 16) std::abort();
      char market[10], code[8];
      ReadField(market, r.market, sizeof r.market);
      ReadField(code, r.code, sizeof r.code);
      if (!RecordKeyMatches(r.market, r.code, market, code)) std::abort();
    }
  }
  return 0;
}
