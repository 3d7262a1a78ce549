// The GDI handle table and the stock objects.
#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/win/gdi/gdi_object.h"
#include "platform/win/process/handle_table.h"

namespace platform::gdi {
namespace {

// Handle values start above the null handle's neighbourhood.
constexpr uintptr_t kFirstHandle = 0x1000;
constexpr uintptr_t kLastHandle = 0x3FFFFFF0;

// Created on first use and not deleted, so handles can still be looked up while other static
// objects are being destroyed at exit.
HandleTable<Object>& TheTable() {
  static auto* table = new HandleTable<Object>(kFirstHandle, kLastHandle);
  return *table;
}

// Stock constants index the array directly. Slots that TheStock does not fill stay null, and
// StockHandle returns them as such.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

struct Stock {
  HGDIOBJ handles[kStockCount] = {};
  HGDIOBJ defaultBitmap = nullptr;
};

HGDIOBJ RegisterStock(std::shared_ptr<Object> object) {
  // The flag is set before registration, so no one can find the object by its handle without it.
  object->stock = true;
  return Register(std::move(object));
}

HGDIOBJ StockBrush(UINT style, COLORREF color) {
  auto brush = std::make_shared<Brush>();
  brush->style = style;
  brush->color = color;
  return RegisterStock(brush);
}

HGDIOBJ StockPen(int style, COLORREF color) {
  auto pen = std::make_shared<Pen>();
  pen->style = style;
  pen->color = color;
  return RegisterStock(pen);
}

HGDIOBJ StockFont(int height, int weight, BYTE pitchAndFamily, const char* face) {
  auto font = std::make_shared<Font>();
  font->log.lfHeight = height;
  font->log.lfWeight = weight;
  font->log.lfCharSet = GB2312_CHARSET;
  font->log.lfPitchAndFamily = pitchAndFamily;
  // snprintf cuts a long name to LF_FACESIZE - 1 bytes and always terminates it.
  std::snprintf(font->log.lfFaceName, LF_FACESIZE, "%s", face);
  return RegisterStock(font);
}

const Stock& TheStock() {
  // The lambda runs once, on the first request. Code inside it must not call StockHandle or
  // DefaultBitmapHandle, since both come back here while the static is still being initialised.
  static Stock* stock = [] {
    auto* s = new Stock;
    s->handles[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
    s->handles[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
    s->handles[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
    s->handles[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
    s->handles[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
    s->handles[NULL_BRUSH] = StockBrush(BS_NULL, 0);
    s->handles[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    s->handles[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    s->handles[NULL_PEN] = StockPen(PS_NULL, 0);
    s->handles[OEM_FIXED_FONT] = StockFont(-12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
    s->handles[ANSI_FIXED_FONT] = StockFont(-12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New");
    s->handles[ANSI_VAR_FONT] = StockFont(-12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "Tahoma");
    s->handles[SYSTEM_FONT] = StockFont(16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "System");
    // Shares SYSTEM_FONT's handle, so that entry has to be filled first.
    s->handles[DEVICE_DEFAULT_FONT] = s->handles[SYSTEM_FONT];
    s->handles[SYSTEM_FIXED_FONT] = StockFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
    s->handles[DEFAULT_GUI_FONT] = StockFont(-12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "宋体");
    auto bitmap = NewBitmap(1, 1);
    // Only the reported depth is 1; the pixel itself keeps the 4-byte layout from NewBitmap.
    bitmap->bitsPixel = 1;
    s->defaultBitmap = RegisterStock(bitmap);
    return s;
  }();
  return *stock;
}

}  // namespace

namespace {
std::atomic<size_t> gBitmapBytes{0};
}  // namespace

// Takes back exactly what Allocate last added, keeping the total in step with living bitmaps.
Bitmap::~Bitmap() { gBitmapBytes -= bytes_; }

bool Bitmap::Allocate(size_t bytes, bool zeroed) {
  // The new block is allocated before the old one is released. On failure the old pixels are gone
  // as well, storage is null and the size counts as 0.
  storage.reset(zeroed ? new (std::nothrow) uint8_t[bytes]() : new (std::nothrow) uint8_t[bytes]);
  // The old size must be subtracted before bytes_ changes: going from 400 to 100 bytes lowers the
  // total by 300.
  gBitmapBytes -= bytes_;
  bytes_ = storage ? bytes : 0;
  gBitmapBytes += bytes_;
  return storage != nullptr;
}

size_t LiveBitmapBytes() { return gBitmapBytes; }

HGDIOBJ Register(std::shared_ptr<Object> object) {
  return reinterpret_cast<HGDIOBJ>(TheTable().Add(std::move(object)));
}

// The returned pointer shares ownership, so the object outlives its handle for as long as a caller
// holds it.
std::shared_ptr<Object> Lookup(HGDIOBJ handle) { return TheTable().Find(reinterpret_cast<uintptr_t>(handle)); }

// Drops the table's reference only; a DC that still has the object selected keeps it alive. The
// stock flag is not consulted here.
bool Unregister(HGDIOBJ handle) { return TheTable().Take(reinterpret_cast<uintptr_t>(handle)) != nullptr; }

size_t LiveObjectCount() { return TheTable().Count(); }

HGDIOBJ StockHandle(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  return TheStock().handles[index];
}

HGDIOBJ DefaultBitmapHandle() { return TheStock().defaultBitmap; }

std::shared_ptr<Bitmap> NewBitmap(int width, int height) {
  // Callers must handle null, for a size out of range as well as for lack of memory. At the limit,
  // 32768 by 32768 pixels take 4 GiB.
  if (width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000) return nullptr;
  auto bitmap = std::make_shared<Bitmap>();
  Surface& s = bitmap->surface;
  s.width = width;
  s.height = height;
  s.pixelBytes = 4;
  // Rows follow each other without padding, which lets the fill below treat the bitmap as one run
  // of pixels.
  s.stride = static_cast<ptrdiff_t>(width) * 4;
  size_t bytes = static_cast<size_t>(s.stride) * height;
  // Left uninitialised because every pixel is written just below.
  if (!bitmap->Allocate(bytes, false)) return nullptr;
  s.bits = bitmap->storage.get();
  // Opaque black in the RGB32 layout.
  uint32_t* pixels = reinterpret_cast<uint32_t*>(s.bits);
  std::fill(pixels, pixels + static_cast<size_t>(width) * height, s.alpha);
  return bitmap;
}

HDC NewDc(std::shared_ptr<Dc> dc) {
  DcState& st = dc->state;
  st.penHandle = StockHandle(BLACK_PEN);
  st.brushHandle = StockHandle(WHITE_BRUSH);
  st.fontHandle = StockHandle(SYSTEM_FONT);
  // The state keeps both the handle and a shared pointer; the drawing code uses the pointer
  // without another lookup.
  st.pen = LookupAs<Pen>(st.penHandle);
  st.brush = LookupAs<Brush>(st.brushHandle);
  st.font = LookupAs<Font>(st.fontHandle);
  // Only a memory DC starts with a bitmap selected, the shared 1 by 1 one.
  if (dc->memory) {
    st.bitmapHandle = DefaultBitmapHandle();
    st.bitmap = LookupAs<Bitmap>(st.bitmapHandle);
  }
  // Comes last: the state is complete before the handle exists, and dc is empty after the move.
  return reinterpret_cast<HDC>(Register(std::move(dc)));
}

}  // namespace platform::gdi
