/*
 * Parses RTF in a single pass over the bytes and writes the formatted text into a document through
 * a cursor. Braces save and restore a State, control words change it, and other bytes go wherever
 * its destination sends them. Text waits in two buffers and is inserted as one run with the
 * formatting in force, so code that changes character formatting must flush first. Anything
 * malformed makes the parse return false, and ReadRtf finds that out on a scratch document before
 * it touches the real one.
 */
#include "platform/vcl/text/rtf_reader.h"

#include <QColor>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>

#include "platform/win/text/text.h"

namespace platform::vcl {
namespace {

constexpr char kRtfSignature[] = "{\\rtf";
// The 257th group open at once fails the read, which bounds the state stack whatever the input
// holds.
constexpr size_t kMaxDepth = 256;
constexpr size_t kMaxWordLength = 32;
constexpr size_t kMaxDigits = 10;

// Where the text of a group goes.
enum class Destination { kText, kFontTable, kColorTable, kSkip };

// Destinations whose contents never show.
constexpr const char* kSkippedDestinations[] = {
    "stylesheet", "info",      "pict",     "object",   "header",  "headerl",      "headerr",    "headerf",
    "footer",     "footerl",   "footerr",  "footerf",  "footnote", "listtable",   "listoverridetable",
    "revtbl",     "rsidtbl",   "generator", "xmlnstbl", "themedata", "colorschememapping", "latentstyles",
    "datastore",  "fldinst",   "filetbl",  "pn",       "pntext",  "pntxta",       "pntxtb",
};

// Control words that stand for one character.
struct Symbol {
  const char* word;
  char16_t character;
};
constexpr Symbol kSymbols[] = {
    {"tab", u'\t'},      {"line", 0x2028},      {"emdash", 0x2014},    {"endash", 0x2013}, {"bullet", 0x2022},
    {"lquote", 0x2018},  {"rquote", 0x2019},    {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
    {"emspace", 0x2003}, {"enspace", 0x2002},
};

// What an opening brace saves and its closing brace brings back. A property kept here ends with
// its group; fields of Reader outlive the group.
struct State {
  Destination destination = Destination::kText;
  bool bold = false, italic = false, underline = false, strike = false;
  int color = 0;       // colour table index; 0 is the automatic colour
  int font = -1;       // font table number; -1 the document's default
  int halfPoints = 0;  // 0: the document's default size
  int unicodeSkip = 1; // fallback characters after \uN
};

// One read of one input. It keeps a reference to the bytes, so they must outlive it, and it holds
// its position, so a second read needs a new Reader.
class Reader {
 public:
  Reader(const std::string& in, QTextDocument* document) : in_(in), cursor_(document) {}

  bool Run() {
    cursor_.beginEditBlock();
    bool ok = Parse();
    if (ok) {
      FlushText();
      cursor_.mergeBlockFormat(blockFormat_);
    }
    // Closed on failure too, so that the edit block begun above is never left open.
    cursor_.endEditBlock();
    return ok;
  }

 private:
  bool Parse() {
    size_t& i = at_;
    while (i < in_.size()) {
      char c = in_[i];
      if (c == '{') {
        if (stack_.size() >= kMaxDepth) return false;
        // The current state is copied, not reset, so an inner group starts with the outer one's
        // formatting and destination. That is how groups nested in a skipped one stay skipped.
        stack_.push_back(state_);
        ++i;
        groupStart_ = true;
        continue;
      }
      if (c == '}') {
        if (stack_.empty()) return false;
        EndGroup();
        ++i;
        // Nothing after the outer group's end is looked at: "{\rtf1 a}}b{" reads as "a".
        if (stack_.empty()) return true;
        continue;
      }
      if (c == '\\') {
        if (!ControlWord()) return false;
        continue;
      }
      ++i;
      groupStart_ = false;
      // Raw line ends only wrap the source; paragraphs come from control words.
      if (c == '\r' || c == '\n') continue;
      Byte(c);
    }
    return false;  // the outer group never closed
  }

  void EndGroup() {
    // Must come before the state is restored, or the text would take the outer group's formatting.
    // After a skipped group nothing is flushed, so the text before it and the text after it can
    // still form one run.
    if (state_.destination == Destination::kText) FlushText();
    state_ = stack_.back();
    stack_.pop_back();
    groupStart_ = false;
  }

  // At a backslash. False for a damaged escape.
  bool ControlWord() {
    size_t& i = at_;
    ++i;
    if (i >= in_.size()) return false;
    char c = in_[i];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++i;
      return ControlSymbol(c);
    }
    size_t start = i;
    while (i < in_.size() && std::isalpha(static_cast<unsigned char>(in_[i]))) ++i;
    // Checked before the word is copied; a word of 33 letters or more counts as damage.
    if (i - start > kMaxWordLength) return false;
    std::string word = in_.substr(start, i - start);
    bool hasParameter = false;
    long parameter = 0;
    bool negative = i < in_.size() && in_[i] == '-';
    if (negative) ++i;
    size_t digits = i;
    while (i < in_.size() && std::isdigit(static_cast<unsigned char>(in_[i]))) {
      // Tested before a digit is added, so the eleventh digit fails the read.
      if (i - digits >= kMaxDigits) return false;
      parameter = parameter * 10 + (in_[i] - '0');
      ++i;
    }
    hasParameter = i > digits;
    if (negative && !hasParameter) return false;
    if (negative) parameter = -parameter;
    // One space after a control word belongs to the word, and a second one is text: "\b0  x" shows
    // " x".
    if (i < in_.size() && in_[i] == ' ') ++i;
    bool first = groupStart_;
    groupStart_ = false;
    return Word(word, hasParameter, parameter, first);
  }

  bool ControlSymbol(char c) {
    bool first = groupStart_;
    groupStart_ = false;
    switch (c) {
      case '\'': {
        // at_ is already past the quote, so two more bytes must be there.
        if (at_ + 2 > in_.size()) return false;
        int high = HexDigit(in_[at_]), low = HexDigit(in_[at_ + 1]);
        if (high < 0 || low < 0) return false;
        at_ += 2;
        // \'d6 gives 13 * 16 + 6 = 214. It may be half of a GBK character, so it takes the same
        // path as an unescaped byte and is decoded later with its neighbour.
        Byte(static_cast<char>(high * 16 + low));
        return true;
      }
      case '\\':
      case '{':
      case '}': Byte(c); return true;
      case '~': Character(0x00A0); return true;
      case '_': Character(u'-'); return true;
      case '*':
        // The mark counts only as the first thing in its group, and it skips the group whatever
        // word follows.
        if (first) state_.destination = Destination::kSkip;
        return true;
      // A backslash before a line end means \par. With CR LF the CR is taken here and Parse drops
      // the LF, so one paragraph results.
      case '\r':
      case '\n': Paragraph(); return true;
      default: return true;  // \- and the other symbols show nothing
    }
  }

  bool Word(const std::string& word, bool hasParameter, long parameter, bool first) {
    // Comes before the test for a skipped destination, because the raw bytes of a skipped picture
    // must be stepped over too. Otherwise a "}" among them would close a group.
    if (word == "bin") {
      // Raw bytes follow; they may hold braces.
      if (!hasParameter || parameter < 0 || static_cast<size_t>(parameter) > in_.size() - at_) return false;
      at_ += static_cast<size_t>(parameter);
      return true;
    }
    if (state_.destination == Destination::kSkip) return true;
    if (first && IsSkippedDestination(word)) {
      state_.destination = Destination::kSkip;
      return true;
    }
    // A bare \b or \b1 switches on, and \b0 switches off.
    bool on = !hasParameter || parameter != 0;
    int value = static_cast<int>(parameter);
    if (word == "fonttbl") {
      state_.destination = Destination::kFontTable;
    } else if (word == "colortbl") {
      state_.destination = Destination::kColorTable;
      ResetColour();
    } else if (word == "f") {
      // In the font table \f names the entry being defined; in text it picks one.
      if (state_.destination == Destination::kFontTable) {
        fontNumber_ = value;
        fontName_.clear();
      } else {
        SetCharacter(&State::font, value);
      }
    } else if (word == "red") {
      red_ = value;
      colourGiven_ = true;
    } else if (word == "green") {
      green_ = value;
      colourGiven_ = true;
    } else if (word == "blue") {
      blue_ = value;
      colourGiven_ = true;
    } else if (word == "b") {
      SetCharacter(&State::bold, on);
    } else if (word == "i") {
      SetCharacter(&State::italic, on);
    } else if (word == "ul") {
      SetCharacter(&State::underline, on);
    } else if (word == "ulnone") {
      SetCharacter(&State::underline, false);
    } else if (word == "strike") {
      SetCharacter(&State::strike, on);
    } else if (word == "cf") {
      SetCharacter(&State::color, value);
    } else if (word == "fs") {
      SetCharacter(&State::halfPoints, value);
    } else if (word == "plain") {
      FlushText();
      State plain;
      // The destination and the fallback count are not character formatting, so they survive the
      // reset.
      plain.destination = state_.destination;
      plain.unicodeSkip = state_.unicodeSkip;
      state_ = plain;
    } else if (word == "uc") {
      state_.unicodeSkip = std::max(value, 0);
    } else if (word == "u") {
      Character(static_cast<char16_t>(value < 0 ? value + 0x10000 : value));
      skipping_ = state_.unicodeSkip;
    } else if (word == "par") {
      Paragraph();
    } else if (word == "pard") {
      blockFormat_ = QTextBlockFormat();
    } else if (word == "ql" || word == "qj") {
      blockFormat_.setAlignment(Qt::AlignLeft);
    } else if (word == "qc") {
      blockFormat_.setAlignment(Qt::AlignHCenter);
    } else if (word == "qr") {
      blockFormat_.setAlignment(Qt::AlignRight);
    } else {
      for (const Symbol& symbol : kSymbols) {
        if (word == symbol.word) Character(symbol.character);
      }
    }
    if (word != "u") skipping_ = 0;
    return true;
  }

  static bool IsSkippedDestination(const std::string& word) {
    for (const char* skipped : kSkippedDestinations) {
      if (word == skipped) return true;
    }
    return false;
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Sets one character property. Text gathered so far belongs to the old value and is flushed
  // first. An unchanged value returns early, so a repeated \b does not split the run.
  template <class T>
  void SetCharacter(T State::*field, T value) {
    if (state_.destination != Destination::kText || state_.*field == value) return;
    FlushText();
    state_.*field = value;
  }

  // One byte of text (GBK), or of a font name, or a colour table separator.
  void Byte(char c) {
    switch (state_.destination) {
      case Destination::kSkip: return;
      case Destination::kFontTable:
        if (c == ';') {
          // The name is decoded whole at the semicolon, since its two-byte characters arrive a
          // byte at a time.
          fonts_[fontNumber_] = QString::fromStdU16String(GbkToUtf16(fontName_));
          fontName_.clear();
        } else {
          fontName_ += c;
        }
        return;
      case Destination::kColorTable:
        if (c == ';') {
          // An entry without components is stored as an invalid colour, which CharFormat takes as
          // automatic. "\colortbl ;\red255\green0\blue0;" thus puts automatic at 0 and red at 1,
          // where \cf1 finds it.
          colours_.push_back(colourGiven_ ? QColor(Clamp(red_), Clamp(green_), Clamp(blue_)) : QColor());
          ResetColour();
        }
        return;
      case Destination::kText:
        if (skipping_ > 0) {
          --skipping_;
          return;
        }
        StartPendingParagraph();
        bytes_ += c;
        return;
    }
  }

  void Character(char16_t c) {
    if (state_.destination != Destination::kText) return;
    StartPendingParagraph();
    TakeBytes();
    text_ += QChar(c);
  }

  // A paragraph ends; the break is made when more follows, so a final \par
  // leaves no empty paragraph behind.
  void Paragraph() {
    if (state_.destination != Destination::kText) return;
    // Makes the break still owed from the previous \par, so "a\par\par b" keeps its empty middle
    // paragraph.
    StartPendingParagraph();
    FlushText();
    paragraphPending_ = true;
  }

  void StartPendingParagraph() {
    if (!paragraphPending_) return;
    paragraphPending_ = false;
    cursor_.mergeBlockFormat(blockFormat_);
    cursor_.insertBlock(blockFormat_);
  }

  void TakeBytes() {
    if (bytes_.empty()) return;
    text_ += QString::fromStdU16String(GbkToUtf16(bytes_));
    bytes_.clear();
  }

  void FlushText() {
    TakeBytes();
    if (text_.isEmpty()) return;
    cursor_.insertText(text_, CharFormat());
    text_.clear();
  }

  QTextCharFormat CharFormat() const {
    QTextCharFormat format;
    if (state_.bold) format.setFontWeight(QFont::Bold);
    if (state_.italic) format.setFontItalic(true);
    if (state_.underline) format.setFontUnderline(true);
    if (state_.strike) format.setFontStrikeOut(true);
    // Index 0, an index outside the table and an automatic entry all leave the document's own
    // colour.
    if (state_.color > 0 && state_.color < static_cast<int>(colours_.size()) && colours_[state_.color].isValid())
      format.setForeground(colours_[state_.color]);
    auto font = fonts_.find(state_.font);
    if (font != fonts_.end() && !font->second.isEmpty()) format.setFontFamilies({font->second});
    // \fs18 gives 9 points.
    if (state_.halfPoints > 0) format.setFontPointSize(state_.halfPoints / 2.0);
    return format;
  }

  void ResetColour() {
    red_ = green_ = blue_ = 0;
    colourGiven_ = false;
  }
  static int Clamp(int v) { return std::clamp(v, 0, 255); }

  const std::string& in_;
  size_t at_ = 0;
  QTextCursor cursor_;
  std::vector<State> stack_;
  State state_;
  // True from an opening brace until the next thing is read.
  bool groupStart_ = false;
  int skipping_ = 0;
  bool paragraphPending_ = false;
  QTextBlockFormat blockFormat_;
  // GBK bytes not yet decoded. They come after whatever text_ holds, so TakeBytes appends them.
  std::string bytes_;
  QString text_;
  std::map<int, QString> fonts_;
  int fontNumber_ = 0;
  std::string fontName_;
  std::vector<QColor> colours_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colourGiven_ = false;
};

}  // namespace

void ClearDocument(QTextDocument* document) {
  QTextCursor change(document);
  change.beginEditBlock();
  document->clear();
  change.endEditBlock();
}

// The size less one leaves out the closing NUL. Input shorter than the signature compares unequal.
bool LooksLikeRtf(const std::string& bytes) { return bytes.compare(0, sizeof kRtfSignature - 1, kRtfSignature) == 0; }

bool ReadRtf(const std::string& bytes, QTextDocument* document) {
  if (!document || !LooksLikeRtf(bytes)) return false;
  // A trial read into a scratch document first, so that damaged input leaves
  // the real one alone.
  QTextDocument scratch;
  if (!Reader(bytes, &scratch).Run()) return false;
  ClearDocument(document);
  // Parsing never depends on what the document holds, so this run ends as the trial did.
  return Reader(bytes, document).Run();
}

}  // namespace platform::vcl
