/*
 * Edits INI files in two ways. TIniFile hands its work to the Win32 profile functions at once:
 * reads go through a buffer that grows until the answer fits, listings are split into string
 * lists, and numbers and booleans travel as text through ReadString and WriteString. TMemIniFile
 * queues its writes and applies them together when UpdateFile is called, so nothing reaches the
 * file before that.
 */
#include "platform/vcl/core/inifile.h"

#include <cstring>
#include <vector>

#include "platform/vcl/core/strings.h"
#include "platform/win/files/profile.h"
#include "platform/win/files/ini_store.h"
#include "platform/win/files/paths.h"

namespace {

// Doubling from 1024 lands exactly on kMaxBufferBytes (2^10 to 2^24), so the last attempt uses the
// full limit.
constexpr DWORD kFirstBufferBytes = 1024;
// Values and listings beyond this are cut, as the profile functions cut them.
constexpr DWORD kMaxBufferBytes = 16u << 20;

// Calls read with growing buffers until the result fits. `listing`: the
// result is NUL-separated texts, which the profile functions cut two short.
template <typename Read>
std::vector<char> ReadWhole(Read read, bool listing, DWORD* length) {
  std::vector<char> buffer;
  for (DWORD size = kFirstBufferBytes;; size *= 2) {
    buffer.assign(size, '\0');
    *length = read(buffer.data(), size);
    // The profile functions report a cut result only by its length: size - 1 for a value, size - 2
    // for a listing. With 1024 bytes, a value of 1023 or a listing of 1022 therefore counts as cut
    // and is read again with 2048, even if it happened to fit exactly.
    DWORD cut = listing ? size - 2 : size - 1;
    if (*length < cut || size >= kMaxBufferBytes) return buffer;
  }
}

// Replaces the contents of the list with the NUL-separated texts. For "a", NUL, "bc", NUL and a
// length of 5, the NULs at 1 and 4 close the two texts. The update bracket lets a TStringList
// raise OnChange once for the whole refill.
void AddListing(const std::vector<char>& buffer, DWORD length, TStrings* strings) {
  strings->BeginUpdate();
  strings->Clear();
  size_t start = 0;
  for (size_t i = 0; i < length; ++i) {
    if (buffer[i] != '\0') continue;
    // Two NULs in a row add nothing, as an empty text is no name.
    if (i > start) strings->Add(AnsiString(buffer.data() + start, static_cast<int>(i - start)));
    start = i + 1;
  }
  // A last text that has no NUL within length would otherwise be lost.
  if (length > start) strings->Add(AnsiString(buffer.data() + start, static_cast<int>(length - start)));
  strings->EndUpdate();
}

}  // namespace

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& ident,
                                const AnsiString& defaultValue) const {
  DWORD length;
  auto buffer = ReadWhole(
      [&](char* b, DWORD size) {
        return GetPrivateProfileStringA(section.c_str(), ident.c_str(), defaultValue.c_str(), b, size,
                                        FileName.c_str());
      },
      false, &length);
  return AnsiString(buffer.data(), static_cast<int>(length));
}

int TIniFile::ReadInteger(const AnsiString& section, const AnsiString& ident, int defaultValue) const {
  // Reading with an empty default makes a missing key and an empty value look the same, and both
  // give defaultValue.
  AnsiString s = ReadString(section, ident, AnsiString());
  return s.IsEmpty() ? defaultValue : s.ToIntDef(defaultValue);
}

bool TIniFile::ReadBool(const AnsiString& section, const AnsiString& ident, bool defaultValue) const {
  // The default travels as 1 or 0, so a text that is no number gives the default too.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value) {
  return WritePrivateProfileStringA(section.c_str(), ident.c_str(), value.c_str(), FileName.c_str()) != FALSE;
}

bool TIniFile::WriteInteger(const AnsiString& section, const AnsiString& ident, int value) {
  return WriteString(section, ident, IntToStr(value));
}

bool TIniFile::WriteBool(const AnsiString& section, const AnsiString& ident, bool value) {
  return WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::ReadSection(const AnsiString& section, TStrings* strings) const {
  if (!strings) return;
  DWORD length;
  auto buffer = ReadWhole(
      [&](char* b, DWORD size) {
        // A null key name asks for the names of the keys in the section instead of a value.
        return GetPrivateProfileStringA(section.c_str(), nullptr, nullptr, b, size, FileName.c_str());
      },
      true, &length);
  AddListing(buffer, length, strings);
}

void TIniFile::ReadSections(TStrings* strings) const {
  if (!strings) return;
  DWORD length;
  auto buffer = ReadWhole(
      [&](char* b, DWORD size) { return GetPrivateProfileSectionNamesA(b, size, FileName.c_str()); }, true,
      &length);
  AddListing(buffer, length, strings);
}

void TIniFile::ReadSectionValues(const AnsiString& section, TStrings* strings) const {
  if (!strings) return;
  TStringList keys;
  ReadSection(section, &keys);
  strings->BeginUpdate();
  strings->Clear();
  // The value is fetched by a separate read for each key, so it comes out just as ReadString gives
  // it, with enclosing quotes taken off by the profile function.
  for (int i = 0; i < keys.Count(); ++i) strings->Add(keys[i] + "=" + ReadString(section, keys[i], AnsiString()));
  strings->EndUpdate();
}

bool TIniFile::EraseSection(const AnsiString& section) {
  // A null key name removes the section together with its keys.
  return WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, FileName.c_str()) != FALSE;
}

bool TIniFile::DeleteKey(const AnsiString& section, const AnsiString& ident) {
  // A null value removes the line; an empty text would leave the key in place with nothing after
  // the equals sign.
  return WritePrivateProfileStringA(section.c_str(), ident.c_str(), nullptr, FileName.c_str()) != FALSE;
}

// Judged by the keys, so a section header with no keys under it counts as absent.
bool TIniFile::SectionExists(const AnsiString& section) const {
  TStringList keys;
  ReadSection(section, &keys);
  return keys.Count() > 0;
}

bool TIniFile::ValueExists(const AnsiString& section, const AnsiString& ident) const {
  TStringList keys;
  ReadSection(section, &keys);
  // Names are compared, not values, so a key with an empty value exists. The list has its default
  // settings and ignores case.
  return keys.IndexOf(ident) >= 0;
}

bool TMemIniFile::WriteString(const AnsiString& section, const AnsiString& ident, const AnsiString& value) {
  const auto breaks = [](const AnsiString& text) { return std::strpbrk(text.c_str(), "\r\n") != nullptr; };
  // A line break in one of the three would split the entry over two lines of the file, so the
  // write is refused before it is queued. True means that the write is held, not that it has
  // reached the file.
  if (ident.IsEmpty() || breaks(section) || breaks(ident) || breaks(value)) return false;
  writes_.push_back({section, ident, value});
  return true;
}

bool TMemIniFile::WriteInteger(const AnsiString& section, const AnsiString& ident, int value) {
  return WriteString(section, ident, IntToStr(value));
}

bool TMemIniFile::UpdateFile() {
  // With nothing held the file is left alone.
  if (writes_.empty()) return true;
  const DWORD error = platform::EditIniFile(platform::HostPath(FileName.c_str()), [&](platform::IniDocument& file) {
    // The |= calls SetValue for each held write; a short-circuiting || would skip the writes after
    // the first change. The queue runs in the order of the calls, so later writes come after
    // earlier ones.
    bool changed = false;
    for (const Write& w : writes_) changed |= file.SetValue(w.section.c_str(), w.ident.c_str(), w.value.c_str());
    return changed;
  });
  if (error != ERROR_SUCCESS) {
    // Passes the cause on to GetLastError. Returning before the clear keeps the writes, so
    // UpdateFile can be called again.
    SetLastError(error);
    return false;
  }
  writes_.clear();
  return true;
}
