// The system's "Edit" window class: typing (digits only with ES_NUMBER),
// keys, the text messages, fonts and margins, and a replaced window
// procedure that filters characters before the class sees them. Also how
// the form library's text fields answer EM_GETLINECOUNT.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/input/driver.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

// The longest wait, in milliseconds, for typed input to show up in a field.
constexpr int kPumpMs = 2000;

// Reads at most 63 bytes and the terminator; longer text would be cut off.
std::string TextOf(HWND hwnd) {
  char buffer[64] = {};
  GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

// A shown form with room for one Edit child. MakeEdit creates and focuses the child, and Type
// sends it text and waits for the result to settle.
class EditHost : public ::testing::Test {
 protected:
  EditHost() : form(nullptr) {
    form.SetClientWidth(200);
    form.SetClientHeight(60);
    form.Show();
    // Works off the messages from showing the form before any test starts typing.
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  ~EditHost() override {
    // A test may have destroyed its edit already and left the old handle here, hence the check.
    if (IsWindow(edit)) DestroyWindow(edit);
  }
  // Overwrites `edit` without destroying the previous window, so a test that makes several
  // destroys each one first.
  HWND MakeEdit(DWORD style) {
    edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, 10, 60, 16, form.Handle(),
                           reinterpret_cast<HMENU>(1), nullptr, nullptr);
    SetFocus(edit);
    return edit;
  }
  // Waits until the text is long enough, then drains the queue, so that a character that should
  // have been filtered still has time to arrive and fail the caller's check. The length is in
  // bytes, so a Chinese character counts as more than one.
  void Type(const char* text, size_t expectedLength) {
    drive::TypeText(edit, text);
    drive::PumpUntil([&] { return TextOf(edit).size() >= expectedLength; }, kPumpMs);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  TForm form;
  HWND edit = nullptr;
};

TEST_F(EditHost, TypedTextKeysAndTextMessages) {
  struct Case {
    DWORD style;
    const char* typed;
    std::string text;
  };
  const Case cases[] = {
      {0, "ab12", "ab12"},
      {ES_NUMBER, "1a2-3", "123"},
      {0, "价格", "价格"},
      {ES_NUMBER, "手1", "1"},
  };
  for (const Case& c : cases) {
    MakeEdit(c.style);
    Type(c.typed, c.text.size());
    EXPECT_EQ(TextOf(edit), c.text) << c.typed;
    DestroyWindow(edit);
  }
  MakeEdit(0);
  SetWindowTextA(edit, "12345");
  EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 1);
  // End puts the caret behind the 5 and Left moves it between 4 and 5, so Backspace and Delete
  // each take one neighbour and "123" remains.
  drive::KeyPress(edit, VK_END);
  drive::KeyPress(edit, VK_LEFT);
  drive::KeyPress(edit, VK_BACK);    // deletes the 4
  drive::KeyPress(edit, VK_DELETE);  // deletes the 5
  EXPECT_TRUE(drive::PumpUntil([&] { return TextOf(edit) == "123"; }, kPumpMs)) << TextOf(edit);
  // From 0 to -1 selects everything, so the typed 9 replaces "123" instead of joining it.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  Type("9", 1);
  EXPECT_EQ(TextOf(edit), "9");
  // Starting from 7 shows that the message writes both values. After typing one character the
  // selection is empty and sits behind it, at 1.
  DWORD start = 7, end = 7;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 1u);
}

TEST_F(EditHost, FontAndMarginsPlaceTheText) {
  MakeEdit(0);
  HFONT font = CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Tahoma");
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0)), font);
  // The low word is the left margin, 6 pixels, and the high word the right one, 1 pixel.
  SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(6, 1));
  EXPECT_EQ(SendMessageA(edit, EM_GETMARGINS, 0, 0), MAKELONG(6, 1));
  SetFocus(form.Handle());  // no caret in the picture
  SetWindowTextA(edit, "8888");
  // Paints at once, so the picture holds the new text.
  UpdateWindow(edit);
  drive::WindowImage shot = drive::GrabWindow(edit);
  // Scans columns from the left for the first pixel that isn't background. A blank picture leaves
  // -1, which fails the lower bound.
  int firstInk = -1;
  for (int x = 0; x < shot.width && firstInk < 0; ++x)
    for (int y = 0; y < shot.height; ++y)
      if (shot.Pixel(x, y) != GetSysColor(COLOR_WINDOW)) {
        firstInk = x;
        break;
      }
  EXPECT_GE(firstInk, 6);
  // Two pixels of slack allow for the blank edge a glyph may have on its left.
  EXPECT_LE(firstInk, 8);
  // The window goes before the font it still uses.
  DestroyWindow(edit);
  DeleteObject(font);
}

// Turns separators into '-' and refuses letters before the class sees them.
WNDPROC gClassProc = nullptr;
// Only WM_CHAR is touched: a changed character travels on in wParam, and returning 0 swallows a
// refused one. Code 8 is Backspace, which has to pass or the user couldn't correct a date. All
// other messages reach the class procedure unchanged.
LRESULT CALLBACK DateFilter(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CHAR) {
    if (wParam == ',' || wParam == '.' || wParam == '/' || wParam == '\\')
      wParam = '-';
    else if (wParam != 8 && (wParam < '0' || wParam > '9') && wParam != '-')
      return 0;
  }
  return CallWindowProcA(gClassProc, hwnd, msg, wParam, lParam);
}

TEST_F(EditHost, AReplacedProcedureFiltersCharactersFirst) {
  MakeEdit(0);
  // The call returns the procedure it replaces, and DateFilter needs that one to pass messages on.
  gClassProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DateFilter)));
  ASSERT_NE(gClassProc, nullptr);
  // Of ten characters nine survive: '.' and '/' each become '-', and the x is dropped.
  Type("2004.1/15x", 9);
  EXPECT_EQ(TextOf(edit), "2004-1-15");
}

TEST(VclLineCount, TextFieldsAnswerAsEditsDo) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  memo->Lines()->Add("一");
  memo->Lines()->Add("二");
  memo->Lines()->Add("三");
  auto* rich = new TRichEdit(&form);
  rich->SetParent(&form);
  rich->Lines()->Add("甲");
  rich->Lines()->Add("乙");
  auto* list = new TComboBox(&form);
  list->SetParent(&form);
  list->SetStyle(csDropDownList);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  // A single-line field counts one line even when empty. The drop-down list and the button answer
  // 0, as they hold no editable text.
  EXPECT_EQ(SendMessageA(edit->Handle(), EM_GETLINECOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(memo->Handle(), EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(rich->Handle(), EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(list->Handle(), EM_GETLINECOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(button->Handle(), EM_GETLINECOUNT, 0, 0), 0);
}

// A read-only text field carries ES_READONLY, set before or after its window
// is made, as EM_SETREADONLY leaves it; others tell it from one typed into.
TEST(VclReadOnly, TextFieldsShowItInTheirStyle) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetReadOnly(true);
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  auto* rich = new TRichEdit(&form);
  rich->SetParent(&form);
  rich->SetReadOnly(true);
  auto readOnly = [](TWinControl* control) { return (GetWindowLongA(control->Handle(), GWL_STYLE) & ES_READONLY) != 0; };
  EXPECT_TRUE(readOnly(edit));
  EXPECT_FALSE(readOnly(memo));
  EXPECT_TRUE(readOnly(rich));
  // The checks above have already used each window, so these changes must reach the style of an
  // existing one.
  memo->SetReadOnly(true);
  rich->SetReadOnly(false);
  edit->SetReadOnly(false);
  EXPECT_TRUE(readOnly(memo));
  EXPECT_FALSE(readOnly(rich));
  EXPECT_FALSE(readOnly(edit));
}

}  // namespace
