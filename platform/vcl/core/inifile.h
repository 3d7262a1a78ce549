// TIniFile: an INI file read and written through the profile functions, so it
// sees and makes the same files as they do. Writing returns at once; reading
// gives the default for a missing key.
#pragma once

#include "platform/vcl/core/ansistring.h"
#include "platform/vcl/core/object.h"
#include <vector>


class TStrings;

class TIniFile : public TObject {
 public:
  explicit TIniFile(const AnsiString& fileName) : FileName(fileName) {}

  AnsiString ReadString(const AnsiString& section, const AnsiString& ident, const AnsiString& defaultValue) const;
  // Decimal or hex ("$" or "0x"); a value that is no number gives the default.
  int ReadInteger(const AnsiString& section, const AnsiString& ident, int defaultValue) const;
  // A number: non-zero is true.
  bool ReadBool(const AnsiString& section, const AnsiString& ident, bool defaultValue) const;
  [[nodiscard]] bool WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value);
  [[nodiscard]] bool WriteInteger(const AnsiString& section, const AnsiString& ident, int value);
  [[nodiscard]] bool WriteBool(const AnsiString& section, const AnsiString& ident, bool value);

  // Key names of the section, section names, and "key=value" lines.
  void ReadSection(const AnsiString& section, TStrings* strings) const;
  void ReadSections(TStrings* strings) const;
  void ReadSectionValues(const AnsiString& section, TStrings* strings) const;
  bool EraseSection(const AnsiString& section);
  bool DeleteKey(const AnsiString& section, const AnsiString& ident);
  bool SectionExists(const AnsiString& section) const;
  bool ValueExists(const AnsiString& section, const AnsiString& ident) const;

  const AnsiString FileName;
};

// TMemIniFile: writes held in memory until UpdateFile, which applies them in
// order to the file as it is then, in one replacement of the file: a crash
// leaves the old text or the new one, never a part of the writes.
class TMemIniFile : public TObject {
 public:
  explicit TMemIniFile(const AnsiString& fileName) : FileName(fileName) {}

  // False for what the file cannot hold (an empty key name, a line break).
  bool WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value);
  bool WriteInteger(const AnsiString& section, const AnsiString& ident, int value);
  // False when the file could not be written (it stays as it was); the
  // writes are then still held.
  [[nodiscard]] bool UpdateFile();

  const AnsiString FileName;

 private:
  struct Write {
    AnsiString section, ident, value;
  };
  std::vector<Write> writes_;
};
