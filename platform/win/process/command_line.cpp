/*
 * Cuts a command line apart in one left-to-right pass over a single cursor: the program name comes
 * off first under its own simpler rule, then a loop builds each later argument while tracking
 * whether the cursor is inside quotes.
 */
#include "platform/win/process/command_line.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(const char* commandLine) {
  std::vector<std::string> arguments;
  if (!commandLine) return arguments;
  const char* p = commandLine;
  while (IsBlank(*p)) ++p;
  std::string program;
  if (*p == '"') {
    for (++p; *p && *p != '"'; ++p) program += *p;
    if (*p == '"') ++p;
  } else {
    for (; *p && !IsBlank(*p); ++p) program += *p;
  }
  if (program.empty() && !*p) return arguments;
  arguments.push_back(std::move(program));

  for (;;) {
    while (IsBlank(*p)) ++p;
    if (!*p) break;
    std::string argument;
    bool quoted = false;
    while (*p && (quoted || !IsBlank(*p))) {
      size_t backslashes = 0;
      while (p[backslashes] == '\\') ++backslashes;
      if (p[backslashes] != '"') {
        if (backslashes > 0) {
          argument.append(backslashes, '\\');
          p += backslashes;
        } else {
          argument += *p++;
        }
        continue;
      }
      // Three backslashes and a quote add one backslash here, and the odd one left over makes the
      // quote literal.
      argument.append(backslashes / 2, '\\');
      p += backslashes;
      if (backslashes % 2 == 1) {
        argument += '"';
        ++p;
      } else if (quoted && p[1] == '"') {
        argument += '"';
        p += 2;
      } else {
        quoted = !quoted;
        ++p;
      }
    }
    // Pushed even when empty, so a later "" still counts as an argument; an unclosed quote runs to
    // the end.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace platform
