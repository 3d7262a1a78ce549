// Replies that write texts and opaque files: news, notes, weights, F10 and
// base texts, base indexes, system and instant messages.
#include <cstring>

#include "feed/replies/cache_file_io.h"
#include "feed/replies/reply_part.h"
#include "feed/replies/reply_sinks.h"
#include "feed/requests/request_kinds.h"
#include "feed/requests/request_queue.h"
#include "foundation/files/create_directories.h"
#include "marketdata/cache/cache_file_time.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/news_index.h"

namespace {

constexpr int kSubKindAt = 0;
constexpr int kPayloadAt = 2;

// Wire news list item.
constexpr int kNewsItemWireSize = 90;
constexpr int kNewsTypeAt = 1;
constexpr int kNewsIdAt = 2;
constexpr int kNewsTimeAt = 6;
constexpr int kNewsTitleAt = 10;
constexpr int kNewsTitleKept = 79;
constexpr DWORD kNewsListAnnounced = 0;
constexpr DWORD kNewsTextAnnounced = 2;

// Notes list record (file) from the wire item of the same size.
constexpr int kNoteRecordSize = 108;
constexpr int kNoteHeadBytes = 6;  // sub-kind, category, number, u16: copied as they come
constexpr int kNoteMarkAt = 6;
constexpr WORD kNoteMark = 1;
constexpr int kNoteTitleAt = 8;
constexpr int kNoteTitleWireAt = 6;
constexpr int kNoteTitleSize = 80;
constexpr int kNoteNameAt = 88;
constexpr int kNoteNameWireAt = 90;
constexpr int kNoteTimeAt = 104;
constexpr int kNoteTimeWireAt = 86;
constexpr BYTE kNotesList = 0;
constexpr BYTE kNoteText = 1;

// Weights and F10 texts: market, u32, code, data.
constexpr int kWeightCodeAt = 5;
constexpr int kWeightDataAt = 13;
// The ex-rights record of a weight file, as the K-line chart reads it.
constexpr DWORD kWeightRecordSize = 36;
// Base index and base text: market, code, section kind.
constexpr int kBaseCodeAt = 1;
constexpr int kBaseSectionAt = 9;
constexpr int kBaseIndexDataAt = 14;
constexpr int kBaseIndexBlock = 256;
constexpr int kBaseOffsetAt = 90;
constexpr int kBaseTextDataAt = 98;
// A base text section never starts this far into its file.
constexpr LONG kMaxBaseTextOffset = 16 * 1024 * 1024;

constexpr int kMessageTextAt = 4;
constexpr char kSystemMessagesFile[] = ".\\SYSMSG.TXT";
constexpr char kRealtimeMessagesFile[] = ".\\RTMSG.TXT";
constexpr char kRealtimeMessagesTrace[] = "即时消息接收完毕 (DispatchInfo)";

DWORD ReadDword(const BYTE* p) {
  DWORD value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

LONGLONG gNewsTextId = -1;
DWORD gBaseTextWritten = 0;
bool gBaseTextRefused = false;

void OnNewsList(const ReplyPart& part) {
  const int items = (part.length - kPayloadAt) / kNewsItemWireSize;
  if (items > 0) gNewsIndex.EnsureRoom(items);
  for (int i = 0; i < items; ++i) {
    const BYTE* wire = part.body + kPayloadAt + i * kNewsItemWireSize;
    NEWSITEM item{};
    item.typeAndRead = static_cast<DWORD>(wire[kNewsTypeAt]) << 1;
    item.id = ReadDword(wire + kNewsIdAt);
    item.dateTime = ReadDword(wire + kNewsTimeAt);
    std::memcpy(item.title, wire + kNewsTitleAt, kNewsTitleKept);
    item.title[kNewsTitleKept] = 0;
    gNewsIndex.Insert(item, true);
  }
  if (part.Last() && !gNewsIndex.fetching) Announce(kWireNews, kNewsListAnnounced, 0);
}

void OnNewsText(const ReplyPart& part) {
  if (part.First()) gNewsTextId = gReqQueue.FindNewsTextInFlight();
  if (gNewsTextId < 0) return;
  char folder[MAX_PATH], path[MAX_PATH];
  if (FormatPath(folder, sizeof folder, "%sdata\\info", gDataRoot)) (void)CreateDirectories(folder);
  NewsBodyPath(static_cast<DWORD>(gNewsTextId), path, sizeof path);
  (void)StoreReplyBytes(path, part.body + kPayloadAt, part.length - kPayloadAt, part.First(), false);  // a cache of the server's answer: asked again when missing
  if (!part.Last()) return;
  Announce(kWireNews, kNewsTextAnnounced, static_cast<LPARAM>(gNewsTextId));
  gNewsTextId = -1;
}

void OnNotesList(const ReplyPart& part) {
  const int category = part.body[1];
  char folder[MAX_PATH], path[MAX_PATH];
  if (!FormatPath(folder, sizeof folder, "%sdata\\notes", gDataRoot) ||
      !FormatPath(path, sizeof path, "%s\\notes%d.ls2", folder, category))
    return;
  (void)CreateDirectories(folder);  // the open below reports
  const HANDLE file = OpenForWriting(path, part.First());
  if (file == INVALID_HANDLE_VALUE) return;
  bool good = SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER;
  for (int at = kPayloadAt; good && at + kNoteRecordSize <= part.length; at += kNoteRecordSize) {
    const BYTE* wire = part.body + at;
    BYTE record[kNoteRecordSize] = {};
    std::memcpy(record, wire, kNoteHeadBytes);
    std::memcpy(record + kNoteMarkAt, &kNoteMark, sizeof kNoteMark);
    std::memcpy(record + kNoteTitleAt, wire + kNoteTitleWireAt, kNoteTitleSize);
    std::memcpy(record + kNoteNameAt, wire + kNoteNameWireAt, kNoteNameSize);
    std::memcpy(record + kNoteTimeAt, wire + kNoteTimeWireAt, sizeof(DWORD));
    good = WriteAll(file, record, kNoteRecordSize);
  }
  if (part.Last()) StampCacheFile(file);
  CloseHandle(file);
  if (part.Last()) Announce(kWireNotes, 0, category);
}

void OnNoteText(const ReplyPart& part) {
  char name[kNoteNameSize];
  if (!gReqQueue.FindNoteInFlight(name)) return;
  name[kNoteNameSize - 1] = 0;
  char folder[MAX_PATH], path[MAX_PATH];
  // A note name names a file in the notes folder and nothing else.
  if (!IsSafeCacheCode(name)) return DropUnsafeReply(part, name);
  if (!FormatPath(folder, sizeof folder, "%sdata\\notes", gDataRoot) ||
      !FormatPath(path, sizeof path, "%s\\%s", folder, name))
    return;
  (void)CreateDirectories(folder);
  (void)StoreReplyBytes(path, part.body + kPayloadAt, part.length - kPayloadAt, part.First(), false);  // a cache of the server's answer: asked again when missing
  if (part.Last() && gReplySinks.showNote) gReplySinks.showNote(name);
}

// The file of an instrument's reply in the market folder `folder`: "<code><suffix>".
bool InstrumentFile(const ReplyPart& part, int codeAt, const char* folder, const char* suffix, char* path,
                    TMarketData** market) {
  *market = ReplyMarket(part.body[0]);
  if (!*market || part.length < codeAt + kWireCodeSize) return false;
  char code[kReplyCodeSize];
  CodeOfField(part.body + codeAt, code);
  if (MarketFilePath(**market, folder, code, suffix, path, MAX_PATH)) return true;
  DropUnsafeReply(part, code);
  return false;
}

void AnnounceInstrument(const ReplyPart& part, BYTE type, DWORD low, int codeAt) {
  STKPTR instrument;
  if (part.Last() && FindReplyInstrument(part.body[0], part.body + codeAt, instrument))
    Announce(type, low, instrument.Packed());
}

// Weights, F10 texts and base indexes: appended (F10 texts replaced on part
// 0), a failed write deletes the file, the last part stamps it.
void StoreInstrumentFile(const ReplyPart& part, const char* path, int dataAt, int length, bool replaceOnFirst,
                         DWORD recordSize = 1) {
  if (length < 0) return;
  if (StoreReplyBytes(path, part.body + dataAt, length, replaceOnFirst && part.First(), true, recordSize) &&
      part.Last())
    StampCacheFileAt(path);
}

// Weights and F10 texts: the body after the code is the instrument's file;
// the last part is announced as `type`. A reply of `recordSize`-byte records
// starts after the whole records of the file it appends to; its later parts
// go on where the part before ended, whatever byte of a record that was.
void StoreWholeInstrumentFile(const ReplyPart& part, const char* folder, const char* suffix, bool replaceOnFirst,
                              BYTE type, DWORD recordSize = 1) {
  TMarketData* market;
  char path[MAX_PATH];
  if (!InstrumentFile(part, kWeightCodeAt, folder, suffix, path, &market)) return;
  StoreInstrumentFile(part, path, kWeightDataAt, part.length - kWeightDataAt, replaceOnFirst,
                      part.First() ? recordSize : 1);
  AnnounceInstrument(part, type, 0, kWeightCodeAt);
}

// The file of one section of an instrument's base data: "<code><section><extension>".
bool BaseSectionFile(const ReplyPart& part, int section, const char* extension, char* path) {
  char suffix[16];
  snprintf(suffix, sizeof suffix, "%u%s", static_cast<unsigned>(section), extension);
  TMarketData* market;
  return InstrumentFile(part, kBaseCodeAt, "base", suffix, path, &market);
}

}  // namespace

void ResetNewsState() { gNewsTextId = -1; }

void ResetBaseTextState() {
  gBaseTextWritten = 0;
  gBaseTextRefused = false;
}

void OnNews(const ReplyPart& part) {
  if (part.length < kPayloadAt) return;
  if (part.body[kSubKindAt] == kNewsList) OnNewsList(part);
  else if (part.body[kSubKindAt] == kNewsText) OnNewsText(part);
}

void OnNotes(const ReplyPart& part) {
  if (part.length < kPayloadAt) return;
  if (part.body[kSubKindAt] == kNotesList) OnNotesList(part);
  else if (part.body[kSubKindAt] == kNoteText) OnNoteText(part);
}

void OnWeights(const ReplyPart& part) {
  StoreWholeInstrumentFile(part, "weight", ".wgt", false, kWireWeights, kWeightRecordSize);
}

void OnF10Text(const ReplyPart& part) { StoreWholeInstrumentFile(part, "base", ".Txt", true, kWireF10Text); }

void OnBaseIndex(const ReplyPart& part) {
  if (part.length < kBaseIndexDataAt) return;
  const int section = part.body[kBaseSectionAt];
  char path[MAX_PATH];
  if (!BaseSectionFile(part, section, ".idx", path)) return;
  const int whole = (part.length - kBaseIndexDataAt) / kBaseIndexBlock * kBaseIndexBlock;
  StoreInstrumentFile(part, path, kBaseIndexDataAt, whole, false, kBaseIndexBlock);
  AnnounceInstrument(part, kWireBaseIndex, static_cast<DWORD>(section), kBaseCodeAt);
}

void OnBaseText(const ReplyPart& part) {
  if (part.length < kBaseTextDataAt) return;
  const int section = part.body[kBaseSectionAt];
  char path[MAX_PATH];
  if (!BaseSectionFile(part, section, ".txt", path)) return;
  LONG offset = static_cast<LONG>(ReadDword(part.body + kBaseOffsetAt));
  if (offset < 0) offset = 0;
  if (part.First()) {
    gBaseTextWritten = 0;
    gBaseTextRefused = offset > kMaxBaseTextOffset;
  }
  if (!gBaseTextRefused && offset <= kMaxBaseTextOffset) {
    const HANDLE file = OpenForWriting(path, false);
    if (file != INVALID_HANDLE_VALUE) {
      const DWORD size = GetFileSize(file, nullptr);
      if (part.First() && size < static_cast<DWORD>(offset)) {
        // Extending through the end of file fills the gap with zero bytes.
        // A gap not filled fails the write at the offset below.
        if (SetFilePointer(file, offset, nullptr, FILE_BEGIN) == static_cast<DWORD>(offset)) (void)SetEndOfFile(file);
      }
      const DWORD at = static_cast<DWORD>(offset) + gBaseTextWritten;
      const DWORD length = static_cast<DWORD>(part.length - kBaseTextDataAt);
      if (SetFilePointer(file, static_cast<LONG>(at), nullptr, FILE_BEGIN) == at &&
          WriteAll(file, part.body + kBaseTextDataAt, length))
        gBaseTextWritten += length;
      CloseHandle(file);
    }
  }
  AnnounceInstrument(part, kWireBaseText, static_cast<DWORD>(section), kBaseCodeAt);
}

void OnMessages(const ReplyPart& part) {
  const bool realtime = part.head.type == kWireRealtimeMessages;
  const char* path = realtime ? kRealtimeMessagesFile : kSystemMessagesFile;
  if (part.First()) (void)DeleteFileA(path);  // the store below starts it afresh
  if (part.length > kMessageTextAt)
    (void)StoreReplyBytes(path, part.body + kMessageTextAt, part.length - kMessageTextAt, false, false);
  if (!part.Last()) return;
  const LPARAM messageClass = realtime && part.length >= kMessageTextAt ? ReadDword(part.body) : 0;
  if (realtime && gReplySinks.trace) gReplySinks.trace(kRealtimeMessagesTrace);
  Announce(part.head.type, 0, messageClass);
}
