// Copies a UTF-8 source file, rewriting every non-ASCII character inside a
// plain narrow string or character literal as GBK octal escapes (three digits
// each, so that a following digit never joins the escape). Comments and
// prefixed literals (u8"", u"", L"") pass unchanged. The fuzz build needs this
// because clang encodes narrow literals as UTF-8 only, where the program's text
// is GBK.
//
// Usage: gbk_literals <input> <output>. Exits non-zero on a raw string literal
// holding non-ASCII text (which it does not rewrite) or on a file error.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win/text/text.h"

namespace {

bool IsAscii(unsigned char c) { return c < 0x80; }
bool IsIdentifierChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Whether the identifier characters before `at` form a number (0x1'000).
bool InNumber(const std::string& text, size_t at) {
  size_t start = at;
  while (start > 0 && (IsIdentifierChar(text[start - 1]) || text[start - 1] == '\'')) --start;
  return text[start] >= '0' && text[start] <= '9';
}

void AppendEscapes(const std::string& utf8, std::string& out) {
  for (unsigned char byte : platform::Utf8ToGbk(utf8)) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\%03o", byte);
    out += escape;
  }
}

// The literal opened by `quote` at text[at]; returns the position after its
// closing quote. Non-ASCII runs are escaped when `rewrite`.
size_t CopyLiteral(const std::string& text, size_t at, char quote, bool rewrite, std::string& out) {
  out += text[at++];
  while (at < text.size() && text[at] != quote && text[at] != '\n') {
    if (text[at] == '\\' && at + 1 < text.size()) {
      out.append(text, at, 2);
      at += 2;
    } else if (rewrite && !IsAscii(static_cast<unsigned char>(text[at]))) {
      size_t end = at;
      while (end < text.size() && !IsAscii(static_cast<unsigned char>(text[end]))) ++end;
      AppendEscapes(text.substr(at, end - at), out);
      at = end;
    } else {
      out += text[at++];
    }
  }
  if (at < text.size()) out += text[at++];
  return at;
}

bool Rewrite(const std::string& text, std::string& out) {
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '/' && at + 1 < text.size() && text[at + 1] == '/') {
      const size_t end = text.find('\n', at);
      const size_t stop = end == std::string::npos ? text.size() : end;
      out.append(text, at, stop - at);
      at = stop;
    } else if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
      const size_t end = text.find("*/", at + 2);
      const size_t stop = end == std::string::npos ? text.size() : end + 2;
      out.append(text, at, stop - at);
      at = stop;
    } else if (c == '"' || c == '\'') {
      const bool prefixed = at > 0 && IsIdentifierChar(text[at - 1]);
      if (c == '\'' && prefixed && InNumber(text, at)) {
        out += text[at++];  // a digit separator
        continue;
      }
      if (c == '"' && prefixed && text[at - 1] == 'R') {
        const size_t end = text.find(")\"", at);
        const size_t stop = end == std::string::npos ? text.size() : end + 2;
        for (size_t i = at; i < stop; ++i)
          if (!IsAscii(static_cast<unsigned char>(text[i]))) return false;
        out.append(text, at, stop - at);
        at = stop;
        continue;
      }
      at = CopyLiteral(text, at, c, !prefixed, out);
    } else {
      out += text[at++];
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gbk_literals <input> <output>\n");
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) {
    std::fprintf(stderr, "gbk_literals: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  if (!Rewrite(text, out)) {
    std::fprintf(stderr, "gbk_literals: %s: non-ASCII text in a raw string literal\n", argv[1]);
    return 1;
  }
  std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
  output << out;
  if (!output) {
    std::fprintf(stderr, "gbk_literals: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
