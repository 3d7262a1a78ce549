// TDbfTable: a dBase III table read whole into memory, read-only.
#pragma once

#include "platform/win/winapi.h"

// One field of the table.
struct TDbfField {
  static constexpr int kDescriptorSize = 32;
  static constexpr int kNameLength = 11;

  // The descriptor as read, with the field's offset in its data-address slot.
  BYTE descriptor[kDescriptorSize];
  char name[kNameLength + 1];
  char type;
  // Byte offset within the record (the deletion flag is byte 0), length, decimals.
  int offset;
  int length;
  int decimals;
};

class TDbfTable {
 public:
  static constexpr int kMaxFields = 256;

  explicit TDbfTable(const char* fileName);
  ~TDbfTable();
  TDbfTable(const TDbfTable&) = delete;
  TDbfTable& operator=(const TDbfTable&) = delete;

  // Reads the header, the field table and every record, then makes record 0
  // current; with keepOpen false the file is closed again at once. The file
  // is opened for reading only. True at once when already open. Fails,
  // leaving the table closed, for a missing or unreadable file and for a
  // header that does not describe the file: a field count outside 1..256, a
  // zero record length, a field reaching past the record or a header longer
  // than the file. Records are those wholly in the file, no more than the
  // header's count.
  bool Open(bool keepOpen);
  // Closes the file and releases everything read; the table can be opened again.
  void Close();

  bool IsOpen() const { return open_; }
  int GetFieldCount() const { return fieldCount_; }
  int GetRecordCount() const { return recordCount_; }
  int GetRecordLength() const { return static_cast<int>(recordLength_); }
  int GetCurrentRecord() const { return currentRecord_; }
  // The field object, or null out of range.
  const TDbfField* GetFieldInfo(int index) const;

  // Index of the field whose name equals `name` without regard to case, or -1.
  int FindField(const char* name) const;
  // Copies record `index` into the current-record buffer; false out of range.
  bool LoadRecord(int index);
  // As LoadRecord, and false when the table is not open.
  bool GoTo(int index);
  // Copies the field's bytes from the current record into the value buffer,
  // NUL-terminated and untrimmed, up to its first NUL or half character;
  // false out of range.
  bool GetField(int fieldIndex);
  // The last value GetField read.
  const char* GetValue() const { return value_; }
  // The named field of the current record (untrimmed), or null when there is
  // no such field. Valid until the next read of a field.
  const char* GetFieldString(const char* name);

  // For a table in ascending order of a numeric field, each record covering
  // the keys from its own number up: the index of the record before the first
  // one whose number exceeds `key`, leaving that first record current. -1 when
  // the field does not exist, when no record exceeds the key (the record
  // current before is current again) and when the first record does.
  int LocateNumeric(const char* name, int key);

 private:
  bool ReadTable();
  bool BuildFields();

  char fileName_[MAX_PATH];
  int file_ = -1;
  int currentRecord_ = 0;
  BYTE header_[16] = {};
  BYTE* descriptors_ = nullptr;
  BYTE* records_ = nullptr;
  BYTE* record_ = nullptr;
  char* value_ = nullptr;
  bool open_ = false;
  TDbfField* fields_ = nullptr;
  int fieldCount_ = 0;
  DWORD recordLength_ = 0;
  int recordCount_ = 0;
};
