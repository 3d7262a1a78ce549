/*
 * Edits the five limits and the sound of one alarm in a modal dialog, and adds a new alarm from
 * it. The constructor fills the rows from the dialog's own record, and OK reads the edits but not
 * the check boxes, so an empty text is what turns a limit off. Button1Click works on a second copy
 * and replaces alarm_ after its last check, so a refused OK leaves the record as it was.
 * RunAddAlarm runs the dialog on an empty alarm, hands the result to the engine and refreshes the
 * alarm list if it is showing.
 */
#include "trading/windows/modify_alert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/files/gbk_text.h"
#include "foundation/files/typed_number.h"
#include "foundation/windows/place_control.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "shell/dialogs/modal_showing.h"
#include "trading/alarm/alarm_engine.h"
#include "trading/alarm/instrument_text.h"
#include "trading/windows/alarm_list_dlg.h"

namespace {

// Counted after the blanks are trimmed, so padding does not use up the room for digits.
constexpr int kThresholdChars = 31;
// Same order as the fields in FieldOf; rows 0 and 1 must stay the two prices, because the code
// picks price handling by row < 2.
const char* const kCaptions[5] = {"价格上限", "价格下限", "现手上限", "成交量上限", "持仓（金额）上限"};

// Gives a reference, so the constructor reads and Button1Click writes through the same row table.
// `row` must be 0 to 4.
float& FieldOf(AlarmData& alarm, int row) {
  float* fields[5] = {&alarm.priceUpper, &alarm.priceLower, &alarm.curLotsLimit, &alarm.volumeLimit,
                      &alarm.amountLimit};
  return *fields[row];
}

// `text` in `out`, cut by whole characters to what `out` holds: half a
// character would name another file, or none.
template <size_t N>
void CopyWholeCharacters(char (&out)[N], const char* text) {
  std::snprintf(out, N, "%.*s", static_cast<int>(WholeCharactersLength(text, N - 1)), text);
}

// Looks at the attributes without opening the file; a directory of that name does not count. A
// relative path is resolved against the current directory.
bool FileThere(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The limit in `decimals` decimals when that reads back as itself, else the
// shortest text that does: a limit typed finer than the instrument's ticks
// (49.995), or lots with a fraction, stays what it is when the dialog is left
// with OK.
std::string LimitEditText(float value, int decimals) {
  const std::string text = FormatDecimals(value, decimals);
  double back = 0;
  // Compared as float, the type the record keeps: 0.1 read as a double differs from a stored float
  // 0.1, but equals it once narrowed.
  if (ReadTypedDecimal(text.c_str(), back) && static_cast<float>(back) == value) return text;
  return StoredNumberText(value);
}

}  // namespace

bool ParseThreshold(const char* text, float& value) {
  std::string trimmed(text);
  const size_t begin = trimmed.find_first_not_of(" \t");
  // Blank text succeeds with the not-set value, so the caller can tell a limit left off from a
  // wrong one.
  if (begin == std::string::npos) {
    value = NotSetValue();
    return true;
  }
  // " 12.5 " has its first character at 1 and its last at 4, so 4 characters are kept. The second
  // search cannot fail, as a character other than a blank was found above.
  trimmed = trimmed.substr(begin, trimmed.find_last_not_of(" \t") - begin + 1);
  double parsed = 0;
  if (trimmed.size() > static_cast<size_t>(kThresholdChars) || !ReadTypedDecimal(trimmed.c_str(), parsed)) return false;
  value = static_cast<float>(parsed);
  return std::isfinite(value);
}

TModifyAlert::TModifyAlert(TComponent* owner, const AlarmData& alarm) : TForm(owner), alarm_(alarm) {
  SetCaption("修改预警条件");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  SetClientWidth(330);
  SetClientHeight(300);
  // Its caption is left to the caller; RunAddAlarm puts the instrument's name and code there
  // before showing the dialog.
  Label5 = PlaceControl<TLabel>(this, this, 16, 10, 300, 24);
  Label5->Font()->SetName("宋体");
  Label5->Font()->SetHeight(-20);
  const int decimals = InstrumentDecimals(alarm_.instrument);
  for (int row = 0; row < 5; ++row) {
    CheckBoxes[row] = PlaceControl<TXPCheckBox>(this, this, 16, 44 + row * 30, 130, 20);
    CheckBoxes[row]->SetCaption(kCaptions[row]);
    Edits[row] = PlaceControl<TXPPriceEdit>(this, this, 150, 42 + row * 30, 160, 21);
    Edits[row]->SetEnabled(false);
    const float value = FieldOf(alarm_, row);
    if (IsSet(value)) {
      // Prices start from the instrument's decimals, lots and amount from none. The text is kept
      // so that Button1Click can tell an untouched price from a newly typed one.
      shown_[row] = LimitEditText(value, row < 2 ? decimals : 0);
      Edits[row]->SetText(shown_[row].c_str());
      Edits[row]->SetEnabled(true);
      CheckBoxes[row]->SetChecked(true);
    }
    // Attached after SetChecked, so filling the row cannot run CheckBoxClick. `row` is captured by
    // value because the loop variable is gone when a click comes.
    CheckBoxes[row]->OnClick = [this, row](TObject*) { CheckBoxClick(row); };
  }
  Label1 = PlaceControl<TLabel>(this, this, 16, 198, 300, 16);
  Label1->SetCaption("预警声音（如不填则播放默认提示音）:");
  XPEdit1 = PlaceControl<TXPEdit>(this, this, 16, 218, 200, 21);
  // Ends the text inside the array, so a path that fills it completely is not read past its end.
  alarm_.soundPath[kSoundPathSize - 1] = '\0';
  XPEdit1->SetText(alarm_.soundPath);
  XPButton1 = PlaceControl<TXPButton>(this, this, 222, 217, 60, 23);
  XPButton1->SetCaption("浏览...");
  XPButton1->OnClick = [this](TObject*) { XPButton1Click(); };
  XPButton2 = PlaceControl<TXPButton>(this, this, 288, 217, 23, 23);
  XPButton2->OnClick = [this](TObject*) { XPButton2Click(); };
  XPButton2->OnDrawCaption = [](TObject*, HDC dc, RECT*) {
    // A "play" triangle in black, one pixel wide.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    SetPixel(dc, 6, 6, RGB(0, 0, 0));
    SetPixel(dc, 6, 16, RGB(0, 0, 0));
    // LineTo leaves out its end point: the upper rows cover x 6-8, 6-10, 6-12 and 6-14, the lower
    // four mirror them, and row 11 between them reaches x 15.
    for (int i = 0; i < 4; ++i) {
      MoveToEx(dc, 6, 7 + i, nullptr);
      LineTo(dc, 9 + 2 * i, 7 + i);
      MoveToEx(dc, 6, 12 + i, nullptr);
      LineTo(dc, 15 - 2 * i, 12 + i);
    }
    MoveToEx(dc, 6, 11, nullptr);
    LineTo(dc, 16, 11);
    // The pen has to leave the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  };
  Button1 = PlaceControl<TXPButton>(this, this, 150, 260, 75, 25);
  Button1->SetCaption("确定");
  Button1->SetDefault(true);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = PlaceControl<TXPButton>(this, this, 236, 260, 75, 25);
  Button2->SetCaption("取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  Created();
}

int TModifyAlert::Box(const char* text, const char* caption, UINT type) {
  return MessageBoxA(Handle(), text, caption, type | MB_TOPMOST);
}

void TModifyAlert::CheckBoxClick(int row) {
  const bool on = CheckBoxes[row]->Checked();
  // Ticking the box again enables an empty edit; the former limit does not come back.
  if (!on) Edits[row]->SetText("");
  Edits[row]->SetEnabled(on);
}

void TModifyAlert::Button1Click() {
  // Every early return below leaves mrNone standing, which keeps the dialog open for a correction.
  ModalResult = mrNone;
  AlarmData result = alarm_;
  bool any = false;
  for (int row = 0; row < 5; ++row) {
    float value = NotSetValue();
    const AnsiString text = Edits[row]->Text();
    if (!ParseThreshold(text.c_str(), value)) {
      Box(NotANumberText(text.c_str()).c_str(), "错误", MB_OK | MB_ICONERROR);
      return;
    }
    // A price limit typed finer than the instrument's ticks would be met a
    // tick away from what was typed; one kept so from before stays as shown.
    const bool price = row < 2 && GetInstrument(alarm_.instrument);
    const int decimals = InstrumentDecimals(alarm_.instrument);
    // With two decimals, 49.995 is refused when newly typed but accepted when the dialog opened
    // with that very text. An instrument that GetInstrument does not find skips this check.
    if (price && text.c_str() != shown_[row] && FinerThanTick(text.c_str(), decimals)) {
      Box(FinerThanTickText(text.c_str(), decimals).c_str(), "错误", MB_OK | MB_ICONERROR);
      return;
    }
    FieldOf(result, row) = value;
    any = any || IsSet(value);
  }
  if (!any) {
    Box("必须设定至少一项报警条件。  ", "错误", MB_OK | MB_ICONERROR);
    return;
  }
  // Cleared whole, so nothing of a longer former path stays behind a shorter new one.
  std::memset(result.soundPath, 0, sizeof result.soundPath);
  const AnsiString path = XPEdit1->Text();
  if (!path.IsEmpty()) {
    CopyWholeCharacters(result.soundPath, path.c_str());
    // Tests the path as cut to the record's size, so one that is too long usually turns up here as
    // a missing file. Yes keeps the dialog open; No saves the alarm with an empty path.
    if (!FileThere(result.soundPath)) {
      char question[400];
      std::snprintf(question, sizeof question, "指定的报警声音“%s”不存在或路径太深，是否重新指定？  ",
                    result.soundPath);
      if (Box(question, "提示", MB_YESNO | MB_ICONWARNING) == IDYES) return;
      std::memset(result.soundPath, 0, sizeof result.soundPath);
    }
  }
  alarm_ = result;
  ModalResult = mrOk;
}

void TModifyAlert::XPButton1Click() {
  char file[kSoundPathSize] = {};
  // The current path goes in first, so the file dialog starts from it.
  CopyWholeCharacters(file, XPEdit1->Text().c_str());
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = 88;
  ofn.hwndOwner = Handle();
  // Pairs of description and pattern, each ended by a zero; the literal's own final zero closes
  // the list.
  ofn.lpstrFilter = "声音波形文件(*.wav)\0*.wav\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = ".\\";
  ofn.lpstrTitle = "选择预警声音";
  // OFN_NOCHANGEDIR asks for the current directory to be kept, since relative paths such as
  // .\Alarm.wav depend on it.
  ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_ENABLESIZING;
  if (GetOpenFileNameA(&ofn)) XPEdit1->SetText(file);
}

void TModifyAlert::XPButton2Click() {
  char path[512];
  CopyWholeCharacters(path, XPEdit1->Text().c_str());
  if (path[0] && !FileThere(path)) {
    Box("指定的报警声音不存在。  ", "提示", MB_OK | MB_ICONWARNING);
    return;
  }
  // SND_ASYNC returns at once, so the dialog stays usable while the sound plays.
  PlaySoundA(path[0] ? path : ".\\Alarm.wav", nullptr, SND_FILENAME | SND_ASYNC);
}

void RunAddAlarm(TComponent* owner, STKPTR instrument) {
  TAlarmEngine* engine = AlarmEngine();
  if (!engine) return;
  // A full list says so before anything is typed, as the alarm list does.
  auto* window = dynamic_cast<TWinControl*>(owner);
  // An owner that is null or no window control leaves the messages without an owner window.
  const HWND ownerWindow = window ? window->Handle() : nullptr;
  if (RefuseWhenAlarmListFull(*engine, ownerWindow) || !GetInstrument(instrument)) return;
  TModifyAlert dialog(owner, EmptyAlarm(instrument));
  dialog.Label5->SetCaption((InstrumentName(instrument) + "(" + InstrumentCode(instrument) + ")").c_str());
  if (ShowModalFlagged(dialog) != mrOk) return;
  AlarmData alarm = dialog.Alarm();
  // A negative result means the alarm was not added. The list had room before the dialog opened
  // but can have filled while it was up, so the full-list message is tried again.
  if (engine->AddAlarm(alarm) < 0) {
    RefuseWhenAlarmListFull(*engine, ownerWindow);
    return;
  }
  engine->PostRebuild();
  if (TAlartfm* list = engine->AlarmListDialog(); list && list->Visible()) list->RefreshGrid();
}
