// The OLE objects of an instrument drag: the program's one drop source, the
// data object that carries the drag text as CF_TEXT, and the drop target of
// a view window, which hands a drop over through the hand-off file. Each
// starts with one reference and deletes itself when the last goes.
#pragma once

#include "platform/win/shell/ole.h"
#include "views/dragdrop/handoff_file.h"

class CReportViewDropSource : public IDropSource {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG Release() override;
  // Cancel on Escape, go on while the left button is down, else drop.
  HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
  HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  int references_ = 1;
};

// Offers the first 64 bytes of its text as CF_TEXT in global memory.
class CDragDropStringObject : public IDataObject {
 public:
  explicit CDragDropStringObject(const char* text);
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG Release() override;
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT QueryGetData(FORMATETC* format) override;
  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  int references_ = 1;
  char text_[kDropFileBytes] = {};
};

// A view window's drop target: accepts data offering text (and keeps that
// verdict for the whole drag over it), reports the copy effect, and on a
// drop writes the hand-off file and posts WM_INSTRUMENT_DROP to the window.
// Texts without a comma or longer than 63 bytes are ignored.
class InstrumentDropTarget : public IDropTarget {
 public:
  explicit InstrumentDropTarget(HWND window) : window_(window) {}
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG Release() override;
  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

 private:
  HWND window_;
  int references_ = 1;
  bool acceptable_ = false;
};

// The quote list's target.
class CReportViewDropTarget : public InstrumentDropTarget {
 public:
  using InstrumentDropTarget::InstrumentDropTarget;
};

// Starts a drag of the text with the program's drop source; nothing without one.
void DragInstrumentText(const char* text);
