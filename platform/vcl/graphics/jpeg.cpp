/*
 * Converts between JPEG files and a 24-bit bitmap with libjpeg. Loading reads the whole file into
 * memory, decodes it into a separate RGB buffer and then fills the bitmap, so a decoding error
 * leaves the earlier picture alone. Saving passes the bitmap to the encoder one row at a time.
 * Errors inside libjpeg come back by longjmp to the setjmp point in Decode or SaveToFile, which
 * releases the library's state and returns false.
 */
#include "platform/vcl/graphics/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/win/files/paths.h"

namespace {

// Files and pictures beyond these are refused before decoding.
constexpr long kMaxFileBytes = 64L << 20;
constexpr JDIMENSION kMaxSide = 16384;
constexpr int kRgbComponents = 3;

// base must stay the first member: libjpeg keeps a pointer to it, which OnError casts back to the
// whole struct to reach escape.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf escape;
};

// An error_exit handler must not return to libjpeg, and the library's default one ends the
// process.
void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(errors->escape, 1);
}

void OnMessage(j_common_ptr) {}

bool ReadFile(const AnsiString& fileName, std::vector<BYTE>* out) {
  std::FILE* f = std::fopen(platform::HostPath(fileName.c_str()).c_str(), "rb");
  if (!f) return false;
  BYTE buffer[65536];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // Checked before appending, so out never grows past the limit.
    if (static_cast<long>(out->size() + n) > kMaxFileBytes) {
      ok = false;
      break;
    }
    out->insert(out->end(), buffer, buffer + n);
  }
  std::fclose(f);
  return ok;
}

// Decodes into rows of RGB; false for anything the decoder refuses.
bool Decode(const BYTE* data, size_t size, std::vector<BYTE>* rgb, JDIMENSION* width, JDIMENSION* height) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.output_message = OnMessage;
  // Returns 0 when armed and 1 when OnError jumps back. It has to come before the first call that
  // can raise an error.
  if (setjmp(errors.escape)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  // The header alone gives the size, so it is checked before the buffer is allocated. The largest
  // accepted picture needs 16384 * 16384 * 3 bytes, which is 768 MiB.
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide || info.image_height > kMaxSide) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  *width = info.output_width;
  *height = info.output_height;
  size_t stride = static_cast<size_t>(info.output_width) * kRgbComponents;
  rgb->assign(stride * info.output_height, 0);
  // jpeg_read_scanlines advances output_scanline itself, so the loop needs no counter.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb->data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

void TJPEGImage::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TJPEGImage*>(source)) {
    bitmap_.Assign(&other->bitmap_);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    bitmap_.Assign(bitmap);
  } else {
    return;
  }
  Changed();
}

bool TJPEGImage::LoadFromBytes(const BYTE* data, size_t size) {
  if (!data || size == 0) return false;
  std::vector<BYTE> rgb;
  JDIMENSION width = 0, height = 0;
  if (!Decode(data, size, &rgb, &width, &height)) return false;
  bitmap_.SetPixelFormat(pf24bit);
  bitmap_.SetSize(static_cast<int>(width), static_cast<int>(height));
  if (bitmap_.Width() != static_cast<int>(width)) return false;
  for (JDIMENSION y = 0; y < height; ++y) {
    auto* line = static_cast<BYTE*>(bitmap_.ScanLine(static_cast<int>(y)));
    const BYTE* from = rgb.data() + static_cast<size_t>(y) * width * kRgbComponents;
    for (JDIMENSION x = 0; x < width; ++x) {
      // Bitmap rows are stored blue first: RGB 200, 40, 10 becomes the bytes 10, 40, 200.
      line[x * 3] = from[x * 3 + 2];
      line[x * 3 + 1] = from[x * 3 + 1];
      line[x * 3 + 2] = from[x * 3];
    }
  }
  Changed();
  return true;
}

bool TJPEGImage::LoadFromFile(const AnsiString& fileName) {
  std::vector<BYTE> data;
  return ReadFile(fileName, &data) && LoadFromBytes(data.data(), data.size());
}

bool TJPEGImage::SaveToFile(const AnsiString& fileName) {
  if (Empty()) return false;
  // The loop below reads three bytes per pixel, so the held bitmap itself is converted and stays
  // 24-bit afterwards.
  bitmap_.SetPixelFormat(pf24bit);
  std::FILE* f = std::fopen(platform::HostPath(fileName.c_str()).c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.output_message = OnMessage;
  // Constructed before setjmp so that a jump does not leave its scope, and the error return still
  // frees it.
  std::vector<BYTE> row(static_cast<size_t>(Width()) * kRgbComponents);
  if (setjmp(errors.escape)) {
    jpeg_destroy_compress(&info);
    std::fclose(f);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, f);
  info.image_width = static_cast<JDIMENSION>(Width());
  info.image_height = static_cast<JDIMENSION>(Height());
  info.input_components = kRgbComponents;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // A value outside the range is pulled to the nearest end: 250 saves as 100.
  jpeg_set_quality(&info, std::clamp(CompressionQuality, 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto* line = static_cast<const BYTE*>(bitmap_.ScanLine(static_cast<int>(info.next_scanline)));
    for (int x = 0; x < Width(); ++x) {
      row[x * 3] = line[x * 3 + 2];
      row[x * 3 + 1] = line[x * 3 + 1];
      row[x * 3 + 2] = line[x * 3];
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // A write failure may surface as late as the close, so its result counts.
  return std::fclose(f) == 0;
}
