/*
 * Carries an instrument text through an OLE drag, from either side. DragInstrumentText wraps the
 * text in a data object and runs the drag loop with the shared drop source. On the receiving side
 * DragEnter asks for the format once, DragOver repeats that verdict, and Drop copies the text out,
 * writes it to a hand-off file and posts the file's number to the window. The reference counting
 * of the three COM classes goes through the two templates below.
 */
#include "views/dragdrop/drag_objects.h"

#include <cstring>

#include "marketdata/custom_messages.h"
#include "platform/win/shell/clipboard.h"
#include "shell/frame/window/service_standins.h"

namespace {

const FORMATETC kTextFormat{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};

// tymed is a bit mask, so a request that names several media passes as long as global memory is
// among them.
bool IsTextFormat(const FORMATETC& format) {
  return format.cfFormat == CF_TEXT && format.dwAspect == DVASPECT_CONTENT && (format.tymed & TYMED_HGLOBAL);
}

// Answers only IUnknown and the object's own interface. The reference added here belongs to the
// caller, and a refusal clears the out pointer, as COM requires.
template <typename Interface>
HRESULT Answer(Interface* self, REFIID iid, const IID& own, void** object) {
  if (!object) return E_INVALIDARG;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, own)) {
    *object = self;
    self->AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

template <typename Object>
ULONG ReleaseReference(Object* self, int& references) {
  // The count is kept in a local because references is a member of self and is gone after the
  // delete.
  const int left = --references;
  if (left <= 0) delete self;
  return static_cast<ULONG>(left > 0 ? left : 0);
}

}  // namespace

HRESULT CReportViewDropSource::QueryInterface(REFIID iid, void** object) {
  return Answer(this, iid, IID_IDropSource, object);
}

ULONG CReportViewDropSource::Release() { return ReleaseReference(this, references_); }

HRESULT CReportViewDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  if (escapePressed) return DRAGDROP_S_CANCEL;
  return (keyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
}

CDragDropStringObject::CDragDropStringObject(const char* text) {
  // A text shorter than the array gets its terminator from the zeroed rest; a null text leaves the
  // whole array zero.
  if (text) std::memcpy(text_, text, strnlen(text, sizeof text_));
}

HRESULT CDragDropStringObject::QueryInterface(REFIID iid, void** object) {
  return Answer(this, iid, IID_IDataObject, object);
}

ULONG CDragDropStringObject::Release() { return ReleaseReference(this, references_); }

HRESULT CDragDropStringObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  *medium = {};
  if (!IsTextFormat(*format)) return DV_E_FORMATETC;
  // The full 64-byte array is handed over whatever the text's length. Since the medium was
  // cleared, pUnkForRelease is null, which makes the receiver's ReleaseStgMedium free this block.
  HGLOBAL block = GlobalAlloc(GHND, sizeof text_);
  if (!block) return E_OUTOFMEMORY;
  void* bytes = GlobalLock(block);
  if (!bytes) {
    GlobalFree(block);
    return E_OUTOFMEMORY;
  }
  std::memcpy(bytes, text_, sizeof text_);
  GlobalUnlock(block);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = block;
  return S_OK;
}

HRESULT CDragDropStringObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
  return format && medium ? E_NOTIMPL : E_INVALIDARG;
}

HRESULT CDragDropStringObject::QueryGetData(FORMATETC* format) {
  if (!format) return E_INVALIDARG;
  return IsTextFormat(*format) ? S_OK : DV_E_FORMATETC;
}

HRESULT CDragDropStringObject::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  if (!in || !out) return E_INVALIDARG;
  *out = *in;
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT CDragDropStringObject::EnumFormatEtc(DWORD, IEnumFORMATETC** formats) {
  return formats ? E_NOTIMPL : E_INVALIDARG;
}

HRESULT InstrumentDropTarget::QueryInterface(REFIID iid, void** object) {
  return Answer(this, iid, IID_IDropTarget, object);
}

ULONG InstrumentDropTarget::Release() { return ReleaseReference(this, references_); }

HRESULT InstrumentDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  FORMATETC format = kTextFormat;
  // The verdict is stored because DragOver is given no data object to ask again.
  acceptable_ = data && data->QueryGetData(&format) == S_OK;
  if (effect) *effect = acceptable_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return acceptable_ ? S_OK : E_INVALIDARG;
}

HRESULT InstrumentDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  if (effect) *effect = acceptable_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return acceptable_ ? S_OK : E_INVALIDARG;
}

HRESULT InstrumentDropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  // The effect turns to copy only after the file is written. A drop that is not taken still
  // returns S_OK, so the effect is what tells the source.
  if (effect) *effect = DROPEFFECT_NONE;
  FORMATETC format = kTextFormat;
  STGMEDIUM medium{};
  if (!data || data->GetData(&format, &medium) != S_OK) return S_OK;
  char text[kDropFileBytes + 1] = {};
  bool fits = false;
  if (const char* p = static_cast<const char*>(GlobalLock(medium.hGlobal))) {
    const size_t size = GlobalSize(medium.hGlobal);
    // The data may come from another program without a terminator, so the scan stops at the
    // block's end. Up to 63 bytes fit, which leaves at least one zero behind them in text.
    const size_t length = strnlen(p, size);
    fits = length < static_cast<size_t>(kDropFileBytes);
    if (fits) std::memcpy(text, p, length);
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  UINT number = 0;
  if (fits && WriteDropFile(text, number)) {
    PostMessageA(window_, WM_INSTRUMENT_DROP, number, MAKELPARAM(point.x, point.y));
    if (effect) *effect = DROPEFFECT_COPY;
  }
  return S_OK;
}

void DragInstrumentText(const char* text) {
  if (!gDropSource) return;
  auto* data = new CDragDropStringObject(text);
  DWORD effect = DROPEFFECT_NONE;
  // DoDragDrop returns only when the drag has ended, so the construction reference is given up
  // after it.
  DoDragDrop(data, gDropSource, DROPEFFECT_COPY, &effect);
  data->Release();
}
