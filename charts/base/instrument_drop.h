// Dropping an instrument on a chart. The drag carries "<market directory>,
// <code>"; the drop target never changes the view inside the drop call but
// writes the two texts to the hand-off file "c:\<n>.txt" and posts
// WM_INSTRUMENT_DROP (wParam n, lParam the drop point) to its window, which
// reads and deletes the file.
#pragma once

#include "platform/win/ole.h"
#include "platform/win/winapi.h"

constexpr int kDropFileBytes = 64;
constexpr int kDropTextSize = 32;

// The hand-off file's name for number n.
void DropFileName(UINT number, char* out, int size);
// Writes "<market>\0<code>\0" from the dragged text "market,code" to a new
// hand-off file; false for a text without a comma or a file that cannot be
// written. `number` is the file's number.
bool WriteDropFile(const char* dragged, UINT& number);
// Reads at most 64 bytes of file n: the market name and the code, each
// ending in its NUL (false when either terminator is missing or a text is
// empty or too long). The file is deleted in every case.
bool ReadDropFile(UINT number, char (&market)[kDropTextSize], char (&code)[kDropTextSize]);

// The chart's OLE drop target: accepts text, reports the copy effect, hands
// a drop over through the file. Starts with one reference and deletes
// itself when the last goes.
class CDrawViewDropTarget : public IDropTarget {
 public:
  explicit CDrawViewDropTarget(HWND window) : window_(window) {}
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override;
  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

 private:
  HWND window_;
  ULONG references_ = 1;
  bool acceptable_ = false;
};
