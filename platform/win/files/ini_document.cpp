/*
 * Splits INI bytes into lines, classifies each as section header, key or other, and answers
 * look-ups and edits on that list. Parse feeds each line through ParseLine, and Reindex then
 * records where sections and their first keys lie, as positions in lines_ under folded names.
 * Look-ups go through FindSection and this index. Edits work on lines_ directly, and those that
 * add or remove lines rebuild the index before returning, since the stored positions no longer
 * fit. Serialize needs only the lines, not the index.
 */
#include "platform/win/files/ini_document.h"

#include <cstddef>

namespace platform {
namespace {

constexpr char kCommentStart = ';';
constexpr char kSectionOpen = '[';
constexpr char kSectionClose = ']';
constexpr char kKeyValueSeparator = '=';
constexpr unsigned char kFirstGbkLeadByte = 0x81;
constexpr std::string_view kLineEnd = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimStart(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  s = TrimStart(s);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsGbkLeadByte(char c) { return static_cast<unsigned char>(c) >= kFirstGbkLeadByte; }

// Position of an ASCII character, skipping the second bytes of GBK characters
// (which may equal ']' or a letter).
size_t FindAscii(std::string_view s, char wanted) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsGbkLeadByte(s[i])) {
      ++i;
    } else if (s[i] == wanted) {
      return i;
    }
  }
  return std::string_view::npos;
}

// The comparison key of a section or key name: trimmed, ASCII letters lower case.
std::string Fold(std::string_view name) {
  name = Trim(name);
  std::string folded(name);
  for (size_t i = 0; i < folded.size(); ++i) {
    if (IsGbkLeadByte(folded[i])) {
      // The second byte of a GBK character can lie in 'A' to 'Z'; lowering it would turn the
      // character into another one.
      ++i;
    } else if (folded[i] >= 'A' && folded[i] <= 'Z') {
      folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
    }
  }
  return folded;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument document;
  bool insideSection = false;
  while (!bytes.empty()) {
    const size_t newline = bytes.find('\n');
    std::string_view text = bytes.substr(0, newline);
    // Without the npos case, newline + 1 would wrap to 0 and the loop would never get past a last
    // line that has no line end.
    bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    Line line = ParseLine(text, insideSection);
    // Once set it stays set, since after the first header every later line belongs to some
    // section.
    insideSection = insideSection || line.kind == Kind::kSection;
    document.lines_.push_back(std::move(line));
  }
  document.Reindex();
  return document;
}

std::string IniDocument::Serialize() const {
  size_t total = 0;
  for (const Line& line : lines_) total += line.text.size() + kLineEnd.size();
  std::string bytes;
  bytes.reserve(total);
  for (const Line& line : lines_) {
    bytes += line.text;
    bytes += kLineEnd;
  }
  return bytes;
}

IniDocument::Line IniDocument::ParseLine(std::string_view text, bool insideSection) {
  Line line;
  line.text = std::string(text);
  const std::string_view body = TrimStart(text);
  if (body.empty() || body.front() == kCommentStart) return line;
  if (body.front() == kSectionOpen) {
    const std::string_view inside = body.substr(1);
    line.kind = Kind::kSection;
    // Without a closing bracket FindAscii gives npos and substr takes the rest, so "[video" names
    // the section "video". Text after the bracket stays in line.text only.
    line.name = std::string(Trim(inside.substr(0, FindAscii(inside, kSectionClose))));
    return line;
  }
  if (!insideSection) return line;  // keys before the first section belong to none
  // The first separator splits the line: "a=b=c" has the key "a" and the value "b=c".
  const size_t equals = FindAscii(body, kKeyValueSeparator);
  const std::string_view key = Trim(body.substr(0, equals));
  // A line such as "=5" has no key, so it stays kOther and is only carried along.
  if (key.empty()) return line;
  line.kind = Kind::kKey;
  line.name = std::string(key);
  if (equals != std::string_view::npos) {
    line.hasEquals = true;
    line.value = std::string(Trim(body.substr(equals + 1)));
  }
  return line;
}

std::string IniDocument::KeyLineText(std::string_view key, std::string_view value) {
  std::string text(key);
  text += kKeyValueSeparator;
  text += value;
  return text;
}

IniDocument::Line IniDocument::HeaderLine(std::string_view section) {
  std::string text(1, kSectionOpen);
  text += Trim(section);
  text += kSectionClose;
  // Parsing the built text fills kind and name by the same rules as a header read from a file.
  return ParseLine(text, true);
}

void IniDocument::Reindex() {
  sections_.clear();
  firstSection_.clear();
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::kSection) {
      // A section runs to the end of the file until the next header cuts it short: for "[a]",
      // "x=1", "[b]" the ranges are 0 to 2 and 2 to 3.
      if (!sections_.empty()) sections_.back().end = i;
      sections_.push_back(Section{i, lines_.size(), {}});
      // emplace leaves an existing entry alone, which is what makes the first of several equal
      // names count; the keys below rely on it too.
      firstSection_.emplace(Fold(line.name), sections_.size() - 1);
    } else if (line.kind == Kind::kKey && !sections_.empty()) {
      sections_.back().keys.emplace(Fold(line.name), i);
    }
  }
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const {
  auto it = firstSection_.find(Fold(name));
  return it == firstSection_.end() ? nullptr : &sections_[it->second];
}

const std::string* IniDocument::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  auto it = s->keys.find(Fold(key));
  // The pointer leads into lines_, so it must not be used after an edit of the document.
  return it == s->keys.end() ? nullptr : &lines_[it->second].value;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < sections_.size(); ++i) {
    const std::string& name = lines_[sections_[i].header].name;
    // An empty name would end a NUL-separated list early.
    if (!name.empty() && firstSection_.at(Fold(name)) == i) names.push_back(name);
  }
  return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const Section* s = FindSection(section);
  if (!s) return names;
  for (size_t i = s->header + 1; i < s->end; ++i) {
    // Reindex entered every key line of this range, so at() finds the name; a repeated key maps to
    // its first line and is skipped here.
    if (lines_[i].kind == Kind::kKey && s->keys.at(Fold(lines_[i].name)) == i) names.push_back(lines_[i].name);
  }
  return names;
}

std::vector<std::string> IniDocument::SectionLines(std::string_view section) const {
  std::vector<std::string> result;
  const Section* s = FindSection(section);
  if (!s) return result;
  for (size_t i = s->header + 1; i < s->end; ++i) {
    const Line& line = lines_[i];
    if (line.kind != Kind::kKey) continue;
    // Built from the trimmed parts, so " a = 1" comes out as "a=1". Unlike KeyNames, this lists
    // repeated keys each time.
    result.push_back(line.hasEquals ? KeyLineText(line.name, line.value) : line.name);
  }
  return result;
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  const Section* s = FindSection(section);
  if (!s) {
    lines_.push_back(HeaderLine(section));
    lines_.push_back(ParseLine(KeyLineText(key, value), true));
    Reindex();
    return true;
  }
  auto it = s->keys.find(Fold(key));
  if (it != s->keys.end()) {
    Line& line = lines_[it->second];
    // Values compare trimmed, so setting "5" over "a = 5" changes nothing and keeps the spacing. A
    // bare "a" set to the empty value is still rewritten, as "a=".
    if (line.hasEquals && line.value == Trim(value)) return false;
    // The line keeps its position and the spelling of its key, so the index needs no rebuild.
    line = ParseLine(KeyLineText(line.name, value), true);
    return true;
  }
  // The new key goes below the last key line, ahead of trailing blanks and comments: with the
  // header at 4, a key at 5 and a blank at 6, it lands at 6. Without keys it follows the header.
  size_t at = s->header + 1;
  for (size_t i = s->header + 1; i < s->end; ++i) {
    if (lines_[i].kind == Kind::kKey) at = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(KeyLineText(key, value), true));
  Reindex();
  return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  const Section* s = FindSection(section);
  if (!s) return false;
  const std::string folded = Fold(key);
  bool changed = false;
  // Every repeat of the key goes, else the next one would take effect. Walking backwards, an erase
  // shifts only lines already visited; `s` stays usable because Reindex waits until after the
  // loop.
  for (size_t i = s->end; i-- > s->header + 1;) {
    if (lines_[i].kind == Kind::kKey && Fold(lines_[i].name) == folded) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  if (changed) Reindex();
  return changed;
}

bool IniDocument::DeleteSection(std::string_view section) {
  const std::string folded = Fold(section);
  bool changed = false;
  // Removes all sections of this name, each with its comments and blank lines. Going from last to
  // first keeps the stored ranges of the earlier sections right while the index is out of date.
  for (size_t i = sections_.size(); i-- > 0;) {
    const Section& s = sections_[i];
    if (Fold(lines_[s.header].name) != folded) continue;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(s.header), lines_.begin() + static_cast<std::ptrdiff_t>(s.end));
    changed = true;
  }
  if (changed) Reindex();
  return changed;
}

bool IniDocument::ReplaceSection(std::string_view section, const std::vector<std::string>& lines) {
  std::vector<Line> replacement;
  for (const std::string& text : lines) {
    Line line = ParseLine(text, true);
    // A section header here would move the lines after it into another section.
    if (line.kind == Kind::kSection || Trim(line.text).empty()) continue;
    replacement.push_back(std::move(line));
  }
  const Section* s = FindSection(section);
  size_t at = 0;  // where the first old key line was, else just below the header
  if (!s) {
    lines_.push_back(HeaderLine(section));
    at = lines_.size();
  } else {
    at = s->header + 1;
    for (size_t i = s->end; i-- > s->header + 1;) {
      if (lines_[i].kind != Kind::kKey) continue;
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      // The last assignment comes from the topmost key. With the header at 0, keys at 2 and 4 and
      // comments at 1 and 3, `at` ends as 2 and the new lines go between the two comments.
      at = i;
    }
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), replacement.begin(), replacement.end());
  Reindex();
  return true;
}

}  // namespace platform
