// The screen capture driven with the mouse over a known screen: which area a
// frame saves, the files it writes, and the cases that save nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/testing/process/scoped_environment.h"
#include "platform/testing/input/drag.h"
#include "platform/testing/input/standard_dialog.h"
#include "platform/win/shell/save_folders.h"
#include "shell/dialogs/capture_dlg.h"
#include "shell/dialogs/tests/shell_dialog_fixture.h"

namespace {

using namespace shelltest;

constexpr int kBackdrop = 300;

class CaptureTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
    // The user's home is the current folder, without folders of the desktop:
    // pictures go where the tests read them.
    environment_ = std::make_unique<drive::ScopedEnvironment>();
    environment_->Set("HOME", root() + "/bin");
    environment_->Set("XDG_CONFIG_HOME", root() + "/config");
    platform::ForgetSaveFolders();
    backdrop_ = new TForm(nullptr);
    backdrop_->SetBorderStyle(bsNone);
    backdrop_->SetBounds(0, 0, kBackdrop, kBackdrop);
    backdrop_->SetColor(clRed);
    backdrop_->Show();
    ASSERT_TRUE(drive::PumpUntilPainted(backdrop_->Handle()));
    platform::SetFileDialogResponder([this](const platform::FileDialogRequest& request) {
      requests.push_back(request);
      platform::FileDialogAnswer answer;
      if (!replies.empty()) {
        answer = replies.front();
        replies.pop_front();
      }
      return answer;
    });
  }
  void TearDown() override {
    platform::SetFileDialogResponder({});
    delete backdrop_;
    platform::ForgetSaveFolders();
    environment_.reset();
    DialogTest::TearDown();
  }

  // Drags a frame from (ax, ay) to (bx, by), then double-clicks in it.
  void DragAndSave(TCaptureDlg& dialog, int ax, int ay, int bx, int by) {
    const HWND w = dialog.Handle();
    drive::MouseMove(w, ax, ay);  // the info panel leaves the top-left corner
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(dialog.PanelCorner(), 1);
    drive::MouseDown(w, ax, ay);
    drive::MouseMove(w, (ax + bx) / 2, (ay + by) / 2);
    drive::MouseMove(w, bx, by);
    drive::MouseUp(w, bx, by);
    ASSERT_TRUE(drive::PumpUntilIdle());
    drive::Click(w, (ax + bx) / 2, (ay + by) / 2);
    drive::Click(w, (ax + bx) / 2, (ay + by) / 2);
    ASSERT_TRUE(drive::PumpUntilIdle());
  }

  std::string Capture(int ax, int ay, int bx, int by) {
    TCaptureDlg dialog(nullptr);
    dialog.Show();
    EXPECT_TRUE(drive::PumpUntilPainted(dialog.Handle()));
    DragAndSave(dialog, ax, ay, bx, by);
    return kxtest::ReadBytes("shot.bmp");
  }

  std::deque<platform::FileDialogAnswer> replies;
  std::vector<platform::FileDialogRequest> requests;
  TForm* backdrop_ = nullptr;
  std::unique_ptr<drive::ScopedEnvironment> environment_;
};

TEST_F(CaptureTest, SavesTheInsideOfTheFrameAsA24BitBitmap) {
  for (auto corners : {std::vector<int>{20, 130, 61, 152}, std::vector<int>{61, 152, 20, 130}}) {
    (void)DeleteFileA("shot.bmp");  // may be absent
    requests.clear();
    replies = {{"shot", 2}};
    const std::string bytes = Capture(corners[0], corners[1], corners[2], corners[3]);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "保存图片");
    EXPECT_EQ(requests[0].filterPatterns, (std::vector<std::string>{"*.png", "*.jpg", "*.bmp", "*.gif"}));
    const int width = 40, height = 21, row = (width * 3 + 3) / 4 * 4;
    ASSERT_EQ(bytes.size(), 54u + row * height) << corners[0];
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    BITMAPINFOHEADER info;
    std::memcpy(&info, bytes.data() + 14, sizeof info);
    EXPECT_EQ(info.biWidth, width);
    EXPECT_EQ(info.biHeight, height);
    EXPECT_EQ(info.biBitCount, 24);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const char* p = bytes.data() + 54 + y * row + x * 3;
        ASSERT_EQ(std::string(p, 3), std::string("\0\0\xff", 3)) << x << "," << y;
      }
  }
}

// Edges dragged at a person's pace, each move handled before the next: the
// edge under the press follows the pointer across the opposite edge and back,
// and a press away from every edge moves none, wherever the pointer passed
// before it.
TEST_F(CaptureTest, TheEdgeUnderThePressFollowsASlowDrag) {
  const struct {
    const char* what;
    std::vector<POINT> hover;  // where the pointer passes before the press
    std::vector<POINT> drag;
    int step;
    RECT frame;
  } cases[] = {
      {"top past bottom, 1 px", {}, {{150, 100}, {150, 260}}, 1, {100, 200, 200, 260}},
      {"top past bottom, 2 px", {}, {{150, 100}, {150, 260}}, 2, {100, 200, 200, 260}},
      {"top past bottom, 10 px", {}, {{150, 100}, {150, 260}}, 10, {100, 200, 200, 260}},
      {"top near its line", {}, {{150, 97}, {150, 130}}, 1, {100, 130, 200, 200}},
      {"right past left", {}, {{200, 150}, {60, 150}}, 1, {60, 100, 100, 200}},
      {"bottom to the screen's top", {}, {{150, 200}, {150, 0}}, 2, {100, 0, 200, 100}},
      {"left across and back", {}, {{100, 150}, {250, 150}, {120, 150}}, 1, {120, 100, 200, 200}},
      {"bottom up past top and back", {}, {{130, 202}, {130, 40}, {130, 230}}, 1, {100, 100, 200, 230}},
      {"inside after crossing the top", {{150, 60}, {150, 150}}, {{150, 150}, {170, 260}}, 1, {100, 100, 200, 200}},
      {"outside after crossing the left", {{60, 150}, {140, 150}, {140, 250}}, {{140, 250}, {20, 20}}, 1,
       {100, 100, 200, 200}},
  };
  for (const auto& c : cases) {
    TCaptureDlg dialog(nullptr);
    dialog.Show();
    ASSERT_TRUE(drive::PumpUntilPainted(dialog.Handle()));
    const HWND w = dialog.Handle();
    // Press, moves in handled steps, release; before the release, what the
    // moves painted is what a whole repaint paints: no line left behind.
    auto drag = [&](const std::vector<POINT>& path, int step) {
      drive::MouseDown(w, path[0].x, path[0].y);
      ASSERT_TRUE(drive::PumpUntilIdle());
      for (size_t i = 1; i < path.size(); ++i) ASSERT_TRUE(drive::MoveInSteps(w, path[i - 1], path[i], step));
      // The pointer's place shown in the panel waits for the loop's paint.
      ASSERT_TRUE(drive::PumpUntilPainted(w));
      const drive::WindowImage moved = drive::GrabWindow(w);
      InvalidateRect(w, nullptr, FALSE);
      ASSERT_TRUE(drive::PumpUntilPainted(w));
      EXPECT_TRUE(moved.pixels == drive::GrabWindow(w).pixels) << c.what;
      drive::MouseUp(w, path.back().x, path.back().y);
      ASSERT_TRUE(drive::PumpUntilIdle());
    };
    drive::MouseMove(w, 100, 100);
    ASSERT_TRUE(drive::PumpUntilIdle());
    drag({{100, 100}, {200, 200}}, 3);
    ASSERT_TRUE(dialog.HasFrame()) << c.what;
    for (size_t i = 1; i < c.hover.size(); ++i) ASSERT_TRUE(drive::MoveInSteps(w, c.hover[i - 1], c.hover[i]));
    drag(c.drag, c.step);
    const RECT f = dialog.Frame();
    EXPECT_EQ((std::vector<LONG>{f.left, f.top, f.right, f.bottom}),
              (std::vector<LONG>{c.frame.left, c.frame.top, c.frame.right, c.frame.bottom}))
        << c.what;
  }
}

TEST_F(CaptureTest, FramesThatSaveNothing) {
  // A click draws no frame; a frame whose lines touch holds no pixel.
  for (auto corners : {std::vector<int>{40, 140, 40, 140}, std::vector<int>{40, 140, 41, 141}}) {
    replies = {{"shot", 2}};
    requests.clear();
    TCaptureDlg dialog(nullptr);
    dialog.Show();
    DragAndSave(dialog, corners[0], corners[1], corners[2], corners[3]);
    EXPECT_EQ(dialog.HasFrame(), corners[2] != corners[0]);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(dialog.ModalResult, mrNone);
  }
  EXPECT_EQ(GetFileAttributesA("shot.bmp"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(CaptureTest, WritesPngAndGifAndAsksBeforeOverwriting) {
  replies = {{"shot.PNG", 0}};
  Capture(10, 110, 50, 150);
  EXPECT_EQ(kxtest::ReadBytes("shot.PNG").substr(1, 3), "PNG");
  EXPECT_EQ(GetFileAttributesA("shot.PNG.png"), INVALID_FILE_ATTRIBUTES);
  replies = {{"shot", 3}};
  Capture(10, 110, 50, 150);
  EXPECT_EQ(kxtest::ReadBytes("shot.gif").substr(0, 4), "GIF8");

  kxtest::WriteBytes("shot.bmp", "old", 3);
  // No asks again; the second dialog is cancelled.
  answers = {IDNO};
  replies = {{"shot", 2}, {}};
  Capture(10, 110, 50, 150);
  EXPECT_EQ(kxtest::ReadBytes("shot.bmp"), "old");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("已存在，覆盖吗？  "), std::string::npos);
  answers = {IDYES};
  replies = {{"shot.bmp", 2}};
  EXPECT_EQ(Capture(10, 110, 50, 150).substr(0, 2), "BM");
}

// Through the platform's own save dialog, the type picked from its list as a
// person does: the file gets that type's extension and format.
TEST_F(CaptureTest, TheTypePickedInTheSaveDialogIsTheTypeWritten) {
  platform::SetFileDialogResponder({});
  const struct {
    int type;
    const char* typed;
    const char* file;
    std::string head;
  } cases[] = {
      {0, "cap0", "cap0.png", "\x89PNG"},
      {1, "cap1", "cap1.jpg", "\xff\xd8\xff"},
      {2, "cap2", "cap2.bmp", "BM"},
      {3, "cap3", "cap3.gif", "GIF8"},
      {3, "cap4.gif", "cap4.gif", "GIF8"},
  };
  for (const auto& c : cases) {
    TCaptureDlg dialog(nullptr);
    dialog.Show();
    ASSERT_TRUE(drive::PumpUntilPainted(dialog.Handle()));
    EXPECT_TRUE(drive::AnswerFileDialog([&] { DragAndSave(dialog, 10, 110, 50, 150); }, c.type, c.typed)) << c.file;
    EXPECT_EQ(kxtest::ReadBytes(c.file).substr(0, c.head.size()), c.head) << c.file;
    EXPECT_EQ(dialog.ModalResult, mrOk) << c.file;
  }
  EXPECT_EQ(GetFileAttributesA("cap4.gif.png"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(boxes.empty());
}

// The save dialog starts in the desktop's pictures folder, then in the
// folder the last picture went to.
TEST_F(CaptureTest, PicturesAreProposedThePicturesFolderThenTheLastFolderUsed) {
  (void)CreateDirectoryA("..\\config", nullptr);  // may exist already
  (void)CreateDirectoryA("Bilder", nullptr);  // may exist already
  (void)CreateDirectoryA("..\\shots", nullptr);  // may exist already
  kxtest::WriteBytes("..\\config\\user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", 32);
  replies = {{root() + "/shots/first", 2}, {"second", 2}};
  Capture(10, 110, 50, 150);
  Capture(10, 110, 50, 150);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].folder, root() + "/bin/Bilder");
  EXPECT_EQ(requests[1].folder, root() + "/shots");
  EXPECT_EQ(kxtest::ReadBytes("..\\shots\\first.bmp").substr(0, 2), "BM");
  EXPECT_EQ(kxtest::ReadBytes("..\\shots\\second.bmp").substr(0, 2), "BM");
}

TEST_F(CaptureTest, AnUnwritableFolderIsReported) {
  for (int type : {0, 2}) {
    boxes.clear();
    replies = {{"gone/shot", type}};
    Capture(10, 110, 50, 150);
    ASSERT_EQ(boxes.size(), 1u) << type;
    EXPECT_EQ(boxes[0].text, "无法写入文件，保存图片失败。  ") << type;
  }
}

}  // namespace
