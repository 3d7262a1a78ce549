// The clipboard over QClipboard.
#include "platform/win/shell/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/gdi/gdi.h"
#include "platform/win/process/memory.h"
#include "platform/win/text/text.h"

namespace {

constexpr WORD kDibBitsOut = 24;
// The three colour masks that follow a plain header in a BI_BITFIELDS bitmap, 12 bytes together.
constexpr DWORD kColourMaskBytes = 3 * sizeof(DWORD);

// Holds who has the clipboard open, Qt copies of what the program set, and the handles to be freed
// later. Lent blocks and bitmaps last until the next CloseClipboard or EmptyClipboard, taken ones
// until EmptyClipboard.
struct ClipboardState {
  bool open = false;
  HWND owner = nullptr;
  // What the program put there since EmptyClipboard; set together.
  std::optional<QString> text;
  // Shared by CF_DIB and CF_BITMAP, so whichever is set last wins.
  std::optional<QImage> image;
  std::vector<std::pair<UINT, HANDLE>> taken;  // (format, handle) SetClipboardData took over
  std::vector<HGLOBAL> lent;          // blocks GetClipboardData handed out
  std::vector<HBITMAP> lentBitmaps;
};

// Never destroyed, so no destructor touches handles while the program exits.
ClipboardState& State() {
  static auto* state = new ClipboardState;
  return *state;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

void FreeLent(ClipboardState& state) {
  for (HGLOBAL block : state.lent) GlobalFree(block);
  for (HBITMAP bitmap : state.lentBitmaps) DeleteObject(bitmap);
  state.lent.clear();
  state.lentBitmaps.clear();
}

bool ValidSize(SIZE_T size) { return size != 0 && size != static_cast<SIZE_T>(-1); }

// The search resumes behind the inserted text, so replacing "\n" with "\r\n" does not find its own
// output again. The from string must not be empty, or the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Line ends become CRLF, whatever the desktop used.
std::string ProgramText(const QString& text) {
  std::u16string utf16 = text.toStdU16String();
  // Existing CRLFs are reduced to LF first, otherwise they would turn into "\r\r\n"; "a\r\nb\nc"
  // becomes "a\r\nb\r\nc". Working on the GBK bytes is fine, since no second byte of a GBK
  // character equals CR or LF.
  return Replace(Replace(platform::Utf16ToGbk(utf16), "\r\n", "\n"), "\n", "\r\n");
}

std::optional<QString> TextFromBlock(HGLOBAL block) {
  SIZE_T size = GlobalSize(block);
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  if (!bytes || !ValidSize(size)) return std::nullopt;
  // Ends at the first NUL, or at the end of the block when there is none.
  std::string gbk(bytes, strnlen(bytes, size));
  GlobalUnlock(block);
  return QString::fromStdU16String(platform::GbkToUtf16(Replace(gbk, "\r\n", "\n")));
}

// A packed DIB of 24 or 32 bits, every length checked against the block.
std::optional<QImage> ImageFromDib(const BYTE* bytes, SIZE_T size) {
  BITMAPINFOHEADER header;
  // The header is copied out, so the block needs no particular alignment.
  if (size < sizeof header) return std::nullopt;
  std::memcpy(&header, bytes, sizeof header);
  bool masks = header.biCompression == BI_BITFIELDS;
  // The header may be longer than BITMAPINFOHEADER but must fit in the block. Height may be
  // negative, which means the top row comes first; masks go with 32 bits only.
  if (header.biSize < sizeof header || header.biSize > size || header.biWidth <= 0 || header.biHeight == 0 ||
      (header.biBitCount != 24 && header.biBitCount != 32) || (header.biCompression != BI_RGB && !masks) ||
      (masks && header.biBitCount != 32)) {
    return std::nullopt;
  }
  uint64_t width = static_cast<uint64_t>(header.biWidth);
  // Widened before the sign is flipped, since the most negative 32-bit height has no positive
  // 32-bit counterpart.
  uint64_t height = header.biHeight > 0 ? static_cast<uint64_t>(header.biHeight)
                                        : static_cast<uint64_t>(-static_cast<int64_t>(header.biHeight));
  // Pixels begin after the header, the masks and any colour table. Masks are added only for the
  // plain 40-byte header, giving 40 + 12 = 52 without a table; longer headers contain them.
  uint64_t offset = header.biSize + (masks && header.biSize == sizeof header ? kColourMaskBytes : 0) +
                    static_cast<uint64_t>(header.biClrUsed) * sizeof(RGBQUAD);
  uint64_t bytesPerPixel = header.biBitCount / 8;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and occupy 16.
  uint64_t stride = (width * bytesPerPixel + 3) / 4 * 4;
  // The offset is tested first so that the subtraction cannot wrap. With both dimensions coming
  // from 32-bit fields, the product fits in 64 bits.
  if (offset > size || stride * height > size - offset) return std::nullopt;
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) return std::nullopt;
  for (uint64_t y = 0; y < height; ++y) {
    // A positive height stores the bottom row first: with 3 rows, output row 0 is read from stored
    // row 2.
    const BYTE* row = bytes + offset + stride * (header.biHeight > 0 ? height - 1 - y : y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (uint64_t x = 0; x < width; ++x) {
      const BYTE* pixel = row + x * bytesPerPixel;
      // Bytes lie in the order blue, green, red; a fourth byte is not read.
      out[x] = qRgb(pixel[2], pixel[1], pixel[0]);
    }
  }
  return image;
}

std::optional<QImage> ImageFromBitmap(HBITMAP bitmap) {
  BITMAP info;
  if (GetObjectA(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 || info.bmHeight <= 0) {
    return std::nullopt;
  }
  BITMAPINFO request{};
  request.bmiHeader.biSize = sizeof request.bmiHeader;
  request.bmiHeader.biWidth = info.bmWidth;
  // Negative to get the top row first, as QImage stores it. Rows of 32-bit pixels need no padding
  // in either layout, so the lines can go straight into image.bits().
  request.bmiHeader.biHeight = -info.bmHeight;
  request.bmiHeader.biPlanes = 1;
  request.bmiHeader.biBitCount = 32;
  request.bmiHeader.biCompression = BI_RGB;
  QImage image(info.bmWidth, info.bmHeight, QImage::Format_RGB32);
  if (image.isNull() || GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(info.bmHeight), image.bits(), &request,
                                  DIB_RGB_COLORS) != info.bmHeight) {
    return std::nullopt;
  }
  return image;
}

// Builds a packed 24-bit DIB, header and pixels in one movable block, with the bottom row first.
// The block belongs to the caller; GetClipboardData enters it in lent.
HGLOBAL DibFromImage(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_RGB32);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = image.width();
  header.biHeight = image.height();
  header.biPlanes = 1;
  header.biBitCount = kDibBitsOut;
  header.biCompression = BI_RGB;
  size_t stride = (static_cast<size_t>(image.width()) * 3 + 3) / 4 * 4;
  header.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(image.height()));
  // GHND zeroes the block, so the padding at the end of each row is defined.
  HGLOBAL block = GlobalAlloc(GHND, sizeof header + header.biSizeImage);
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  if (!bytes) return nullptr;
  std::memcpy(bytes, &header, sizeof header);
  for (int y = 0; y < image.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(image.height() - 1 - y));
    BYTE* row = bytes + sizeof header + stride * static_cast<size_t>(y);
    for (int x = 0; x < image.width(); ++x) {
      row[x * 3] = static_cast<BYTE>(qBlue(in[x]));
      row[x * 3 + 1] = static_cast<BYTE>(qGreen(in[x]));
      row[x * 3 + 2] = static_cast<BYTE>(qRed(in[x]));
    }
  }
  GlobalUnlock(block);
  return block;
}

HBITMAP BitmapFromImage(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_RGB32);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.width();
  info.bmiHeader.biHeight = image.height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return nullptr;
  size_t stride = static_cast<size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) {
    // The positive height above makes the section store its bottom row first, so the rows are
    // copied in reverse order. The bits belong to the bitmap and are not freed separately.
    std::memcpy(static_cast<BYTE*>(bits) + stride * static_cast<size_t>(image.height() - 1 - y),
                image.constScanLine(y), stride);
  }
  return bitmap;
}

// Offers text and image together, because setMimeData replaces all that was there: publishing only
// the newest would drop the other. The clipboard takes ownership of data.
void Publish(const ClipboardState& state) {
  auto* data = new QMimeData;
  if (state.text) data->setText(*state.text);
  if (state.image) data->setImageData(*state.image);
  QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  ClipboardState& state = State();
  // The same owner may open again, but opens are not counted: a single CloseClipboard ends them
  // all.
  if (state.open && state.owner != owner) return Fail(ERROR_ACCESS_DENIED);
  state.open = true;
  state.owner = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& state = State();
  if (!state.open) return Fail(ERROR_CLIPBOARD_NOT_OPEN);
  FreeLent(state);
  state.open = false;
  state.owner = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& state = State();
  if (!state.open) return Fail(ERROR_CLIPBOARD_NOT_OPEN);
  FreeLent(state);
  // Bitmaps are GDI objects and the other accepted formats are global blocks, so the format
  // recorded with each handle decides how it is freed.
  for (auto [format, handle] : state.taken) {
    if (format == CF_BITMAP) {
      DeleteObject(handle);
    } else {
      GlobalFree(handle);
    }
  }
  state.taken.clear();
  state.text.reset();
  state.image.reset();
  QGuiApplication::clipboard()->clear();
  return TRUE;
}

// On success the handle passes to the clipboard and the caller must not free it; on failure it
// stays with the caller. Contents are converted into Qt objects right away.
HANDLE SetClipboardData(UINT format, HANDLE data) {
  ClipboardState& state = State();
  if (!state.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  bool stored = false;
  if (data && format == CF_TEXT) {
    if (auto text = TextFromBlock(data)) {
      state.text = *text;
      stored = true;
    }
  } else if (data && format == CF_DIB) {
    SIZE_T size = GlobalSize(data);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(data));
    std::optional<QImage> image = bytes && ValidSize(size) ? ImageFromDib(bytes, size) : std::nullopt;
    // Unlocked only if the lock succeeded, and after the conversion, which copies the pixels.
    if (bytes) GlobalUnlock(data);
    if (image) {
      state.image = *image;
      stored = true;
    }
  } else if (data && format == CF_BITMAP) {
    if (auto image = ImageFromBitmap(static_cast<HBITMAP>(data))) {
      state.image = *image;
      stored = true;
    }
  }
  // Reached for a null handle, a format other than these three, or contents that could not be
  // converted; what was set before is unchanged.
  if (!stored) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Setting a format twice keeps both handles here, and EmptyClipboard frees them both.
  state.taken.emplace_back(format, data);
  Publish(state);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& state = State();
  if (!state.open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  // Reads the desktop's clipboard rather than state.text or state.image, so data from other
  // programs is found as well.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (format == CF_TEXT && data && data->hasText()) {
    std::string text = ProgramText(data->text());
    // One byte more for the terminating NUL, which c_str() supplies to the copy.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    void* bytes = GlobalLock(block);
    if (!bytes) return nullptr;
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    state.lent.push_back(block);
    return block;
  }
  if ((format == CF_DIB || format == CF_BITMAP) && data && data->hasImage()) {
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return nullptr;
    if (format == CF_DIB) {
      HGLOBAL block = DibFromImage(image);
      // Entered as lent, so the program must neither free the handle nor use it after closing the
      // clipboard.
      if (block) state.lent.push_back(block);
      return block;
    }
    HBITMAP bitmap = BitmapFromImage(image);
    if (bitmap) state.lentBitmaps.push_back(bitmap);
    return bitmap;
  }
  // Having nothing in this format is no failure, so the last error is cleared to set it apart from
  // a clipboard that is not open.
  SetLastError(ERROR_SUCCESS);
  return nullptr;
}

// Works without opening the clipboard. Any image answers for both CF_DIB and CF_BITMAP, since
// GetClipboardData makes either from it.
BOOL IsClipboardFormatAvailable(UINT format) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return FALSE;
  switch (format) {
    case CF_TEXT: return data->hasText();
    case CF_DIB:
    case CF_BITMAP: return data->hasImage();
    default: return FALSE;
  }
}
