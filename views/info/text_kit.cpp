/*
 * Helpers that work on rich edits, lists and fonts handed in by the caller, for following links,
 * saving, copying, printing and sizing text. Links pass through one test, IsOpenableLink, both
 * when a message file is loaded and when a link is pressed. Lists and texts are first turned into
 * plain strings by ListLines or TextLines, which PrintTextLines can then wrap and draw page by
 * page. The save and print dialogs run with gInModal raised. Font sizes come from one theme entry,
 * FONT02, plus the view's step.
 */
#include "views/info/text_kit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "formula/language/gbk_cut.h"
#include "foundation/files/gbk_text.h"
#include "marketdata/cache/replace_file.h"
#include "marketdata/theme.h"
#include "platform/win/shell/rich_edit.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/dialogs/shell_box.h"
#include "shell/entry/web_link.h"
#include "views/info/message_file.h"

namespace {

constexpr int kThemeTextFont = 1;  // FONT02
constexpr LONG kLongestLink = 511;
constexpr DWORD kDoubleClickMs = 300;
// In the printer's own pixels, like PageWidth and PageHeight.
constexpr int kPrintMargin = 200;
constexpr int kPrintPoints = 9;
constexpr char kPrintSeparator[] = "-----------------------------------------";

bool StartsWithNoCase(const char* text, const char* prefix) {
  return _strnicmp(text, prefix, std::strlen(prefix)) == 0;
}

// `length` counts bytes, so a double-byte character is 2.
SIZE Extent(HDC dc, const char* text, size_t length) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(length), &size);
  return size;
}

// The pieces of a line no wider than `width`, each ending on a character
// boundary; a piece holds at least one character.
std::vector<std::string> Wrap(HDC dc, const std::string& line, int width) {
  // `start` is where the current piece begins, `at` the end of what fits so far. A character that
  // would make the piece too wide closes it and begins the next.
  std::vector<std::string> pieces;
  size_t start = 0, at = 0;
  while (at < line.size()) {
    const size_t next = at + GbkPrefixLength(line.c_str() + at, line.size() - at, 2);
    // Half a character at the end of the line may give no progress; stepping one byte keeps the
    // loop from running for ever.
    const size_t end = next > at ? next : at + 1;
    // `at > start` lets a single character wider than the page through instead of cutting off an
    // empty piece.
    if (at > start && Extent(dc, line.c_str() + start, end - start).cx > width) {
      pieces.push_back(line.substr(start, at - start));
      start = at;
    }
    at = end;
  }
  // The rest is added even when empty, so a blank line still yields one piece and takes up a line
  // in print.
  pieces.push_back(line.substr(start));
  return pieces;
}

}  // namespace

void TurnOnLinks(TRichEdit* edit) {
  SendMessageA(edit->Handle(), EM_AUTOURLDETECT, TRUE, 0);
  // The link event is added to the mask already set; writing ENM_LINK alone would turn off the
  // edit's other notices.
  const LRESULT mask = SendMessageA(edit->Handle(), EM_GETEVENTMASK, 0, 0);
  SendMessageA(edit->Handle(), EM_SETEVENTMASK, 0, mask | ENM_LINK);
}

bool IsOpenableLink(const char* address) {
  return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://") ||
         StartsWithNoCase(address, "mailto:") || StartsWithNoCase(address, "www.");
}

std::string LoadLinkedMessage(TRichEdit* edit, const char* path) {
  std::string bytes;
  // On a failed read the edit keeps its old text. The empty result is the same as for a message
  // without an openable link.
  if (!ReadMessageFile(path, bytes)) return {};
  const MessageText message = SplitMessageLink(bytes);
  edit->Lines()->LoadFromBytes(AnsiString(message.text.data(), static_cast<int>(message.text.size())));
  return IsOpenableLink(message.link.c_str()) ? message.link : std::string();
}

bool OpenRichEditLink(TRichEdit* edit, LPARAM notifyRecord) {
  const auto* header = reinterpret_cast<const NMHDR*>(notifyRecord);
  // The code is checked before the cast below, since the longer ENLINK layout belongs to EN_LINK
  // notices. HandleAllocated comes before Handle, which would otherwise create the window.
  if (!header || header->code != EN_LINK || !edit->HandleAllocated() || header->hwndFrom != edit->Handle())
    return false;
  const auto* link = reinterpret_cast<const ENLINK*>(notifyRecord);
  if (link->msg != WM_LBUTTONDOWN) return false;
  // 511 characters pass and 512 are refused. The press still counts as handled, so the result is
  // true.
  if (link->chrg.cpMax - link->chrg.cpMin > kLongestLink) {
    ShellBox("链接地址太长。  ", "错误", MB_OK | MB_ICONWARNING);
    return true;
  }
  // Two bytes a character and the NUL, as the range message asks.
  std::vector<char> address(2 * static_cast<size_t>(kLongestLink) + 2, 0);
  // The buffer is 2 * 511 + 2 = 1024 bytes. It starts as zeros, so if nothing is written the
  // address is empty and is not opened.
  TEXTRANGEA range{link->chrg, address.data()};
  SendMessageA(edit->Handle(), EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  if (IsOpenableLink(address.data())) OpenInBrowser(address.data());
  return true;
}

bool IsSecondClick(DWORD& lastClick, DWORD now) {
  // 0 means no remembered click. The unsigned difference survives the tick counter's wrap: from
  // 0xFFFFFFF0 to 0x10 is 32 ms. 299 ms counts as a second click, 300 does not.
  if (lastClick != 0 && now - lastClick < kDoubleClickMs) {
    lastClick = 0;
    return true;
  }
  // A click at tick 0 is stored as 1, or it would read as no click at all.
  lastClick = now ? now : 1;
  return false;
}

// The dot is looked for after the last separator alone: "C:\a.b\news" has its name at 7, finds no
// dot there and becomes "C:\a.b\news.txt".
std::string SaveAsFileName(const std::string& chosen) {
  // The second byte of a double-byte character may be that of "\\".
  size_t name = 0;
  for (const char separator : {'\\', '/'})
    if (const size_t at = FindLastGbkByte(chosen, separator); at != std::string::npos) name = std::max(name, at + 1);
  // A plain search is enough for the dot, since the second byte of a GBK character is 0x40 or
  // above and "." is 0x2E.
  return chosen.find('.', name) != std::string::npos ? chosen : chosen + ".txt";
}

bool SaveLines(const char* path, TStrings* lines) {
  std::string text;
  for (int i = 0; i < lines->Count(); ++i) text.append(lines->Strings(i).c_str()).append("\r\n");
  // A file chosen to be overwritten stays whole until the new one is complete.
  return ReplaceFileContents(path, text.data(), text.size());
}

void SaveLinesAs(TComponent* owner, TStrings* lines) {
  TSaveDialog dialog(owner);
  dialog.Options = ofOverwritePrompt | ofPathMustExist | ofNoChangeDir | ofHideReadOnly;
  // The dialog adds the extension itself, so its question before replacing a
  // file names the file that is written.
  dialog.DefaultExt = "txt";
  // Raised just while the dialog runs, and lowered before the result is looked at, so a cancelled
  // dialog does not leave it set.
  gInModal = 1;
  const bool chosen = dialog.Execute();
  gInModal = 0;
  if (!chosen || dialog.FileName.Length() == 0) return;
  const std::string path = SaveAsFileName(dialog.FileName.c_str());
  if (SaveLines(path.c_str(), lines)) return;
  char text[MAX_PATH + 64];
  // A path too long for the buffer is cut in the message, not written past its end.
  std::snprintf(text, sizeof text, "文件 %s 无法写入，没有保存。  ", path.c_str());
  ShellBox(text, "错误", MB_OK | MB_ICONERROR);
}

void CopyText(TRichEdit* edit, bool black) {
  const TColor colour = edit->Font()->Color();
  // The clipboard takes the colour from the control, so the edit turns black for the copy and gets
  // its own colour back at the end.
  if (black) edit->Font()->SetColor(clBlack);
  // With nothing selected the whole text is selected for the copy and the selection then dropped;
  // a selection of the user's is left as it was.
  if (edit->SelLength() == 0) {
    edit->SelectAll();
    edit->CopyToClipboard();
    edit->SetSelLength(0);
  } else {
    edit->CopyToClipboard();
  }
  if (black) edit->Font()->SetColor(colour);
}

bool PrintTextLines(const std::vector<std::string>& lines, bool onePage) {
  // Text runs down a portrait page, whichever way the last picture went.
  Printer()->SetOrientation(poPortrait);
  TPrintDialog dialog(nullptr);
  gInModal = 1;
  const bool chosen = dialog.Execute();
  gInModal = 0;
  if (!chosen) return false;
  TPrinter* printer = Printer();
  try {
    printer->BeginDoc();
  } catch (const EPrinter&) {
    return false;
  }
  TCanvas* canvas = printer->Canvas();
  canvas->Font()->SetName("宋体");
  canvas->Font()->SetSize(kPrintPoints);
  canvas->Font()->SetColor(clBlack);
  HDC dc = canvas->Handle();
  // Text starts at the left margin and is wrapped at `width` less another margin. On a page 2400
  // wide, `width` is 2200 and a piece may be 2000, so it runs from 200 to 2200.
  const int width = printer->PageWidth() - kPrintMargin;
  const int bottom = printer->PageHeight() - kPrintMargin;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char header[64];
  std::snprintf(header, sizeof header, "Kestrix 资讯  %u年", static_cast<unsigned>(now.wYear));
  int y = kPrintMargin;
  // Measured through the canvas, which puts its font into the printer's
  // context first: measured before, the header took the context's own small
  // font, and the rule under it ran through the first line.
  SIZE size = canvas->TextExtent(header);
  canvas->TextOut(kPrintMargin, y, header);
  // The advance rule: (w div usable width + 1.2) text heights.
  auto advance = [&] { y += static_cast<int>((size.cx / std::max(width, 1) + 1.2) * size.cy); };
  // The division is between integers, so a text narrower than `width` adds 0 and moves down 1.2
  // heights: 120 for a height of 100.
  advance();
  canvas->TextOut(kPrintMargin, y, kPrintSeparator);
  // `size` still holds the header's extent, so the rule is followed by the same step as the
  // header.
  advance();
  bool done = false;
  for (const std::string& line : lines) {
    for (const std::string& piece : Wrap(dc, line, width - kPrintMargin)) {
      size = Extent(dc, piece.c_str(), piece.size());
      // An empty piece may measure no height; the sample character gives it that of a normal line,
      // so blank lines keep their space.
      if (size.cy == 0) size.cy = Extent(dc, "啊", 2).cy;
      // Checked before drawing, so a piece that would cross the bottom margin goes whole to the
      // next page.
      if (y + size.cy > bottom) {
        if (onePage) {
          // The break leaves the inner loop alone; `done` ends the outer one, and EndDoc still
          // prints the page drawn so far.
          done = true;
          break;
        }
        printer->NewPage();
        y = kPrintMargin;
      }
      canvas->TextOut(kPrintMargin, y, piece.c_str());
      advance();
    }
    if (done) break;
  }
  try {
    printer->EndDoc();
  } catch (const EPrinter&) {
    return false;
  }
  return true;
}

std::vector<std::string> ListLines(TListBox* list) {
  std::vector<std::string> lines;
  // A negative top index counts as the first row. Rows above the visible part are left out, those
  // below it are included.
  for (int i = std::max(list->TopIndex(), 0); i < list->Count(); ++i) lines.push_back(list->Items()->Strings(i).c_str());
  return lines;
}

std::vector<std::string> TextLines(TStrings* lines) {
  std::vector<std::string> out;
  for (int i = 0; i < lines->Count(); ++i) out.push_back(lines->Strings(i).c_str());
  return out;
}

TMenuItem* AddMenuItem(TPopupMenu* menu, const char* caption, std::function<void()> click) {
  // The menu owns the item and frees it, so the caller must not delete the returned pointer.
  auto* item = new TMenuItem(menu);
  item->SetCaption(caption);
  // An empty function sets no handler, because calling one would throw; separators can therefore
  // pass nullptr.
  if (click) item->OnClick = [click = std::move(click)](TObject*) { click(); };
  menu->Items()->Add(item);
  return item;
}

void ApplyThemeFont(TFont* font, int points, TColor colour) {
  font->SetName(gFontTable[kThemeTextFont].face);
  font->SetCharset(DEFAULT_CHARSET);
  font->SetSize(std::max(points, 1));
  font->SetColor(colour);
}

int ThemeFontHeight() { return gFontTable[kThemeTextFont].height; }

// Step 1 gives the theme height itself: with 12, step 0 gives 11 and step 3 gives 14.
int StepFontSize(int step) { return std::max(ThemeFontHeight() + step - 1, 1); }

int TextHeightOf(TFont* font, const char* sample) {
  // A one-pixel bitmap provides a canvas to measure on, so no window is needed. Assign copies the
  // font and leaves the caller's unchanged.
  TBitmap bitmap;
  bitmap.SetSize(1, 1);
  bitmap.Canvas()->Font()->Assign(font);
  return bitmap.Canvas()->TextHeight(sample);
}
