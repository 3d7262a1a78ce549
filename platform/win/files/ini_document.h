// One INI file as lines, with an index for lookups. Internal to platform/.
//
// Every line is kept with its bytes, so comments, blank lines and lines the
// parser does not understand come back unchanged when the file is written;
// only lines that an edit touches are rebuilt ("key=value"). Section and key
// names compare without regard to ASCII letter case; the bytes of GBK
// characters are compared as they are. Where a section or a key appears twice,
// the first one counts.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class IniDocument {
 public:
  static IniDocument Parse(std::string_view bytes);
  // Every line ended by CRLF.
  std::string Serialize() const;

  // The value as written, blanks around it trimmed, quotes kept; null when the
  // section or key is missing. A key line without "=" has the empty value.
  const std::string* Find(std::string_view section, std::string_view key) const;
  // Each name once, in file order, spelled as first written.
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;
  // The key lines of the section as "key=value" (or "key" where there is no "=").
  std::vector<std::string> SectionLines(std::string_view section) const;

  // Edits answer whether anything changed.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);
  // The key lines of the section become `lines` (each parsed as a line of the
  // file); other lines of the section stay. Creates the section when missing.
  bool ReplaceSection(std::string_view section, const std::vector<std::string>& lines);

 private:
  enum class Kind { kOther, kSection, kKey };
  struct Line {
    std::string text;  // without its line end
    Kind kind = Kind::kOther;
    std::string name;   // section or key, trimmed
    std::string value;  // keys only, trimmed
    bool hasEquals = false;
  };
  struct Section {
    size_t header;  // line index of "[name]"
    size_t end;     // one past its last line
    std::unordered_map<std::string, size_t> keys;  // folded key -> first line
  };

  static Line ParseLine(std::string_view text, bool insideSection);
  static std::string KeyLineText(std::string_view key, std::string_view value);
  static Line HeaderLine(std::string_view section);
  void Reindex();
  const Section* FindSection(std::string_view name) const;

  std::vector<Line> lines_;
  std::vector<Section> sections_;                          // in file order
  std::unordered_map<std::string, size_t> firstSection_;  // folded name -> index into sections_
};

}  // namespace platform
