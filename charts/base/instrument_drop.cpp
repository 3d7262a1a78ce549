/*
 * Passes a dragged instrument to a chart window through a small numbered file. Drop takes the text
 * "market,code" from the data object, WriteDropFile stores it as two zero-terminated strings, and
 * the file's number travels in a posted WM_INSTRUMENT_DROP. ReadDropFile turns that number back
 * into the two strings and deletes the file, so a number can be read once. DragEnter decides
 * whether the data is acceptable, and DragOver repeats that answer.
 */
#include "charts/base/instrument_drop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "marketdata/custom_messages.h"
#include "platform/win/clipboard.h"

namespace {

// Advanced before the file is opened, so a failed attempt uses up its number too.
UINT gNextDropFile = 1;

}  // namespace

void DropFileName(UINT number, char* out, int size) { std::snprintf(out, static_cast<size_t>(size), "c:\\%u.txt", number); }

// Splits at the first comma: "dce,y01" becomes dce, 0, y01, 0, which is 3 + 3 + 2 = 8 bytes. The
// number is set only once the text has passed the checks.
bool WriteDropFile(const char* dragged, UINT& number) {
  if (!dragged) return false;
  const char* comma = std::strchr(dragged, ',');
  if (!comma || comma == dragged || !comma[1]) return false;
  char bytes[kDropFileBytes];
  const size_t market = static_cast<size_t>(comma - dragged);
  const size_t code = strnlen(comma + 1, kDropFileBytes);
  if (market + code + 2 > sizeof bytes) return false;
  std::memcpy(bytes, dragged, market);
  bytes[market] = 0;
  std::memcpy(bytes + market + 1, comma + 1, code);
  bytes[market + 1 + code] = 0;
  number = gNextDropFile++;
  char name[MAX_PATH];
  DropFileName(number, name, sizeof name);
  HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(market + code + 2);
  const bool ok = WriteFile(file, bytes, size, &written, nullptr) && written == size;
  CloseHandle(file);
  // No message will name a partly written file, so no reader would delete it.
  if (!ok) DeleteFileA(name);
  return ok;
}

// Both outputs stay empty strings unless the whole file is accepted.
bool ReadDropFile(UINT number, char (&market)[kDropTextSize], char (&code)[kDropTextSize]) {
  market[0] = code[0] = 0;
  char name[MAX_PATH];
  DropFileName(number, name, sizeof name);
  char bytes[kDropFileBytes] = {};
  DWORD read = 0;
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    if (!ReadFile(file, bytes, sizeof bytes, &read, nullptr)) read = 0;
    CloseHandle(file);
  }
  // Deleted whether or not the content turns out valid, and after the handle is closed, because
  // the handle was opened without delete sharing.
  DeleteFileA(name);
  const char* end = static_cast<const char*>(std::memchr(bytes, 0, read));
  if (!end) return false;
  const size_t first = static_cast<size_t>(end - bytes);
  // For the 8 bytes of "dce,y01" first is 3 and rest is 4; with the last zero missing rest is 3
  // and the search below fails.
  const size_t rest = read - first - 1;
  const char* end2 = static_cast<const char*>(std::memchr(end + 1, 0, rest));
  if (!end2) return false;
  const size_t second = static_cast<size_t>(end2 - end - 1);
  if (first == 0 || second == 0 || first >= kDropTextSize || second >= kDropTextSize) return false;
  std::memcpy(market, bytes, first + 1);
  std::memcpy(code, end + 1, second + 1);
  return true;
}

HRESULT CDrawViewDropTarget::QueryInterface(REFIID iid, void** object) {
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
    *object = this;
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CDrawViewDropTarget::Release() {
  // The count is kept in a local because the member is gone after delete.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT CDrawViewDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  // Remembered because DragOver is not given the data object.
  acceptable_ = data && data->QueryGetData(&format) == S_OK;
  *effect = acceptable_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT CDrawViewDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  *effect = acceptable_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT CDrawViewDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  *effect = DROPEFFECT_NONE;
  FORMATETC format{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (!data || data->GetData(&format, &medium) != S_OK) return S_OK;
  char text[kDropFileBytes] = {};
  if (const char* p = static_cast<const char*>(GlobalLock(medium.hGlobal))) {
    const size_t size = GlobalSize(medium.hGlobal);
    // Stopping one byte short of the zero-filled buffer keeps the text terminated even when the
    // source is not.
    std::memcpy(text, p, std::min<size_t>(strnlen(p, size), sizeof text - 1));
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  UINT number = 0;
  if (WriteDropFile(text, number)) {
    // Posted rather than sent, so the drag source need not wait while the chart changes.
    PostMessageA(window_, WM_INSTRUMENT_DROP, number, MAKELPARAM(point.x, point.y));
    *effect = DROPEFFECT_COPY;
  }
  return S_OK;
}
