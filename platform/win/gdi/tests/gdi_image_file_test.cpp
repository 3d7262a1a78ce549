/*
 * Loads .bmp files from disk through LoadImageA and checks the size and pixels of what comes back.
 * SmallBmp builds the bytes in memory, the ImageFiles fixture writes them into a temporary folder
 * of its own for each test, and the tests open them by a path with a backslash. Damaged files may
 * give either null or a usable bitmap.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/gdi/tests/gdi_canvas.h"

namespace {

// A 3 x 2 24-bit .bmp (rows bottom-up, each padded to 4 bytes); the header
// may claim another size.
std::string SmallBmp(int width = 3, int height = 2) {
  // Three pixels of 3 bytes are 9, padded to 12.
  const int stride = 12;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  // The file size and the rows always follow the real 3 x 2 image, 14 + 40 + 24 = 78 bytes; width
  // and height alter only what the header claims.
  file.bfSize = file.bfOffBits + stride * 2;
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  // Bottom row: white, black, grey. Top row: red, green, blue (stored blue, green, red).
  const unsigned char rows[2][12] = {{255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0},
                                     {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}};
  bytes.append(reinterpret_cast<const char*>(rows), sizeof rows);
  return bytes;
}

class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gdi_image_XXXXXX";
    // mkdtemp writes the final name into the array, so it can't be a string literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Writes bytes as folder/name and returns the program path of folder/programName.
  std::string Write(const char* name, const std::string& bytes, const char* programName) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the load. It also truncates, so a name can be reused.
    std::ofstream(folder_ + "/" + name, std::ios::binary) << bytes;
    return folder_ + "\\" + programName;
  }

  std::string folder_;
};

}  // namespace

TEST_F(ImageFiles, LoadsBmpFilesTopRowFirst) {
  // The name on disk and the one asked for differ in case, so the load must find the file
  // regardless of case.
  std::string path = Write("Icon.bmp", SmallBmp(), "ICON.BMP");
  for (UINT flags : {LR_LOADFROMFILE, LR_LOADFROMFILE | LR_CREATEDIBSECTION}) {
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, flags));
    ASSERT_NE(bitmap, nullptr) << flags;
    BITMAP info;
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Red is in the second stored row; finding it at the top shows that the rows were turned over.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0)) << flags;
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 255)) << flags;
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(128, 128, 128)) << flags;
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

TEST_F(ImageFiles, BadFilesGiveNoBrokenBitmap) {
  std::string good = SmallBmp();
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Twenty bytes end inside the info header. Thirteen bytes short of 78 leaves 65, which is 11
  // bytes of pixels, less than one row.
  const Case cases[] = {
      {"empty", ""},
      {"header only", good.substr(0, 20)},
      {"rows cut short", good.substr(0, good.size() - 13)},
      {"huge size claimed", SmallBmp(300000, 300000)},
      {"not an image", std::string(200, '\x7F')},
  };
  for (const Case& c : cases) {
    std::string path = Write("bad.bmp", c.bytes, "bad.bmp");
    HANDLE bitmap = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (bitmap) {
      // A reader may recover what is there; it must still be a sound bitmap.
      BITMAP info;
      EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info)) << c.name;
      EXPECT_LE(info.bmWidth, 3) << c.name;
      DeleteObject(bitmap);
    }
  }
  EXPECT_EQ(LoadImageA(nullptr, (folder_ + "\\missing.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
  // The small integer cast to a pointer is a resource number, not a name to read.
  EXPECT_EQ(LoadBitmapA(nullptr, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(101))), nullptr);
}
