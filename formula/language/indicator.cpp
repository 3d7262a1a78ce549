/*
 * Manages what an indicator holds: its texts, parameters, reference lines, compiled outputs and
 * drawings, last error and the chain behind it. Assign copies a definition only, so the copy has
 * no outputs until AssignAndCompile or Compile builds them. Clear and ClearCompiled reset counts
 * and empty strings but keep the text buffers, which the destructor frees. Parameters and outputs
 * are looked up by name without regard to letter case, and the find methods return -1 when nothing
 * matches.
 */
#include "formula/language/indicator.h"

#include <cstring>

#include "foundation/containers/guarded_heap.h"
#include "formula/language/formula_text.h"
#include "formula/language/heap_text.h"

namespace {

// Zero-filling and copying at most size - 1 bytes leaves the field terminated; a null text gives
// an empty field.
void CopyBounded(char* field, size_t size, const char* text) {
  std::memset(field, 0, size);
  if (text) std::strncpy(field, text, size - 1);
}

}  // namespace

CZtIndex::CZtIndex() = default;

CZtIndex::~CZtIndex() {
  // The chained indicators go too, one after another: a chain of a loaded
  // group may be far too long to delete recursively.
  CZtIndex* rest = next;
  next = nullptr;
  while (rest) {
    CZtIndex* after = rest->next;
    // Unlinked first, so the destructor run by this delete finds no chain and the recursion stays
    // one level deep.
    rest->next = nullptr;
    delete rest;
    rest = after;
  }
  // Clear writes into formula_ and help_, so it has to run before they are freed.
  Clear();
  MemFree(formula_);
  MemFree(help_);
  MemFree(compileText_);
}

// The reference line slots keep their old contents; GetRefLine checks the count and so no longer
// reaches them.
void CZtIndex::ClearCompiled() {
  refLineCount = 0;
  underWork_ = nullptr;
  outputs_.clear();
  drawings_.clear();
}

void CZtIndex::Clear() {
  ClearCompiled();
  name[0] = 0;
  password[0] = 0;
  description[0] = 0;
  if (formula_) formula_[0] = 0;
  if (help_) help_[0] = 0;
  flags = 0;
  paramCount = 0;
  instrument = nullptr;
  calculatedBars = 0;
  selected = 0;
  titleRect = {};
}

void CZtIndex::Assign(const CZtIndex& source) {
  // Without this test Clear would empty the source before anything is copied.
  if (&source == this) return;
  Clear();
  // Clear leaves the error as it was, so it is emptied separately.
  SetError("", 0, 0);
  std::memcpy(name, source.name, sizeof name);
  std::memcpy(password, source.password, sizeof password);
  std::memcpy(description, source.description, sizeof description);
  flags = source.flags;
  std::memcpy(params, source.params, sizeof params);
  paramCount = source.paramCount;
  const char* help = source.HelpText();
  CopyHeapText(help_, help, std::strlen(help), kMinTextBuffer);
  const char* formula = source.FormulaText();
  CopyHeapText(formula_, formula, std::strlen(formula), kMinTextBuffer);
}

void CZtIndex::AssignAndCompile(const CZtIndex& source) {
  Assign(source);
  // formula_ is null when Assign got no memory for it; a missing or empty formula is not compiled
  // and so sets no error.
  if (formula_ && formula_[0]) {
    // Compile copies the text into the buffer it reads from.
    const std::unique_ptr<char[]> text(new char[std::strlen(formula_) + 1]);
    std::strcpy(text.get(), formula_);
    Compile(text.get(), false);
  }
}

void CZtIndex::SetHelpText(const char* text) {
  if (text && text[0]) CopyHeapText(help_, text, std::strlen(text), kMinTextBuffer);
}

void CZtIndex::SetHelpTextFromWindow(const char* windowText) {
  const char* text = windowText ? windowText : "";
  CopyHeapText(help_, text, std::strlen(text), kMinTextBuffer);
}

void CZtIndex::SetError(const char* message, int position, int length) {
  // The field has 64 bytes, so at most 63 bytes of the message are kept.
  CopyBounded(errorMessage_, sizeof errorMessage_, message);
  errorPosition_ = position;
  errorLength_ = length;
}

void CZtIndex::GetError(char* message, int* position, int* length) const {
  // Copies all 64 bytes however short the message is, so the caller's buffer must be that large.
  // Each of the three pointers may be null.
  if (message) std::memcpy(message, errorMessage_, sizeof errorMessage_);
  if (position) *position = errorPosition_;
  if (length) *length = errorLength_;
}

bool CZtIndex::AddParam(const CZtIndexParam& param) {
  if (paramCount >= kMaxParams) return false;
  // The extra zero byte terminates a name that fills all 32 bytes of the field, as FindParam needs
  // for its strlen.
  char nameCopy[sizeof param.name + 1] = {};
  std::memcpy(nameCopy, param.name, sizeof param.name);
  if (FindParam(nameCopy) >= 0) return false;
  params[paramCount] = param;
  params[paramCount].name[sizeof param.name - 1] = 0;
  ++paramCount;
  return true;
}

// Replaces a slot already in use; an index equal to paramCount is ignored, as adding is left to
// AddParam.
void CZtIndex::SetParam(int i, const CZtIndexParam& param) {
  if (i < 0 || i >= paramCount) return;
  params[i] = param;
  params[i].name[sizeof param.name - 1] = 0;
}

int CZtIndex::FindParam(const char* name) const { return FindParam(name, static_cast<int>(std::strlen(name))); }

int CZtIndex::FindParam(const char* text, int length) const {
  // AddParam and SetParam store names of at most 31 bytes, so a longer text cannot match. Taking a
  // length lets the compiler's callers pass a name from the middle of a text.
  if (length < 0 || length > static_cast<int>(sizeof(CZtIndexParam::name)) - 1) return -1;
  for (int i = 0; i < paramCount; ++i) {
    if (EqualNoCase(text, length, params[i].name)) return i;
  }
  return -1;
}

bool CZtIndex::AddRefLine(double value, DWORD decimals) {
  for (int i = 0; i < refLineCount; ++i) {
    // Tested before the limit, so a repeated value succeeds even with 16 lines present; the first
    // line's decimals stay.
    if (refLines[i].value == value) return true;
  }
  if (refLineCount >= kMaxRefLines) return false;
  refLines[refLineCount++] = {decimals, value};
  return true;
}

int CZtIndex::LoadRefLineRecord(const BYTE*) const { return 0; }

int CZtIndex::FindVariable(const char* name) const { return FindVariable(name, static_cast<int>(std::strlen(name))); }

int CZtIndex::FindVariable(const char* text, int length) const {
  if (length < 0 || length > CZtIndexVariable::kNameSize - 1) return -1;
  for (int i = 0; i < VariableCount(); ++i) {
    if (EqualNoCase(text, length, outputs_[static_cast<size_t>(i)]->name)) return i;
  }
  return -1;
}

// Takes ownership. The output's index is the VariableCount from before the call, and its name is
// not compared with those present.
void CZtIndex::AppendVariable(std::unique_ptr<CZtIndexVariable> output) { outputs_.push_back(std::move(output)); }

void CZtIndex::AppendDraw(std::unique_ptr<CZtIndexDraw> drawing) { drawings_.push_back(std::move(drawing)); }

bool CZtIndex::RefersToInstrument(const STKPTR& target, bool includeChain) const {
  // Without includeChain the step yields null, so the loop ends after this indicator.
  for (const CZtIndex* index = this; index; index = includeChain ? index->next : nullptr) {
    for (const auto& output : index->outputs_) {
      if (output->RefersToInstrument(target)) return true;
    }
    for (const auto& drawing : index->drawings_) {
      if (drawing->RefersToInstrument(target)) return true;
    }
  }
  return false;
}
