// The F10, notes and information-mine views and the message windows against
// the test server: sections asked for and shown, paging through a list,
// notes asked for and shown, and the frame's menu entries and arrivals
// opening one window each.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "controls/xp/tests/control_census.h"
#include "marketdata/custom_messages.h"
#include "foundation/files/create_directories.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/cache/replace_file.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "platform/testing/input/host_focus.h"
#include "platform/testing/process/app_pump.h"
#include "platform/testing/pictures/window_shot.h"
#include "shell/commands/smart_kb.h"
#include "shell/entry/user_files.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/page/tree.h"
#include "views/info/f10_view.h"
#include "views/info/info_link_dlg.h"
#include "views/info/notes_view.h"
#include "views/info/qq_msg_dlg.h"
#include "views/info/support_window.h"
#include "views/info/sys_msg_dlg.h"
#include "views/info/message_file.h"
#include "views/info/tests/info_frame_fixture.h"
#include "views/quotelist/report.h"

namespace {

namespace drive = platform::testing;
using kxtest::kBoundMs;

void Shot(HWND window, const char* name) {
  if (const char* dir = std::getenv("KX_SHOT_DIR")) drive::SaveWindowShotPng(window, (std::string(dir) + "/" + name).c_str());
}

std::string TextOf(TRichEdit* edit) { return edit->Lines()->Text().c_str(); }

class InfoWindowsTest : public kxtest::InfoFrameTest {
 protected:
  ViewRecord RecordOf(short kind, STKPTR instrument) {
    ViewRecord record;
    SetViewAttrDefaults(kind, &record.attr);
    record.attr.instrument = instrument;
    return record;
  }
  std::string Code(int index) const {
    return login->universe().markets()[0].instruments[static_cast<size_t>(index)].code;
  }
};

TEST_F(InfoWindowsTest, F10AsksForTheIndexThenTheSectionAndATabClickShowsAnother) {
  TTextForm* f10 = OpenRecord<TTextForm>(RecordOf(VIEW_KIND_F10, STKPTR(0, 0, 0)));
  ASSERT_NE(f10, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return TextOf(f10->RichEdit1).find("章节正文") == 0; }, kBoundMs))
      << TextOf(f10->RichEdit1) << "|" << f10->Record(0).title << "|" << f10->Attr.instrument.market << ","
      << f10->Attr.instrument.index;
  EXPECT_STREQ(f10->Record(0).title, "品种概况");
  EXPECT_EQ(TextOf(f10->RichEdit1).find("章节正文 " + Code(0) + "-1-1"), 0u);
  Shot(frame->Handle(), "f10.png");
  f10->SetBounds(0, 0, 900, 400);
  const RECT second = F10Header(900).Tab(1, 0);
  drive::Click(f10->Handle(), second.left + 5, second.top + 5);
  ASSERT_TRUE(drive::PumpUntil([&] { return f10->CurrentSection() == 1; }, kBoundMs));
  ASSERT_TRUE(drive::PumpUntil(
      [&] { return TextOf(f10->RichEdit1).find("章节正文 " + Code(0) + "-1-2") == 0; }, kBoundMs));
  // Clicking the current tab does nothing.
  drive::Click(f10->Handle(), second.left + 5, second.top + 5);
  drive::PumpUntilIdle();
  EXPECT_EQ(f10->CurrentSection(), 1);
  EXPECT_EQ(TextOf(f10->RichEdit1).find("章节正文 " + Code(0) + "-1-2"), 0u);
  Shot(frame->Handle(), "f10_second.png");
}

TEST_F(InfoWindowsTest, F10PagesBackwardsThroughItsListWrappingToTheEnd) {
  ViewRecord record = RecordOf(VIEW_KIND_F10, STKPTR(0, 0, 0));
  record.navigation = std::make_shared<NavigationList>();
  record.navigation->instruments = {STKPTR(0, 0, 0), STKPTR(0, 0, 1), STKPTR(0, 0, 2)};
  TTextForm* f10 = OpenRecord<TTextForm>(RecordOf(VIEW_KIND_F10, STKPTR(0, 0, 0)));
  ASSERT_NE(f10, nullptr);
  f10->Notify(1, STKPTR(0, 0, 0).Packed(), 0, reinterpret_cast<LPARAM>(&record));
  PostMessageA(f10->Handle(), WM_KEYDOWN, VK_PRIOR, 0);
  ASSERT_TRUE(drive::PumpUntil([&] { return f10->Attr.instrument.index == 2; }, kBoundMs));
  EXPECT_EQ(f10->Position(), 2);
  ASSERT_TRUE(drive::PumpUntil(
      [&] { return TextOf(f10->RichEdit1).find("章节正文 " + Code(2) + "-1-1") == 0; }, kBoundMs));
  PostMessageA(f10->Handle(), WM_KEYDOWN, VK_NEXT, 0);
  ASSERT_TRUE(drive::PumpUntil([&] { return f10->Attr.instrument.index == 0; }, kBoundMs));
}

// Through the application, so that the frame's keyboard filter sees every message.
bool AppPumpUntil(const std::function<bool()>& done) { return drive::AppPumpUntil(done, kBoundMs); }

// The text the keyboard wizard opened with, read and the wizard cancelled
// from a timer while it is up; empty when it did not open.
std::string* gWizardText = nullptr;
void CALLBACK CloseTheWizard(HWND, UINT, UINT_PTR, DWORD) {
  auto* wizard = dynamic_cast<TSmartKB*>(Screen->ActiveForm());
  if (!wizard || !gWizardText || wizard->Edit1->Text().IsEmpty()) return;
  *gWizardText = wizard->Edit1->Text().c_str();
  wizard->ModalResult = mrCancel;
}

// The keys of the F10 page, pressed where the keyboard is, on the page or
// in its text after a click there: Esc goes back to the quote list it was
// opened over, typing opens the keyboard wizard as over any view, PageDown on
// the page pages to the next instrument.
TEST_F(InfoWindowsTest, F10PageKeys) {
  const struct {
    const char* what;
    bool inText;        // the text was clicked first
    int key;            // pressed, or 0
    const char* typed;  // typed, or null
    int kindAfter;
    const char* wizard;
    bool paged;
  } cases[] = {
      {"Esc on the page", false, VK_ESCAPE, nullptr, VIEW_KIND_REPORT, "", false},
      {"Esc in the text", true, VK_ESCAPE, nullptr, VIEW_KIND_REPORT, "", false},
      {"digit on the page", false, 0, "6", VIEW_KIND_F10, "6", false},
      {"digit in the text", true, 0, "6", VIEW_KIND_F10, "6", false},
      {"letter in the text", true, 0, "a", VIEW_KIND_F10, "a", false},
      {"PageDown on the page", false, VK_NEXT, nullptr, VIEW_KIND_F10, "", true},
  };
  auto activeKind = [&] {
    TMultiViewChild* view = frame->Page()->ActiveView();
    return view ? view->Attr.kind : 0;
  };
  std::string wizardText;
  gWizardText = &wizardText;
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, CloseTheWizard);
  for (const auto& c : cases) {
    ASSERT_NE(OpenRecord<TReport>(RecordOf(VIEW_KIND_REPORT, STKPTR(0, 0, 0))), nullptr) << c.what;
    TTextForm* f10 = OpenRecord<TTextForm>(RecordOf(VIEW_KIND_F10, STKPTR(0, 0, 0)));
    ASSERT_NE(f10, nullptr) << c.what;
    f10->Activate();
    ASSERT_TRUE(AppPumpUntil([&] { return frame->Page()->ActiveView() == f10; })) << c.what;
    // The keyboard on the page (the notice after the login may hold it), or in the text.
    if (c.inText) {
      drive::Click(f10->RichEdit1->Handle(), 20, 20);
    } else {
      SetFocus(f10->Handle());
    }
    const HWND focus = c.inText ? f10->RichEdit1->Handle() : f10->Handle();
    ASSERT_TRUE(AppPumpUntil([&] { return GetFocus() == focus; })) << c.what;
    const STKPTR shown = f10->Attr.instrument;
    wizardText.clear();
    if (c.key) drive::KeyPress(focus, c.key);
    if (c.typed) drive::TypeText(focus, c.typed);
    if (*c.wizard) {
      EXPECT_TRUE(AppPumpUntil([&] { return !wizardText.empty(); })) << c.what;
    } else if (c.kindAfter != VIEW_KIND_F10) {
      EXPECT_TRUE(AppPumpUntil([&] { return activeKind() == c.kindAfter; })) << c.what;
    } else if (c.paged) {
      EXPECT_TRUE(AppPumpUntil([&] { return !(f10->Attr.instrument == shown); })) << c.what;
    }
    EXPECT_TRUE(AppPumpUntil([&] { return !frame->SmartKB()->Visible(); })) << c.what;
    EXPECT_EQ(wizardText, c.wizard) << c.what;
    EXPECT_EQ(activeKind(), c.kindAfter) << c.what;
  }
  KillTimer(nullptr, timer);
  gWizardText = nullptr;
}

// An instrument picked in the keyboard wizard over a quote list reaches the
// linked F10 view of the page.
std::string gWizardPick;
void CALLBACK PickInTheWizard(HWND, UINT, UINT_PTR, DWORD) {
  auto* wizard = dynamic_cast<TSmartKB*>(Screen->ActiveForm());
  if (!wizard || gWizardPick.empty() || wizard->Edit1->Text() != gWizardPick.c_str()) return;
  gWizardPick.clear();
  drive::KeyPress(wizard->Edit1->Handle(), VK_RETURN);
}

TEST_F(InfoWindowsTest, AWizardPickOverAQuoteListReachesTheLinkedF10View) {
  TReport* list = OpenRecord<TReport>(RecordOf(VIEW_KIND_REPORT, STKPTR(0, 0, 0)));
  ASSERT_NE(list, nullptr);
  frame->Page()->SplitView(list, kSplitRight);
  TMultiViewChild* other = nullptr;
  for (TMultiViewChild* view : frame->Page()->Views())
    if (view != list) other = view;
  ASSERT_NE(other, nullptr);
  frame->Page()->ReplaceView(*other->Cell(), RecordOf(VIEW_KIND_F10, STKPTR(0, 0, 0)), true);
  TTextForm* f10 = Find<TTextForm>();
  ASSERT_NE(f10, nullptr);
  f10->Linked = true;
  list->Activate();
  ASSERT_TRUE(AppPumpUntil([&] { return frame->Page()->ActiveView() == list && f10->Loaded; }));
  list->DrawGrid1->SetFocus();
  ASSERT_TRUE(AppPumpUntil([&] { return GetFocus() == list->DrawGrid1->Handle(); }));
  const int picked = 3;
  gWizardPick = Code(picked);
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, PickInTheWizard);
  drive::TypeText(list->DrawGrid1->Handle(), Code(picked).c_str());
  EXPECT_TRUE(AppPumpUntil([&] { return f10->Attr.instrument.index == picked; }));
  KillTimer(nullptr, timer);
  gWizardPick.clear();
  EXPECT_EQ(f10->Attr.instrument.market, 0);
  EXPECT_TRUE(AppPumpUntil([&] { return !frame->SmartKB()->Visible(); }));
}

TEST_F(InfoWindowsTest, F10HeaderLaysOutTabsAndTheHintByWidth) {
  struct Case {
    int width, tabs, separator;
    bool narrow;
  };
  for (const Case c : {Case{809, 7, 80, true}, {810, 8, 56, false}, {2000, 8, 56, false}, {200, 0, 80, true}}) {
    const F10Header header(c.width);
    EXPECT_EQ(header.tabsPerRow, c.tabs) << c.width;
    EXPECT_EQ(header.separatorY, c.separator) << c.width;
    EXPECT_EQ(header.narrow, c.narrow) << c.width;
  }
}

TEST_F(InfoWindowsTest, NotesListNewestFirstAndAnOpenedNoteIsAskedForAndShown) {
  ViewRecord record = RecordOf(VIEW_KIND_NOTES, STKPTR(0, 0, 0));
  record.attr.currentBlock = 2;
  TZQNote* notes = OpenRecord<TZQNote>(record);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->Category(), 2);
  ASSERT_TRUE(drive::PumpUntil([&] { return notes->NoteList->Count() == 4; }, kBoundMs));
  EXPECT_NE(std::string(notes->NoteList->Items()->Strings(0).c_str()).find("札记 4"), std::string::npos);
  notes->NoteList->SetItemIndex(0);
  SendMessageA(notes->NoteList->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(notes->TextShown());
  ASSERT_TRUE(drive::PumpUntil([&] { return TextOf(notes->RichEdit1).find("札记正文 note4.txt") == 0; }, kBoundMs));
  Shot(frame->Handle(), "notes.png");
  notes->RadioClick(2);  // the selected button only brings the list back
  EXPECT_FALSE(notes->TextShown());
  EXPECT_EQ(notes->NoteList->Count(), 4);
  notes->Notify(1, 0, 1, 0);  // category 1 is not the view's to show
  EXPECT_EQ(notes->Category(), 2);
}

// The user asks for a note that is not kept, goes back and opens one that is:
// the first note's text, when it comes, is kept for later and the note being
// read stays on screen.
TEST_F(InfoWindowsTest, ANoteTextArrivingAfterTheUserLeftThatNoteLeavesTheNoteBeingRead) {
  char kept[MAX_PATH], asked[MAX_PATH];
  std::snprintf(kept, sizeof kept, "%sdata\\notes\\note3.txt", gDataRoot);
  std::snprintf(asked, sizeof asked, "%sdata\\notes\\note4.txt", gDataRoot);
  ASSERT_TRUE(CreateDirectories((std::string(gDataRoot) + "data\\notes").c_str()));
  const std::string keptText = "札记正文 早已收到的 note3";
  ASSERT_TRUE(ReplaceFileContents(kept, keptText.data(), keptText.size()));
  ASSERT_EQ(GetFileAttributesA(asked), INVALID_FILE_ATTRIBUTES);
  ViewRecord record = RecordOf(VIEW_KIND_NOTES, STKPTR(0, 0, 0));
  record.attr.currentBlock = 2;
  TZQNote* notes = OpenRecord<TZQNote>(record);
  ASSERT_NE(notes, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return notes->NoteList->Count() == 4; }, kBoundMs));
  notes->NoteList->SetItemIndex(0);  // note4, asked of the server
  SendMessageA(notes->NoteList->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(notes->TextShown());
  SendMessageA(notes->RichEdit1->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_FALSE(notes->TextShown());
  notes->NoteList->SetItemIndex(1);  // note3, kept
  SendMessageA(notes->NoteList->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(notes->TextShown());
  ASSERT_EQ(TextOf(notes->RichEdit1).find(keptText), 0u);
  ASSERT_TRUE(drive::PumpUntil([&] { return GetFileAttributesA(asked) != INVALID_FILE_ATTRIBUTES; }, kBoundMs));
  drive::PumpUntilIdle();
  EXPECT_TRUE(notes->TextShown());
  EXPECT_EQ(TextOf(notes->RichEdit1).find(keptText), 0u) << TextOf(notes->RichEdit1).substr(0, 24);
  EXPECT_EQ(notes->NoteList->ItemIndex(), 1);
}

TEST_F(InfoWindowsTest, AListOfMoreThan3000NotesReadsTheNewestAndBadNamesAreRefused) {
  std::vector<NOTEITEM> records(3001);
  for (size_t i = 0; i < records.size(); ++i) std::snprintf(records[i].title, kNoteTitleBytes, "n%zu", i);
  (void)CreateDirectoryA("..\\data\\notes", nullptr);  // may exist already
  kxtest::WriteBytes("..\\data\\notes\\notes4.ls2", records.data(), records.size() * sizeof(NOTEITEM));
  const std::vector<NOTEITEM> read = ReadNoteList(4);
  ASSERT_EQ(read.size(), 3000u);
  EXPECT_STREQ(read.front().title, "n1");
  EXPECT_STREQ(read.back().title, "n3000");
  struct Case {
    const char* name;
    const char* kept;
  };
  for (const Case c : {Case{"a.txt", "a.txt"}, {"..\\x.txt", ""}, {"a/b", ""}, {"c:x", ""}, {"a..b", ""},
                       {"0123456789abcdefXYZ", "0123456789abcde"}}) {
    NOTEITEM note{};
    std::memcpy(note.name, c.name, std::min(std::strlen(c.name), sizeof note.name));
    EXPECT_EQ(NoteFileName(note), c.kept) << c.name;
  }
}

TEST_F(InfoWindowsTest, SystemMessagesTakeTheirLinkLineOnceAndTheDisclaimerItsOwnButton) {
  kxtest::WriteBytes(".\\sysmsg.txt", "URL:http://example.org/m\r\n今日消息\r\n", 36);
  kxtest::WriteBytes(".\\notice.txt", "免责\r\n", 6);
  for (int twice = 0; twice < 2; ++twice) frame->MenuItem("N52")->Click();
  TSysMsgDlg* window = CurrentSysMsgWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Caption(), AnsiString("系统消息"));
  EXPECT_EQ(window->Link(), "http://example.org/m");
  EXPECT_TRUE(window->XPButton2->Visible());
  EXPECT_EQ(TextOf(window->XPRichEdit1).find("今日消息\r\n"), 0u);
  Shot(window->Handle(), "sysmsg.png");
  window->XPButton2Click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "http://example.org/m");
  frame->MenuItem("N63")->Click();
  window = CurrentSysMsgWindow();
  EXPECT_EQ(window->Mode(), 'c');
  EXPECT_EQ(window->Caption(), AnsiString("免责公告"));
  EXPECT_EQ(window->Button1->Caption(), AnsiString("确定"));
  EXPECT_FALSE(window->XPButton2->Visible());
}

// The link line comes from the server: only a web or mail address may reach
// the desktop opener, from either window's button.
TEST_F(InfoWindowsTest, AServerLinkThatIsNotAWebAddressIsNeitherOfferedNorOpened) {
  for (const std::string link : {"file:///etc/passwd", "/usr/share/applications/x.desktop", "http://example.org/m"}) {
    const bool web = link.rfind("http", 0) == 0;
    const std::string bytes = "URL:" + link + "\r\nbody\r\n";
    kxtest::WriteBytes(".\\sysmsg.txt", bytes.data(), bytes.size());
    kxtest::WriteBytes(".\\rtmsg.txt", bytes.data(), bytes.size());
    opened.clear();
    ShowSysMsgWindow(frame, 'a', "系统消息");
    TSysMsgDlg* window = CurrentSysMsgWindow();
    EXPECT_EQ(window->XPButton2->Visible(), web) << link;
    EXPECT_EQ(TextOf(window->XPRichEdit1).find("body"), 0u) << link;
    window->XPButton2Click();
    ShowPopupMessage(frame, 0);
    CurrentPopupMessage()->Image1Click(320, 265);  // "查看详细信息"
    const std::vector<std::string> expected = web ? std::vector<std::string>{link, link} : std::vector<std::string>{};
    EXPECT_EQ(opened, expected) << link;
  }
}

TEST_F(InfoWindowsTest, MessageFirstLines) {
  struct Case {
    std::string bytes, text, link;
  };
  const std::string longLink(600, 'a');
  for (const Case& c : {Case{"URL:http://a\r\nbody", "body", "http://a"}, Case{"url:http://a\r\nbody", "url:http://a\r\nbody", ""},
                        Case{"URL:\r\nbody", "body", ""}, Case{"URL", "URL", ""},
                        Case{"URL:" + longLink + "\nx", "x", longLink.substr(0, 511)}}) {
    const MessageText message = SplitMessageLink(c.bytes);
    EXPECT_EQ(message.text, c.text) << c.bytes;
    EXPECT_EQ(message.link, c.link) << c.bytes;
  }
}

TEST_F(InfoWindowsTest, ANoticeAfterLoginPopsUpAndTheSlowNetworkTickWritesTodayOnlyAfterOneToggle) {
  realtime->PushMessageNotice();
  ASSERT_TRUE(drive::PumpUntil([] { return CurrentPopupMessage() != nullptr; }, kBoundMs));
  TQQMsgDlg* popup = CurrentPopupMessage();
  ASSERT_TRUE(drive::PumpUntilPainted(popup->Handle(), kBoundMs));
  // The notice does not take the keyboard (the system messages it announces
  // open in their own window, as from the menu).
  EXPECT_TRUE(popup->Visible());
  EXPECT_NE(GetActiveWindow(), popup->Handle());
  EXPECT_FALSE(GetFocus() == popup->Handle() || IsChild(popup->Handle(), GetFocus()));
  EXPECT_NE(TextOf(popup->XPRichEdit1).find("即时消息"), std::string::npos);
  Shot(popup->Handle(), "popup.png");
  // The window shows the picture: the caption strip, the paper, and the text over it.
  const drive::WindowImage shown = drive::GrabWindowShot(popup->Handle());
  EXPECT_EQ(shown.width, kPopupWidth);
  EXPECT_EQ(shown.height, kPopupHeight);
  EXPECT_EQ(shown.Pixel(200, 10), RGB(58, 110, 165));
  EXPECT_EQ(shown.Pixel(200, 259), static_cast<COLORREF>(0xF8F3E7));
  EXPECT_EQ(shown.Pixel(3, 100), static_cast<COLORREF>(0xF8F3E7));
  const UserFile setting(kUserSettingIni);  // holds the path the calls below read
  for (int toggles : {2, 1}) {
    EXPECT_TRUE(WritePrivateProfileStringA("PARAMETER", "Networkblocked", "0", setting.path));
    ShowPopupMessage(frame, kSlowNetworkMode);
    popup = CurrentPopupMessage();
    for (int i = 0; i < toggles; ++i) popup->Image1Click(10, 265);
    EXPECT_EQ(popup->BlockedToday(), toggles == 1);
    popup->Close();
    EXPECT_EQ(static_cast<DWORD>(GetPrivateProfileIntA("PARAMETER", "Networkblocked", 0, setting.path)),
              toggles == 1 ? TodayNumber() : 0u);
  }
  popup->Image1Click(380, 5);  // the cross
  EXPECT_FALSE(popup->Visible());
}

TEST_F(InfoWindowsTest, OnlineSupportOpensOneWindowOffscreen) {
  for (int twice = 0; twice < 2; ++twice) {
    frame->MenuItem("N64")->Click();
    drive::PumpUntilIdle();
  }
  int windows = 0;
  for (int i = 0; i < Screen->FormCount(); ++i) windows += dynamic_cast<TForm1*>(Screen->Forms(i)) != nullptr;
  EXPECT_EQ(windows, 1);
  EXPECT_NE(FindWindowA(nullptr, " 在线技术支持 "), nullptr);
  EXPECT_NE(SupportPageAddress().find("support.html?worker_id="), std::string::npos);
}

// Closing the support window frees its browser engine, whose own sized delete the memory checker
// reports; suites named WebBrowser* run without that one check (test.sh).
class WebBrowserInTheSupportWindow : public InfoWindowsTest {};

TEST_F(WebBrowserInTheSupportWindow, EscClosesIt) {
  frame->MenuItem("N64")->Click();
  drive::PumpUntilIdle();
  const HWND support = FindWindowA(nullptr, " 在线技术支持 ");
  ASSERT_NE(support, nullptr);
  TForm1* form = nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TForm1*>(Screen->Forms(i))) form = f;
  ASSERT_NE(form, nullptr);
  // Its page loaded (here the engine's error page: the test installation has no page), the user brings
  // it forward (the notice after login may have come up over it) and presses Esc once the host has made
  // it the active window: a key typed before goes where the host's activations of the frame, still on
  // their way (a page that finishes loading moves the host's focus), put the focus.
  ASSERT_TRUE(drive::PumpUntil([&] { return !form->CppWebBrowser1->Busy(); }, kBoundMs));
  SetForegroundWindow(support);
  ASSERT_TRUE(drive::PumpUntil([&] { return GetActiveWindow() == support && drive::HostActive(support); }, kBoundMs));
  drive::KeyPress(support, VK_ESCAPE);
  EXPECT_TRUE(drive::PumpUntil([&] { return !IsWindow(support); }, kBoundMs));
}

TEST_F(InfoWindowsTest, TheMineListsTheLast128ItemsNewestFirstAndFollowsTheScheme) {
  char path[MAX_PATH];
  ASSERT_TRUE(BaseFilePath(STKPTR(0, 0, 0), 2, ".idx", path, sizeof path));
  std::vector<BASEINDEXREC> records(300);
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].date = 20261201 + static_cast<DWORD>(i % 28);
    std::snprintf(records[i].title, kBaseTitleSize, "item%zu", i);
    records[i].length = 40;
  }
  std::memset(records.back().title, 'T', kBaseTitleSize);  // fills the whole field
  records.back().offset = kBaseWholeFile;
  std::string folder = path;
  (void)CreateDirectoryA(folder.substr(0, folder.rfind('\\')).c_str(), nullptr);  // may exist already
  kxtest::WriteBytes(path, records.data(), records.size() * sizeof(BASEINDEXREC));
  TInfoLinkDlg* mine = OpenInfoMine(frame, 2, -1, STKPTR(0, 0, 0));
  ASSERT_EQ(mine->ListBox1->Count(), 128);
  EXPECT_EQ(std::string(mine->ListBox1->Items()->Strings(0).c_str()), "2026.12.20 " + std::string(63, 'T') + " (0字)");
  EXPECT_EQ(std::string(mine->ListBox1->Items()->Strings(127).c_str()), "2026.12.05 item172 (20字)");
  Shot(mine->Handle(), "mine.png");
  mine->SetColor(static_cast<TColor>(RGB(1, 2, 3)));
  frame->ApplyColorScheme(gCurrentTheme);
  EXPECT_EQ(static_cast<COLORREF>(mine->Color()), gColorTable[26]);
  EXPECT_EQ(OpenInfoMine(frame, 2, 0, STKPTR(0, 0, 0)), mine);
  EXPECT_EQ(mine->ListBox1->ItemIndex(), 127);
}

TEST_F(InfoWindowsTest, TheNotesCommandBoxShowsDarkButtonsOnTheButtonFace) {
  TZQNote* notes = OpenRecord<TZQNote>(RecordOf(VIEW_KIND_NOTES, STKPTR(0, 0, 0)));
  ASSERT_NE(notes, nullptr);
  ASSERT_NE(notes->CmdBox, nullptr);
  notes->CmdBox->Refresh();
  drive::WindowImage shot;
  ASSERT_TRUE(drive::PumpUntil([&] {
    shot = drive::GrabWindow(notes->CmdBox->Handle());
    return shot.Pixel(0, 0) == RGB(0x00, 0x00, 0x84);
  }, kBoundMs)) << std::hex << shot.Pixel(0, 0);
  EXPECT_EQ(shot.Pixel(1, 1), GetSysColor(COLOR_BTNFACE));  // inside the frame, beside the glyph
}

TEST_F(InfoWindowsTest, TheNotesChoicesAreStyledAndItsListPlain) {
  TZQNote* notes = OpenRecord<TZQNote>(RecordOf(VIEW_KIND_NOTES, STKPTR(0, 0, 0)));
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(styled_test::CountControls(notes), (styled_test::ControlCensus{{"TListBox", 1}, {"TXPRadioButton", 2}}));
}

}  // namespace
