// The rich edit on a shown form: files it loads, links it reports to its
// parent, and the editing commands shared with the edit and the memo.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/text/link_detection.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

constexpr int kPumpMs = 2000;

// One link notice as the form received it. The values are copied out, because the structure they
// came in belongs to the sender and need not outlast the message.
struct Notice {
  UINT msg;
  CHARRANGE range;
  HWND from;
};

// A news window: the body rich edit fills the form, whose window procedure
// takes the link notices and answers them with `answer`.
class NewsForm : public TForm {
 public:
  NewsForm() : TForm(nullptr) {
    SetClientWidth(420);
    SetClientHeight(200);
    RichEdit1 = new TRichEdit(this);
    RichEdit1->SetParent(this);
    RichEdit1->SetBounds(0, 0, 420, 200);
    // Read-only stops typing but not Lines, which several tests fill while it is set.
    RichEdit1->SetReadOnly(true);
    RichEdit1->SetScrollBars(ssVertical);
    // The click tests use fixed pixel positions, so the font height must stay in step with them: y
    // 14 falls on the first line and y 40 on the second.
    RichEdit1->Font()->SetHeight(-20);
    // ClickBody waits on this count, also for a click that the parent takes.
    RichEdit1->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { ++mouseUps; };
  }

  // Clicks and waits until the click has been handled.
  void ClickBody(int x, int y) {
    // Read before the click, so that the wait needs a new mouse-up and is not satisfied by an
    // earlier one.
    int before = mouseUps;
    drive::Click(RichEdit1->Handle(), x, y);
    EXPECT_TRUE(drive::PumpUntil([&] { return mouseUps > before; }, kPumpMs));
  }

  void WndProc(TMessage& message) override {
    if (message.Msg == WM_NOTIFY) {
      // Every WM_NOTIFY structure starts with an NMHDR, so the code can be read first. Only once
      // it is EN_LINK may the same pointer be read as an ENLINK.
      auto* header = reinterpret_cast<NMHDR*>(message.LParam);
      if (header->code == EN_LINK) {
        auto* link = reinterpret_cast<ENLINK*>(message.LParam);
        notices.push_back({link->msg, link->chrg, header->hwndFrom});
        // Nonzero tells the rich edit that the parent took the mouse message; zero lets the
        // control handle it as usual.
        message.Result = answer;
        return;
      }
    }
    TForm::WndProc(message);
  }

  // The text of a range, through the control's window.
  std::string Range(LONG from, LONG to) {
    // Filled beforehand so that an empty range proves it wrote its terminator; otherwise
    // "unchanged" would come back. The message carries no buffer size, so a range must fit here in
    // GBK bytes, two to a Chinese character, with the terminator.
    char buffer[512] = "unchanged";
    TEXTRANGEA range{{from, to}, buffer};
    LRESULT length = SendMessageA(RichEdit1->Handle(), EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(buffer));
    return buffer;
  }

  void TurnOnLinks() {
    SendMessageA(RichEdit1->Handle(), EM_AUTOURLDETECT, TRUE, 0);
    LRESULT mask = SendMessageA(RichEdit1->Handle(), EM_GETEVENTMASK, 0, 0);
    // Adds the link bit to the mask just read, which keeps the other events that were asked for.
    // Detection alone marks links but sends no notices.
    SendMessageA(RichEdit1->Handle(), EM_SETEVENTMASK, 0, mask | ENM_LINK);
  }

  TRichEdit* RichEdit1;
  // In order of arrival. Tests that click more than once clear it in between.
  std::vector<Notice> notices;
  // By default the form takes each click on a link.
  LRESULT answer = 1;
  int mouseUps = 0;
};

class RichEditOnForm : public ::testing::Test {
 protected:
  RichEditOnForm() {
    form.Show();
    // The form must be laid out before a test clicks at fixed points. A constructor cannot use
    // ASSERT_TRUE, which returns from the function it stands in.
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // The temporary stream closes at the end of the statement, so the file is complete before a test
  // loads it.
  void Write(const char* name, const std::string& bytes) { std::ofstream(folder.path() + "/" + name) << bytes; }

  // Declared before the form, so it is destroyed after it.
  platform::ScopedTempDir folder;
  NewsForm form;
};

TEST_F(RichEditOnForm, LoadsRichTextOrPlainText) {
  struct Case {
    const char* name;
    std::string bytes;
    bool plainText;
    std::vector<std::string> lines;
  } cases[] = {
      {"plain GBK text", "第一行\r\nsecond\r\n\r\nlast", false, {"第一行", "second", "", "last"}},
      {"news body in RTF",
       "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
       "{\\colortbl ;\\red255\\green0\\blue0;}\r\n{\\*\\generator Riched20 5.50.99.2050;}"
       "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 \\'d6\\'d0\\'ce\\'c4 \\b bold\\b0  \\cf1 red\\cf0\\par\r\n"
       "tab\\tab end \\{braces\\} back\\\\slash\\par\r\n}\r\n",
       false,
       {"中文 bold red", "tab\tend {braces} back\\slash"}},
      {"unicode escapes with fallbacks", "{\\rtf1\\uc1 a\\u20013?b\\uc2\\u25991??c\\par x}", false, {"a中b文c", "x"}},
      {"skipped destinations", "{\\rtf1{\\info{\\title t}}{\\*\\unknown z}{\\pict 0a0b}{\\fonttbl{\\f0 Arial;}}shown}",
       false, {"shown"}},
      {"damaged: unclosed group", "{\\rtf1 text\\par more", false, {"{\\rtf1 text\\par more"}},
      {"damaged: bad hex escape", "{\\rtf1 \\'zz}", false, {"{\\rtf1 \\'zz}"}},
      {"bytes after the document", "{\\rtf1 a}}b{", false, {"a"}},
      {"damaged: runaway control word",
       "{\\rtf1 \\" + std::string(40, 'a') + "}", false, {"{\\rtf1 \\" + std::string(40, 'a') + "}"}},
      {"damaged: nested too deep", std::string(300, '{') + "\\rtf1" + std::string(300, '}'), false,
       {std::string(300, '{') + "\\rtf1" + std::string(300, '}')}},
      {"rich text read as text", "{\\rtf1 x}", true, {"{\\rtf1 x}"}},
  };
  // One control serves all the cases, so each load must also replace what the one before it left.
  for (const Case& c : cases) {
    Write("body.txt", c.bytes);
    form.RichEdit1->PlainText = c.plainText;
    // The file was written as body.txt, so this also checks that a path with a backslash and other
    // letter case finds it.
    ASSERT_TRUE(form.RichEdit1->Lines()->LoadFromFile(".\\BODY.TXT")) << c.name;
    std::vector<std::string> lines;
    for (int i = 0; i < form.RichEdit1->Lines()->Count(); ++i) lines.push_back(form.RichEdit1->Lines()->Strings(i).str());
    EXPECT_EQ(lines, c.lines) << c.name;
    // A load is not an edit that the user can take back.
    EXPECT_FALSE(form.RichEdit1->CanUndo()) << c.name;
  }
  EXPECT_FALSE(form.RichEdit1->Lines()->LoadFromFile(".\\absent.txt"));
  // A failed load keeps the old content, here the single line of the last case.
  EXPECT_EQ(form.RichEdit1->Lines()->Count(), 1);
}

TEST_F(RichEditOnForm, LinesEditParagraphsInPlace) {
  TStrings* lines = form.RichEdit1->Lines();
  EXPECT_EQ(lines->Count(), 0);
  lines->Add("two");
  lines->Insert(0, "one");
  lines->Add("four");
  // After this the list is one, two, three, four. The calls so far have added to an empty
  // document, at the front, at the end and in the middle.
  lines->Insert(2, "three");
  lines->Put(3, "4");
  // CR LF stands between paragraphs, with none after the last.
  EXPECT_EQ(form.RichEdit1->Text(), "one\r\ntwo\r\nthree\r\n4");
  // The last paragraph has no break of its own to take along and the first one has, so the two
  // deletions go through different branches of Delete.
  lines->Delete(3);
  lines->Delete(0);
  EXPECT_EQ(form.RichEdit1->Text(), "two\r\nthree");
  // Two lines are left, so 1 is the highest index.
  EXPECT_THROW(lines->Get(2), EStringListError);
  lines->Clear();
  EXPECT_EQ(lines->Count(), 0);
}

TEST_F(RichEditOnForm, TextRangesComeBackAsGbk) {
  // This line takes positions 0 to 3 and its break is 4, so "cd" starts at 5. The range 3 to 6 is
  // therefore the last Chinese character, the break as a lone CR, and "c". An end of -1 or past
  // the text means the end of the text, while a reversed range or a negative start gives nothing.
  form.RichEdit1->Lines()->Add("ab中文");
  form.RichEdit1->Lines()->Add("cd");
  struct Case {
    LONG from, to;
    std::string text;
  } cases[] = {
      {0, 2, "ab"}, {2, 4, "中文"}, {3, 6, "文\rc"}, {5, -1, "cd"}, {5, 99, "cd"}, {4, 4, ""}, {4, 2, ""}, {-3, 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(form.Range(c.from, c.to), c.text) << c.from << ".." << c.to;
}

TEST_F(RichEditOnForm, AClickOnALinkIsReportedToTheParentWithItsRange) {
  form.RichEdit1->Lines()->Add("http://news.example.cn/a?id=7, then");
  form.RichEdit1->Lines()->Add("plain words, no address here");
  // The end is exclusive: the address has 29 characters, and the comma at position 29 stays
  // outside the link.
  const CHARRANGE link{0, 29};
  // A point inside the first characters of each line, and one past the end of the first.
  // Points differ from one click to the next, which would otherwise make a double click.
  const POINT onLink[] = {{12, 14}, {30, 14}, {48, 14}}, onPlain{12, 40}, pastEnd{380, 14};
  struct Case {
    const char* name;
    bool detect;
    bool linkEvents;
    POINT at;
    LRESULT answer;
    std::vector<UINT> notified;
    bool caretMoves;
  } cases[] = {
      {"link, parent takes the click", true, true, onLink[0], 1, {WM_LBUTTONDOWN, WM_LBUTTONUP}, false},
      {"link, parent lets it through", true, true, onLink[1], 0, {WM_LBUTTONDOWN, WM_LBUTTONUP}, true},
      {"plain text", true, true, onPlain, 1, {}, true},
      {"past the end of the line", true, true, pastEnd, 1, {}, true},
      {"no link events asked for", true, false, onLink[2], 1, {}, true},
      {"detection off", false, true, onLink[0], 1, {}, true},
  };
  for (const Case& c : cases) {
    // Each case sets both switches itself, so none depends on what an earlier case left on.
    SendMessageA(form.RichEdit1->Handle(), EM_AUTOURLDETECT, c.detect, 0);
    SendMessageA(form.RichEdit1->Handle(), EM_SETEVENTMASK, 0, c.linkEvents ? ENM_LINK : ENM_NONE);
    // None of the click points lies at character 20, so a caret still there afterwards shows that
    // the click did not reach the text.
    form.RichEdit1->SetSelStart(20);
    // Cleared after the set-up, just before the click, so that what is compared comes from this
    // click.
    form.notices.clear();
    form.answer = c.answer;
    form.ClickBody(c.at.x, c.at.y);
    std::vector<UINT> notified;
    for (const Notice& n : form.notices) {
      notified.push_back(n.msg);
      EXPECT_EQ(n.range.cpMin, link.cpMin) << c.name;
      EXPECT_EQ(n.range.cpMax, link.cpMax) << c.name;
      EXPECT_EQ(n.from, form.RichEdit1->Handle()) << c.name;
    }
    EXPECT_EQ(notified, c.notified) << c.name;
    EXPECT_EQ(form.RichEdit1->SelStart() != 20, c.caretMoves) << c.name;
  }
  // Reading a range needs the text and not the links, so it works although the last case turned
  // detection off.
  EXPECT_EQ(form.Range(link.cpMin, link.cpMax), "http://news.example.cn/a?id=7");
}

TEST_F(RichEditOnForm, LinksFollowTheTextAsItIsLoaded) {
  // Turned on before the load, so the links can only come from the search that the load itself
  // sets off.
  form.TurnOnLinks();
  Write("note.rtf", "{\\rtf1 mailto:desk@example.cn \\par \\'cf\\'ea\\'c7\\'e9 www.example.cn/x.}");
  ASSERT_TRUE(form.RichEdit1->Lines()->LoadFromFile(".\\note.rtf"));
  form.ClickBody(12, 14);
  // One for the button going down and one for it coming up. The assertion also guards the indexing
  // below.
  ASSERT_EQ(form.notices.size(), 2u);
  EXPECT_EQ(form.Range(form.notices[0].range.cpMin, form.notices[0].range.cpMax), "mailto:desk@example.cn");
  form.notices.clear();
  form.RichEdit1->Clear();
  form.ClickBody(30, 14);
  // The link went with the text, so a click where it used to be reports nothing.
  EXPECT_TRUE(form.notices.empty());
}

// A caret placed from OnChange when the text is cleared belongs to the
// document: text added in front of it later carries it along.
TEST_F(RichEditOnForm, ACaretPlacedWhileClearingFollowsTheText) {
  TRichEdit* edit = form.RichEdit1;
  edit->SetReadOnly(false);
  form.TurnOnLinks();
  const std::pair<const char*, std::function<void()>> clears[] = {
      {"Clear", [&] { edit->Clear(); }},
      {"Lines()->Clear", [&] { edit->Lines()->Clear(); }},
      {"loading rich text", [&] {
         // Well-formed but without text, so the load empties the document and adds nothing.
         Write("empty.rtf", "{\\rtf1 }");
         ASSERT_TRUE(edit->Lines()->LoadFromFile(".\\empty.rtf"));
       }},
  };
  for (const auto& [name, clear] : clears) {
    // Each way of clearing starts from text holding a link, so that there is a change to report
    // and a link to drop.
    edit->SetText("see www.example.cn");
    int placed = 0;
    edit->OnChange = [&](TObject*) {
      // Changes that leave text behind are passed over; the caret is placed once the document is
      // empty.
      if (!edit->Text().IsEmpty()) return;
      edit->SetSelStart(0);
      ++placed;
    };
    clear();
    // Removed before Add, so the handler cannot place the caret again, and before placed, which it
    // holds by reference, goes out of scope.
    edit->OnChange = nullptr;
    // Without this the caret check below could pass though the handler never ran.
    EXPECT_GT(placed, 0) << name;
    edit->Lines()->Add("abc");
    // The caret stood at 0 in the empty document, and the three characters inserted there push it
    // to 3.
    EXPECT_EQ(edit->SelStart(), 3) << name;
  }
}

// Pairs are start and exclusive end. In the first case the address starts at 4 and has 17
// characters, so it ends at 21 and the full stop is left out. Capitals match too, and a Chinese
// character ends an address.
TEST(LinkDetection, FindsAddressesAndLeavesOutTrailingPunctuation) {
  struct Case {
    const char16_t* text;
    std::vector<std::pair<int, int>> links;
  } cases[] = {
      {u"see http://a.cn/x?y=1.", {{4, 21}}},
      {u"(www.example.cn), ftp://f.cn/a;", {{1, 15}, {18, 30}}},
      {u"详情见HTTPS://A.CN/中文", {{3, 16}}},
      {u"mailto:desk@a.cn\nnews:cn.finance", {{0, 16}, {17, 32}}},
      {u"http:// nothing after the scheme", {}},
      {u"xwww.a.cn and e.www.b.cn are inside words", {}},
      {u"<http://a.cn>\"", {{1, 12}}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> found;
    for (auto link : platform::vcl::FindLinks(c.text)) found.emplace_back(link.start, link.end);
    EXPECT_EQ(found, c.links) << platform::Utf16ToGbk(c.text);
  }
}

// The clipboard commands, the same for every text control.
template <class Control>
void CheckClipboardCommands(TForm* form, Control* control) {
  control->SetFocus();
  drive::TypeText(control->Handle(), "ab中");
  // Typed keys arrive through the message loop, so the text has to be waited for.
  ASSERT_TRUE(drive::PumpUntil([&] { return control->Text() == "ab中"; }, kPumpMs));
  EXPECT_TRUE(control->CanUndo());
  control->SelectAll();
  control->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "ab中");
  control->CutToClipboard();
  EXPECT_EQ(control->Text(), "");
  control->Undo();
  EXPECT_EQ(control->Text(), "ab中");
  // Set from outside the control, so the paste must read the clipboard and not something the
  // control kept from its own cut.
  Clipboard()->SetAsText("xy");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  control->SelectAll();
  control->PasteFromClipboard();
  EXPECT_EQ(control->Text(), "xy");
  // Replacing a selection by pasting is one step: a single Undo removes "xy" and brings the old
  // text back.
  control->Undo();
  EXPECT_EQ(control->Text(), "ab中");

  control->SetReadOnly(true);
  control->SelectAll();
  control->CutToClipboard();
  control->PasteFromClipboard();
  int pressed = 0;
  control->OnKeyPress = [&](TObject*, char&) { ++pressed; };
  drive::TypeText(control->Handle(), "z");
  // OnKeyPress still runs in a read-only control. Waiting for it ensures that the key has been
  // handled before the text is checked.
  EXPECT_TRUE(drive::PumpUntil([&] { return pressed == 1; }, kPumpMs));
  EXPECT_EQ(control->Text(), "ab中");
  // The edits above left steps behind, but a read-only control offers none of them.
  EXPECT_FALSE(control->CanUndo());
  // Copying still works when read-only: the clipboard last held "xy", and the selection made above
  // is still in place.
  control->CopyToClipboard();
  EXPECT_EQ(Clipboard()->AsText(), "ab中");
  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard()->AsText(), "");
  (void)form;
}

TEST(TextControlClipboard, CutCopyPasteAndUndoOnEveryTextControl) {
  TForm form(nullptr);
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  auto* memo = new TMemo(&form);
  memo->SetParent(&form);
  // Spread down the form so that the three controls do not all start at the same place.
  memo->SetTop(30);
  auto* rich = new TRichEdit(&form);
  rich->SetParent(&form);
  rich->SetTop(120);
  form.Show();
  EXPECT_TRUE(drive::PumpUntilIdle());
  {
    // The checks sit in a shared template, so a failure there would not otherwise name the
    // control.
    SCOPED_TRACE("TEdit");
    CheckClipboardCommands(&form, edit);
  }
  {
    SCOPED_TRACE("TMemo");
    CheckClipboardCommands(&form, memo);
  }
  {
    SCOPED_TRACE("TRichEdit");
    CheckClipboardCommands(&form, rich);
  }
}

TEST_F(RichEditOnForm, SelectionCountsCharactersAndParagraphBreaks) {
  form.RichEdit1->SetReadOnly(false);
  form.RichEdit1->SetText("ab中文\r\ncd");
  form.RichEdit1->SetSelStart(3);
  // Positions 3, 4 and 5 are the second Chinese character, the break and "c". The break counts as
  // one here, though SelText returns it as CR LF.
  form.RichEdit1->SetSelLength(3);
  EXPECT_EQ(form.RichEdit1->SelStart(), 3);
  EXPECT_EQ(form.RichEdit1->SelLength(), 3);
  EXPECT_EQ(form.RichEdit1->SelText(), "文\r\nc");
  form.RichEdit1->SetSelText("-");
  // Replacing across the break joins the two paragraphs.
  EXPECT_EQ(form.RichEdit1->Text(), "ab中-d");
  form.RichEdit1->SetSelStart(100);
  // A position past the end is cut back to the text's length, now 5.
  EXPECT_EQ(form.RichEdit1->SelStart(), 5);
  form.RichEdit1->SelectAll();
  form.RichEdit1->ClearSelection();
  EXPECT_EQ(form.RichEdit1->Text(), "");
}

}  // namespace
