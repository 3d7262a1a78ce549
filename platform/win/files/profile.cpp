/*
 * Answers reads and writes of INI settings through documents that the INI store loads and edits. A
 * read turns the program's file name into a document, trying the names remembered as plain first
 * and the full path look-up next, then copies a value, a number or a listing out of it. A write
 * checks its arguments, resolves the path afresh and hands the store a function that changes the
 * document. The remembered names are shared between calls and kept under a lock. Failures reach
 * the caller through the last error.
 */
#include "platform/win/files/profile.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/files/ini_store.h"
#include "platform/win/files/paths.h"
#include "platform/win/text/text.h"
#include "platform/win/text/whole_gbk.h"

namespace {

using platform::IniDocument;

constexpr std::string_view kHexPrefix = "0x";

// Program paths whose file was last found under their plain host name (the
// path converted, no drive, no case resolved): HostPath would check that name
// exists and return it, and the store checks it again, so a read goes to the
// store at once. A file no longer there takes the full look-up again.
class PlainPaths {
 public:
  // The file's document when `fileName` is known here and its file is still
  // there. Looked up without copying either name, since a read of a setting
  // costs little more than the status of its file.
  std::shared_ptr<const IniDocument> Load(const char* fileName, DWORD* error) {
    // The lock stays held while the file loads, so the entry found cannot be erased or cleared by
    // another thread before its path is used.
    std::lock_guard<std::mutex> guard(lock_);
    auto found = paths_.find(std::string_view(fileName));
    if (found == paths_.end()) return nullptr;
    auto document = platform::LoadIniFile(found->second, error);
    if (*error != ERROR_SUCCESS) paths_.erase(found);
    return document;
  }
  void Remember(const char* fileName, const std::string& hostPath) {
    std::string plain = platform::GbkToUtf8(fileName);
    // Converted to UTF-8 first: the second byte of a GBK character can equal a backslash, and a
    // replacement in the GBK text would break that character.
    std::replace(plain.begin(), plain.end(), '\\', '/');
    // With a folder stored as "CFG", "cfg\a.ini" becomes "cfg/a.ini" but resolves to "CFG/a.ini",
    // so it is not remembered.
    if (plain != hostPath) return;
    std::lock_guard<std::mutex> guard(lock_);
    // A full table is emptied rather than trimmed; a name still in use comes back after its next
    // full look-up.
    if (paths_.size() >= kMostPaths) paths_.clear();
    paths_.emplace(fileName, hostPath);
  }

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  static constexpr size_t kMostPaths = 64;
  std::mutex lock_;
  std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> paths_;
};

PlainPaths& ThePlainPaths() {
  static PlainPaths paths;
  return paths;
}

const std::shared_ptr<const IniDocument>& EmptyDocument() {
  // Allocated and never freed, so reads during program exit still find it.
  static const auto* empty = new std::shared_ptr<const IniDocument>(std::make_shared<IniDocument>());
  return *empty;
}

std::shared_ptr<const IniDocument> Load(LPCSTR fileName) {
  // Stands for a null file name, and also sends a name unknown to the plain paths on to the
  // look-up below, since that leaves the error unchanged.
  DWORD error = ERROR_INVALID_PARAMETER;
  std::shared_ptr<const IniDocument> document;
  if (fileName) document = ThePlainPaths().Load(fileName, &error);
  if (fileName && error != ERROR_SUCCESS) {
    platform::HostPathPresence presence;
    const std::string hostPath = platform::HostPath(fileName, &presence);
    // A file that the path look-up found missing is read as the store reads
    // one: empty, without asking for its status again.
    if (presence == platform::HostPathPresence::kMissing) {
      error = ERROR_FILE_NOT_FOUND;
      document = EmptyDocument();
    } else if (presence == platform::HostPathPresence::kFolderMissing) {
      error = ERROR_PATH_NOT_FOUND;
      document = EmptyDocument();
    } else {
      document = platform::LoadIniFile(hostPath, &error);
      if (error == ERROR_SUCCESS) ThePlainPaths().Remember(fileName, hostPath);
    }
  }
  if (error != ERROR_SUCCESS) SetLastError(error);
  return document;
}

BOOL Edit(LPCSTR fileName, const std::function<bool(IniDocument&)>& edit) {
  const DWORD error = platform::EditIniFile(platform::HostPath(fileName), edit);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

// Needs a size of at least 1, since size-1 would wrap at 0. With size 4 and two two-byte
// characters only the first fits whole, so 2 is returned.
DWORD CopyValue(std::string_view value, LPSTR buffer, DWORD size) {
  const size_t copied = platform::WholeGbkPrefix(value, size - 1);
  std::memmove(buffer, value.data(), copied);  // the default may be the buffer itself
  buffer[copied] = '\0';
  return static_cast<DWORD>(copied);
}

// With "ab" and "cd" in 6 bytes, the first takes 3, one byte is left for text, and the buffer
// becomes "ab", "c" and two NULs; the result is 4.
DWORD CopyListing(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
  size_t used = 0;
  for (const std::string& item : items) {
    // The item, its NUL and the list's closing NUL must fit.
    if (used + item.size() + 2 > size) {
      if (size < 2) {
        buffer[0] = '\0';
        return 0;
      }
      // An earlier item may have ended at size-1, beyond size-2; the minimum makes the room 0
      // there instead of wrapping.
      const size_t room = size - 2 - std::min<size_t>(used, size - 2);
      const size_t cut = platform::WholeGbkPrefix(item, room);
      std::memcpy(buffer + used, item.data(), cut);
      std::memset(buffer + used + cut, 0, size - used - cut);
      return size - 2;
    }
    std::memcpy(buffer + used, item.data(), item.size());
    used += item.size();
    buffer[used++] = '\0';
  }
  buffer[used] = '\0';
  // An empty listing also ends in two NULs where there is room.
  if (used == 0 && size > 1) buffer[1] = '\0';
  return static_cast<DWORD>(used);
}

std::string_view WithoutQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value.remove_prefix(1);
    value.remove_suffix(1);
  }
  return value;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool HasLineBreak(LPCSTR text) { return text && std::strpbrk(text, "\r\n"); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accumulates as an unsigned 32-bit number, wrapping on overflow.
UINT ParseInteger(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  UINT base = 10;
  // A hex digit must follow the prefix: "0xg" stays decimal and gives 0, stopping at the x.
  if (text.size() > kHexPrefix.size() && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
      HexDigit(text[2]) >= 0) {
    base = 16;
    text.remove_prefix(kHexPrefix.size());
  }
  UINT value = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0 || static_cast<UINT>(digit) >= base) break;
    value = value * base + static_cast<UINT>(digit);
  }
  // "-0x10" gives 16 and then 0xFFFFFFF0, the bits of -16.
  return negative ? 0u - value : value;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  auto document = Load(fileName);
  if (!document) document = std::make_shared<IniDocument>();
  if (!section) return CopyListing(document->SectionNames(), buffer, size);
  if (!key) return CopyListing(document->KeyNames(section), buffer, size);
  if (const std::string* value = document->Find(section, key)) return CopyValue(WithoutQuotes(*value), buffer, size);
  // Replaces the error Load may have set, so a missing folder also ends as a missing file here.
  SetLastError(ERROR_FILE_NOT_FOUND);
  std::string_view fallback = defaultValue ? defaultValue : "";
  while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);
  return CopyValue(fallback, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  auto document = section && key ? Load(fileName) : nullptr;
  const std::string* value = document ? document->Find(section, key) : nullptr;
  if (!value) return static_cast<UINT>(defaultValue);
  const std::string_view text = WithoutQuotes(*value);
  // A quoted empty value counts as empty too; text without digits gives 0, not the default.
  return text.empty() ? static_cast<UINT>(defaultValue) : ParseInteger(text);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section && !key && !value) return TRUE;  // nothing is held back to flush
  if (!section || !fileName || (key && !*key) || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Edit(fileName, [&](IniDocument& document) {
    // The key is tested first: without one the section goes, even if a value was given.
    if (!key) return document.DeleteSection(section);
    if (!value) return document.DeleteKey(section, key);
    return document.SetValue(section, key, value);
  });
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  auto document = section ? Load(fileName) : nullptr;
  return CopyListing(document ? document->SectionLines(section) : std::vector<std::string>{}, buffer, size);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName) {
  return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, fileName);
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName) {
  if (!section || !fileName || HasLineBreak(section)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!lines) return Edit(fileName, [&](IniDocument& document) { return document.DeleteSection(section); });
  std::vector<std::string> parsed;
  // Each step passes one line and its NUL; an empty string ends the list, so the input needs the
  // second NUL.
  for (LPCSTR line = lines; *line; line += std::strlen(line) + 1) {
    if (HasLineBreak(line)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    parsed.emplace_back(line);
  }
  // Runs after every line has passed the check, so a refused line leaves the file untouched. An
  // empty listing arrives here with no lines, unlike a null one.
  return Edit(fileName, [&](IniDocument& document) { return document.ReplaceSection(section, parsed); });
}
