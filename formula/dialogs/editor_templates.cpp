/*
 * Turns a function table entry into editor text plus the distance the caret moves back from its
 * end. A pattern is looked up by name first and by argument count otherwise, then expanded one
 * character at a time.
 */
#include "formula/dialogs/editor_templates.h"

#include <cstdio>
#include <cstring>

namespace {

struct NamedTemplate {
  const char* names[12];
  const char* pattern;  // "%s" the name; each trailing "#" moves the caret back one
};

constexpr NamedTemplate kByName[] = {
    {{"DRAWBMP", "DRAWTEXT"}, "%s(,,'')#####"},
    {{"DRAWICON", "FILLRGN"}, "%s(,,)###"},
    {{"DRAWBKBMP"}, "%s(,'')####"},
    {{"PARTLINE"}, "%s(,)##"},
    {{"DRAWGBK", "DRAWNUMBER", "DRAWKLINE"}, "%s(,,,)####"},
    {{"STICKLINE"}, "%s(,,,,)#####"},
    {{"ALIGN", "VALIGN", "LINETHICK", "CIRCLEDOT", "COLORSTICK", "CROSSDOT", "POINTDOT", "STICK", "VOLSTICK",
      "PRECIS", "COLOR"},
     ",%s"},
    {{"+", "-", "*", "/", "<", ">", "<=", ">=", "=", "<>"}, "%s"},
    {{"()", "{}"}, "%s#"},
    {{"\"\""}, "\"$\"##"},
    {{"AND", "OR"}, " %s "},
    {{"REFLINE"}, "%s:;#"},
    {{"MAX", "MIN"}, "%s(,)##"},
};

const char* PatternFor(const FUNCDEF& entry) {
  for (const NamedTemplate& t : kByName)
    for (const char* name : t.names)
      if (name && _stricmp(name, entry.name) == 0) return t.pattern;
  switch (entry.maxArgs) {
    case 0:
      return "%s";
    case 2:
      return "%s(,)##";
    case 3:
      return "%s(,,)###";
    default:
      return "%s()#";
  }
}

}  // namespace

InsertTemplate TemplateFor(const FUNCDEF& entry) {
  // One byte longer than the field and zeroed, so a name that fills the field still ends in a
  // zero.
  char name[sizeof entry.name + 1] = {};
  std::memcpy(name, entry.name, sizeof entry.name);
  InsertTemplate out;
  const char* pattern = PatternFor(entry);
  // DRAWTEXT gives "DRAWTEXT(,,'')" with caretBack 5, which puts the caret right after the opening
  // bracket.
  for (const char* p = pattern; *p; ++p) {
    if (*p == '#') {
      ++out.caretBack;
    } else if (p[0] == '%' && p[1] == 's') {
      out.text += name;
      ++p;
    } else {
      out.text += *p;
    }
  }
  return out;
}

std::string ColorInsertText(COLORREF color) {
  char text[16];
  // RGB(255, 128, 0) becomes ",COLOR0080FF"; that is 12 characters and the zero, within the 16
  // bytes.
  std::snprintf(text, sizeof text, ",COLOR%02X%02X%02X", static_cast<unsigned>(GetBValue(color)),
                static_cast<unsigned>(GetGValue(color)), static_cast<unsigned>(GetRValue(color)));
  return text;
}
