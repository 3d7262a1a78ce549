/*
 * TStrings builds adding, moving, searching, the text and comma formats and file transfer from a
 * few virtual calls, so a list that implements those gets the rest. TStringList implements them
 * over a vector and adds sorting, a rule for duplicates and change events. Bulk operations run
 * between BeginUpdate and EndUpdate, which share a nesting count; while it is above zero
 * TStringList raises no events, and the outermost EndUpdate raises OnChange once. In a sorted list
 * Find decides where a text goes, so placing one by index is refused.
 */
#include "platform/vcl/core/strings.h"

#include <algorithm>
#include <cstdio>

#include "platform/vcl/core/exception.h"
#include "platform/win/files/paths.h"

namespace {

// A text file larger than this is not loaded into a list.
constexpr long kMaxTextFileBytes = 64L << 20;

// An empty text is quoted so that a list holding one empty text differs from an empty list.
bool NeedsQuotes(const AnsiString& s) {
  if (s.IsEmpty()) return true;
  for (char c : s.str())
    if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"') return true;
  return false;
}

// Doubles the quotes inside, so a"b becomes "a""b"; SetCommaText turns each pair back into one.
AnsiString Quoted(const AnsiString& s) {
  std::string out = "\"";
  for (char c : s.str()) {
    if (c == '"') out += '"';
    out += c;
  }
  return AnsiString(out + "\"");
}

}  // namespace

void TStrings::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count) throw EStringListError("List index out of bounds (" + AnsiString(index) + ")");
}

int TStrings::Add(const AnsiString& s) {
  int index = Count();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const AnsiString& s, TObject* object) {
  int index = Add(s);
  // Uses the index that Add returned, since a sorted list picks the place itself. For a duplicate
  // that was ignored, this is the text already there, and its object is replaced.
  PutObject(index, object);
  return index;
}

void TStrings::InsertObject(int index, const AnsiString& s, TObject* object) {
  Insert(index, s);
  PutObject(index, object);
}

void TStrings::AddStrings(const TStrings* other) {
  if (!other) return;
  BeginUpdate();
  for (int i = 0; i < other->Count(); ++i) AddObject(other->Get(i), other->GetObject(i));
  EndUpdate();
}

void TStrings::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TStrings*>(source);
  // A list assigned to itself must stop here, or Clear would empty the source before it is copied.
  if (!other || other == this) return;
  BeginUpdate();
  Clear();
  AddStrings(other);
  EndUpdate();
}

// The target is the index the text has afterwards: moving 0 to 2 in a, b, c gives b, c, a. Since
// it is below the old count, it is still a valid place to insert once the text has been deleted.
void TStrings::Move(int from, int to) {
  if (from == to) return;
  CheckIndex(from, Count());
  CheckIndex(to, Count());
  AnsiString s = Get(from);
  TObject* object = GetObject(from);
  BeginUpdate();
  Delete(from);
  InsertObject(to, s, object);
  EndUpdate();
}

void TStrings::Exchange(int a, int b) {
  CheckIndex(a, Count());
  CheckIndex(b, Count());
  // Keeps the text and object of a, which the first two writes below replace.
  AnsiString s = Get(a);
  TObject* object = GetObject(a);
  BeginUpdate();
  Put(a, Get(b));
  PutObject(a, GetObject(b));
  Put(b, s);
  PutObject(b, object);
  EndUpdate();
}

int TStrings::IndexOf(const AnsiString& s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Get(i), s)) return i;
  return -1;
}

int TStrings::IndexOfName(const AnsiString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Names(i), name)) return i;
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == object) return i;
  return -1;
}

AnsiString TStrings::Text() const {
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    out += Get(i).str();
    out += "\r\n";
  }
  return AnsiString(std::move(out));
}

void TStrings::SetText(const AnsiString& text) {
  BeginUpdate();
  Clear();
  const std::string& s = text.str();
  size_t start = 0;
  // A break at the very end adds no empty line, so SetText takes back what Text wrote with the
  // same number of lines.
  while (start < s.size()) {
    size_t end = s.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      Add(AnsiString(s.substr(start)));
      break;
    }
    Add(AnsiString(s.substr(start, end - start)));
    // CR LF is one break and is stepped over as two characters; otherwise each Windows line would
    // be followed by an empty one.
    start = end + ((s[end] == '\r' && end + 1 < s.size() && s[end + 1] == '\n') ? 2 : 1);
  }
  EndUpdate();
}

AnsiString TStrings::CommaText() const {
  std::string out;
  for (int i = 0; i < Count(); ++i) {
    if (i) out += ',';
    AnsiString s = Get(i);
    out += NeedsQuotes(s) ? Quoted(s).str() : s.str();
  }
  return AnsiString(std::move(out));
}

// Blanks separate items as commas do: a "b c",d gives the three texts a, b c and d. A quoted item
// without its closing quote runs to the end of the text.
void TStrings::SetCommaText(const AnsiString& text) {
  BeginUpdate();
  Clear();
  const std::string& s = text.str();
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  };
  skipBlanks();
  while (i < s.size()) {
    std::string item;
    if (s[i] == '"') {
      ++i;
      while (i < s.size()) {
        if (s[i] == '"') {
          // Two quotes in a row inside a quoted item stand for one; a single quote ends the item.
          if (i + 1 < s.size() && s[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += s[i++];
      }
    } else {
      // An unquoted item ends at a comma or a blank.
      while (i < s.size() && s[i] != ',' && static_cast<unsigned char>(s[i]) > ' ') item += s[i++];
    }
    Add(AnsiString(item));
    skipBlanks();
    if (i < s.size() && s[i] == ',') {
      ++i;
      skipBlanks();
      // A comma at the end announces one more, empty text: "a," gives two. The loop would stop
      // before adding it.
      if (i == s.size()) Add(AnsiString());
    }
  }
  EndUpdate();
}

AnsiString TStrings::Names(int index) const {
  AnsiString s = Get(index);
  // Pos counts from 1 and gives 0 when there is no equals sign; such a line has an empty name.
  int eq = s.Pos("=");
  return eq ? s.SubString(1, eq - 1) : AnsiString();
}

AnsiString TStrings::Values(const AnsiString& name) const {
  int index = IndexOfName(name);
  // A missing name and a name with an empty value give the same result; IndexOfName tells them
  // apart.
  if (index < 0) return AnsiString();
  AnsiString s = Get(index);
  return s.SubString(s.Pos("=") + 1, s.Length());
}

void TStrings::SetValue(const AnsiString& name, const AnsiString& value) {
  int index = IndexOfName(name);
  if (value.IsEmpty()) {
    if (index >= 0) Delete(index);
    return;
  }
  if (index < 0) {
    Add(name + "=" + value);
  } else {
    // The name is written as the caller spells it, so the line "Port=1" set through "port" becomes
    // "port=...".
    Put(index, name + "=" + value);
  }
}

bool TStrings::LoadFromFile(const AnsiString& fileName) {
  std::FILE* f = std::fopen(platform::HostPath(fileName.c_str()).c_str(), "rb");
  if (!f) return false;
  std::string data;
  char buffer[65536];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // Checked before appending, so no more than the limit is gathered. On failure the function
    // returns before LoadText, and the list keeps its contents.
    if (static_cast<long>(data.size() + n) > kMaxTextFileBytes) {
      tooLarge = true;
      break;
    }
    data.append(buffer, n);
  }
  std::fclose(f);
  if (tooLarge) return false;
  LoadText(AnsiString(std::move(data)));
  return true;
}

bool TStrings::SaveToFile(const AnsiString& fileName) const {
  std::FILE* f = std::fopen(platform::HostPath(fileName.c_str()).c_str(), "wb");
  if (!f) return false;
  AnsiString text = Text();
  bool ok = std::fwrite(text.c_str(), 1, text.str().size(), f) == text.str().size();
  // fclose comes first so that the file is closed even after a failed write. Its result matters
  // too: buffered bytes may reach the disk only now, and a full disk shows here.
  return std::fclose(f) == 0 && ok;
}

void TStrings::BeginUpdate() {
  if (updateCount_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // The count is already 0 when SetUpdateState runs, which lets TStringList::Changed through. The
  // test for > 0 makes an EndUpdate without its BeginUpdate do nothing.
  if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

AnsiString TStringList::Get(int index) const {
  CheckIndex(index, Count());
  return items_[index].text;
}

void TStringList::Put(int index, const AnsiString& s) {
  // Replacing a text in place could break the order that the binary search in Find relies on.
  // PutObject stays allowed, as objects play no part in the order.
  if (sorted_) throw EStringListError("Operation not allowed on sorted string list");
  CheckIndex(index, Count());
  Changing();
  items_[index].text = s;
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index, Count());
  return items_[index].object;
}

void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index, Count());
  Changing();
  items_[index].object = object;
  Changed();
}

void TStringList::Insert(int index, const AnsiString& s) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted string list");
  // An index equal to the count is valid here and appends; CheckIndex alone would refuse it.
  if (index < 0 || index > Count()) CheckIndex(index, Count());
  Changing();
  items_.insert(items_.begin() + index, Item{s, nullptr});
  Changed();
}

int TStringList::Add(const AnsiString& s) {
  if (!sorted_) return TStrings::Add(s);
  int index;
  // Find gives the place even when the text is absent. With dupAccept, an equal text goes in front
  // of those already there.
  if (Find(s, &index)) {
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
  }
  Changing();
  // Inserts into the vector directly, because Insert throws while the list is sorted.
  items_.insert(items_.begin() + index, Item{s, nullptr});
  Changed();
  return index;
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  Changing();
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list raises no events.
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

int TStringList::IndexOf(const AnsiString& s) const {
  if (!sorted_) {
    // Goes through Compare and so follows CaseSensitive, unlike the search in TStrings.
    for (int i = 0; i < Count(); ++i)
      if (Compare(items_[i].text, s) == 0) return i;
    return -1;
  }
  int index;
  return Find(s, &index) ? index : -1;
}

int TStringList::Compare(const AnsiString& a, const AnsiString& b) const {
  return CaseSensitive ? a.str().compare(b.str()) : CompareText(a, b);
}

void TStringList::SetSorted(bool sorted) {
  // Sorts before the flag is set, since from then on Find trusts the order. That order depends on
  // CaseSensitive, so choose it before sorting.
  if (sorted && !sorted_) Sort();
  sorted_ = sorted;
}

void TStringList::Sort() {
  Changing();
  // The stable sort leaves equal texts, and the objects they carry, in their earlier order.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return Compare(a.text, b.text) < 0; });
  Changed();
}

// Needs a list ordered by the same Compare. When duplicates are accepted, a match does not end the
// search, which goes on to the left: "b" in b, b, c matches at 1, then at 0, and gives 0.
// Otherwise setting low to mid ends the loop at the first match.
bool TStringList::Find(const AnsiString& s, int* index) const {
  int low = 0, high = Count() - 1;
  bool found = false;
  while (low <= high) {
    int mid = (low + high) / 2;
    int c = Compare(items_[mid].text, s);
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (c == 0) {
        found = true;
        if (Duplicates != dupAccept) low = mid;
      }
    }
  }
  if (index) *index = low;
  return found;
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::SetUpdateState(bool updating) {
  if (updating) {
    Changing();
  } else {
    Changed();
  }
}
