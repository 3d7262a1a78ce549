/*
 * Turns the readable indicator source into a linked list of groups with compiled indicators.
 * SourceReader takes the text line by line and collects one indicator at a time in index_, with
 * section_ telling whether a line is a field, formula text or help text. The "end" line converts
 * the collected texts to GBK, compiles the indicator and hands it to the current group. The first
 * error stops the reading, and BuildStoreFromSource then deletes whatever was built.
 */
#include "tools/indexstore/store_source.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "formula/language/gbk_cut.h"
#include "formula/store/index_record.h"
#include "platform/win/text/text.h"

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// One indicator being read.
struct Pending {
  IndexRecord record;
  // The line of the "[index" header, kept for reporting compile errors.
  int line = 0;
  DWORD kind = 0;
  bool relative = false;
};

class SourceReader {
 public:
  SourceReader(CZtIndexGroup*& groups, SourceError& error) : groups_(groups), error_(error) {}

  bool Read(const std::string& utf8) {
    std::istringstream in(utf8);
    std::string raw;
    while (std::getline(in, raw)) {
      ++line_;
      // Sources with CRLF endings lose the CR here, since ReadLine adds its own line ends to
      // formula and help text.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      if (!ReadLine(raw)) return false;
    }
    if (index_) return Fail("indicator without \"end\"");
    return true;
  }

 private:
  // Has a meaning only while index_ is set.
  enum class Section { kFields, kFormula, kHelp };

  // Returns false so that a caller can report and leave in one statement; the line given is the
  // current line_.
  bool Fail(const std::string& message) {
    error_ = {line_, message};
    return false;
  }

  bool ReadLine(const std::string& raw) {
    // Inside a formula only "help:" is special, so blank lines and lines starting with '#' or '['
    // are kept as formula text. Help text is treated the same way up to "end".
    if (index_ && section_ == Section::kFormula) {
      if (Trim(raw) == "help:") {
        section_ = Section::kHelp;
        return true;
      }
      formula_ += raw + "\r\n";
      return true;
    }
    if (index_ && section_ == Section::kHelp) {
      if (Trim(raw) == "end") return FinishIndex();
      // The line break goes between lines, not after the last one, and empty lines before the
      // first help text leave no trace.
      if (!help_.empty()) help_ += "\r\n";
      help_ += raw;
      return true;
    }
    const std::string text = Trim(raw);
    if (text.empty() || text[0] == '#') return true;
    if (StartsWith(text, "[group ") && text.back() == ']') {
      if (index_) return Fail("group inside an indicator");
      // The prefix takes 7 characters and the bracket one more: "[group G]" has 9, so one
      // character from position 7 is the name.
      auto* group = new CZtIndexGroup(Gbk(text.substr(7, text.size() - 8)).c_str());
      *tail_ = group;
      // The group is already reachable from the caller's head pointer, so a later failure can free
      // it; the tail moves on so that groups keep the source's order.
      tail_ = &group->next;
      group_ = group;
      return true;
    }
    if (StartsWith(text, "[index ") && text.back() == ']') {
      if (index_) return Fail("indicator inside an indicator");
      if (!group_) return Fail("indicator before the first group");
      index_ = std::make_unique<Pending>();
      index_->line = line_;
      const std::string name = Gbk(text.substr(7, text.size() - 8));
      // The limit counts GBK bytes, two to a Chinese character: seven such characters fit, eight
      // do not.
      if (name.empty() || name.size() > 15) return Fail("name empty or longer than 15 bytes");
      CopyGbkField(index_->record.name, sizeof index_->record.name, name.c_str(), name.size());
      section_ = Section::kFields;
      formula_.clear();
      help_.clear();
      return true;
    }
    if (!index_) return Fail("field outside an indicator");
    if (text == "formula:") {
      section_ = Section::kFormula;
      return true;
    }
    // The first '=' splits the line, so a value may itself contain one.
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return Fail("expected \"key = value\"");
    return ReadField(Trim(text.substr(0, equals)), Trim(text.substr(equals + 1)));
  }

  bool ReadField(const std::string& key, const std::string& value) {
    IndexRecord& record = index_->record;
    if (key == "description") {
      const std::string gbk = Gbk(value);
      if (gbk.size() > IndexRecord::kMaxDescription) return Fail("description longer than 511 bytes");
      CopyGbkField(record.description, sizeof record.description, gbk.c_str(), gbk.size());
    } else if (key == "password") {
      const std::string gbk = Gbk(value);
      if (gbk.size() > 31) return Fail("password longer than 31 bytes");
      CopyGbkField(record.password, sizeof record.password, gbk.c_str(), gbk.size());
    } else if (key == "kind") {
      index_->kind = static_cast<DWORD>(std::atoi(value.c_str()));
      // The value is unsigned here, so a negative number wraps to a huge one and is refused as
      // well.
      if (index_->kind > 2) return Fail("kind must be 0, 1 or 2");
    } else if (key == "relative") {
      index_->relative = value == "1";
    } else if (key == "param") {
      return ReadParam(value);
    } else {
      return Fail("unknown key \"" + key + "\"");
    }
    return true;
  }

  bool ReadParam(const std::string& value) {
    std::vector<std::string> parts;
    std::istringstream in(value);
    std::string part;
    while (std::getline(in, part, ',')) parts.push_back(Trim(part));
    if (parts.size() != 4) return Fail("param = NAME, MIN, MAX, DEFAULT");
    CZtIndexParam param{};
    const std::string name = Gbk(parts[0]);
    if (name.empty() || name.size() > 31) return Fail("parameter name empty or longer than 31 bytes");
    CopyGbkField(param.name, sizeof param.name, name.c_str(), name.size());
    param.minimum = std::atof(parts[1].c_str());
    param.maximum = std::atof(parts[2].c_str());
    param.defaultValue = std::atof(parts[3].c_str());
    param.fourth = 1.0;
    param.current = param.defaultValue;
    // "N, 5, 1, 3" fails here because its minimum 5 lies above its maximum 1.
    if (param.minimum > param.maximum || param.defaultValue < param.minimum || param.defaultValue > param.maximum) {
      return Fail("parameter range must hold its default");
    }
    // Checked before the push, so the sixteenth parameter is accepted and the seventeenth refused.
    if (index_->record.params.size() >= static_cast<size_t>(kMaxParams)) return Fail("more than 16 parameters");
    index_->record.params.push_back(param);
    return true;
  }

  bool FinishIndex() {
    IndexRecord& record = index_->record;
    record.formula = Gbk(formula_);
    record.help = Gbk(help_);
    // The kind goes into the flags unshifted, which works because ReadField held it to 0, 1 or 2.
    record.flags = (record.password[0] ? kIndexHasPassword : 0) | kIndexSystem | index_->kind | (index_->relative ? kIndexRelativeOverlay : 0);
    auto index = std::make_unique<CZtIndex>();
    if (!BuildIndexFromRecord(record, *index)) {
      // Compiling waits until "end", so the reported line is set back to the indicator's header;
      // the byte position in the message leads into the formula.
      line_ = index_->line;
      return Fail(std::string(record.name) + ": " + platform::GbkToUtf8(index->ErrorMessage()) + " at byte " +
                  std::to_string(index->ErrorPosition()));
    }
    if (index->paramCount != static_cast<int>(record.params.size())) return Fail("duplicate parameter name");
    // The group takes over the raw pointer. It exists by now, since an indicator header before the
    // first group is refused.
    group_->AddIndex(index.release());
    index_.reset();
    return true;
  }

  static std::string Gbk(const std::string& utf8) { return platform::Utf8ToGbk(utf8); }

  CZtIndexGroup*& groups_;
  // Starts at the caller's own head pointer, so the first group needs no special case. groups_
  // must stay declared before it, as members are initialised in that order.
  CZtIndexGroup** tail_ = &groups_;
  CZtIndexGroup* group_ = nullptr;
  SourceError& error_;
  int line_ = 0;
  std::unique_ptr<Pending> index_;
  Section section_ = Section::kFields;
  std::string formula_;
  std::string help_;
};

}  // namespace

bool BuildStoreFromSource(const std::string& utf8, CZtIndexGroup*& groups, SourceError& error) {
  // Cleared first, so a failure before any group leaves only a null pointer to delete.
  groups = nullptr;
  SourceReader reader(groups, error);
  if (reader.Read(utf8)) return true;
  delete groups;
  groups = nullptr;
  return false;
}
