// What the information windows share about their texts: opening a link the
// rich edit reports, the double click that goes back, copy, save as and the
// printout of lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/vcl.h"

// A left button press on a link of `edit` (the EN_LINK record of a WM_NOTIFY):
// a range over 511 characters is refused with "链接地址太长。  "; an address
// that is not http, https, mailto or "www." is not opened; the rest go to the
// web browser. True when the notice was a press on a link (handled).
bool OpenRichEditLink(TRichEdit* edit, LPARAM notifyRecord);
// Turns on link detection and notification in the edit.
void TurnOnLinks(TRichEdit* edit);
// Whether the address may go to the browser.
bool IsOpenableLink(const char* address);
// A message file the server wrote, its text loaded into `edit`. The link line
// is returned only when it may go to the browser: a local path or another
// scheme from the server is dropped (the window then offers no link).
std::string LoadLinkedMessage(TRichEdit* edit, const char* path);

// A left click on a text: true when it follows the remembered one within
// 300 ms (the memory is cleared), else the click's tick is remembered.
bool IsSecondClick(DWORD& lastClick, DWORD now);

// The save-as name: ".txt" appended when the name has no extension after
// its last "\".
std::string SaveAsFileName(const std::string& chosen);
// Each line followed by "\r\n", in binary; false when the file cannot be made.
[[nodiscard]] bool SaveLines(const char* path, TStrings* lines);
// The save dialog, then the lines saved under the chosen name; a file that
// cannot be written is told.
void SaveLinesAs(TComponent* owner, TStrings* lines);
// The selection to the clipboard, or the whole text without one; `black`
// gives the clipboard black text.
void CopyText(TRichEdit* edit, bool black);

// The text printout: a header line, a separator, then the lines; a line
// wider than the page is wrapped, and a line that would end below the
// bottom margin begins a new page (`onePage`: ends the printout instead).
// Asks for the printer first; false when cancelled or failed.
bool PrintTextLines(const std::vector<std::string>& lines, bool onePage);
// The lines of a list from its first visible row, or of a text.
std::vector<std::string> ListLines(TListBox* list);
std::vector<std::string> TextLines(TStrings* lines);

// An item of a context menu; "-" makes a separator.
TMenuItem* AddMenuItem(TPopupMenu* menu, const char* caption, std::function<void()> click);
// The theme's text font FONT02 at `points` with the default character set.
void ApplyThemeFont(TFont* font, int points, TColor colour);
// The height of the theme font entry FONT02.
int ThemeFontHeight();
// The text size of a view at a font step: FONT02's height + step - 1, at least 1.
int StepFontSize(int step);
// The height of text "啊" (or another sample) in the font.
int TextHeightOf(TFont* font, const char* sample);
