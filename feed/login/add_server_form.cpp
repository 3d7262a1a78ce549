/*
 * Builds the add/edit server dialog in code and checks its fields when OK is clicked.
 * ButtonOkClick trims the name and address, then looks for the first fault in name, address and
 * port, and through ModalResult either lets the dialog close or keeps it open with the focus on
 * the faulty edit. The caller reads the edits itself after ShowModal has returned mrOk.
 */
#include "feed/login/add_server_form.h"

#include <string>

#include "feed/login/server_list.h"
#include "foundation/windows/place_control.h"

namespace {

// One byte less than the field it ends up in, which leaves room for the terminator.
constexpr int kNameMaxLength = kCompanyNameSize - 1;
constexpr int kAddressMaxLength = kServerAddressSize - 1;
// Enough for 65535.
constexpr int kPortMaxLength = 5;

TLabel* MakeLabel(TForm* form, const char* text, int left, int top) {
  auto* label = PlaceControl<TLabel>(form, form, left, top, 60, 16);
  label->SetCaption(text);
  return label;
}

}  // namespace

TForm_AddSrv::TForm_AddSrv(TComponent* owner) : TForm(owner) {
  SetCaption("新增服务器");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(280);
  SetClientHeight(160);
  Label1 = MakeLabel(this, "名称:", 12, 15);
  EditName = PlaceControl<TXPEdit>(this, this, 80, 12, 180, 21);
  EditName->SetMaxLength(kNameMaxLength);
  EditName->TabStop = true;
  Label2 = MakeLabel(this, "地址:", 12, 45);
  EditAddress = PlaceControl<TXPEdit>(this, this, 80, 42, 180, 21);
  EditAddress->SetMaxLength(kAddressMaxLength);
  EditAddress->TabStop = true;
  Label3 = MakeLabel(this, "端口:", 12, 75);
  EditPort = PlaceControl<TXPEdit>(this, this, 80, 72, 60, 21);
  EditPort->SetMaxLength(kPortMaxLength);
  EditPort->SetText("13130");
  EditPort->TabStop = true;
  RadioTelecom = PlaceControl<TXPRadioButton>(this, this, 150, 74, 55, 18);
  RadioTelecom->SetCaption("电信");
  RadioTelecom->SetChecked(true);
  RadioNetcom = PlaceControl<TXPRadioButton>(this, this, 205, 74, 55, 18);
  RadioNetcom->SetCaption("网通");
  // The port edit keeps its text while hidden, so the caller can still read it; ButtonOkClick does
  // not check it then.
  if (SingleServerMode()) {
    Label3->SetVisible(false);
    EditPort->SetVisible(false);
    RadioTelecom->SetVisible(false);
    RadioNetcom->SetVisible(false);
  }
  ButtonOk = PlaceControl<TXPButton>(this, this, 60, 118, 75, 25);
  ButtonOk->SetCaption("确定");
  ButtonOk->SetDefault(true);
  // ButtonOk is given no ModalResult here: the handler alone decides whether the dialog closes.
  ButtonOk->OnClick = [this](TObject*) { ButtonOkClick(); };
  ButtonCancel = PlaceControl<TXPButton>(this, this, 150, 118, 75, 25);
  ButtonCancel->SetCaption("取消");
  ButtonCancel->Cancel = true;
  ButtonCancel->ModalResult = mrCancel;
  SetActiveControl(EditName);
  Created();
}

void TForm_AddSrv::ButtonOkClick() {
  const char* refusal = nullptr;
  TXPEdit* offending = nullptr;
  // The settings file keeps no blanks around a value, and its list ends at
  // the first empty name or address: a blank one would hide the servers after
  // it. Both are kept as the file gives them back.
  for (TXPEdit* edit : {EditName, EditAddress})
    if (const AnsiString text = edit->Text(); text.Trim() != text) edit->SetText(text.Trim());
  if (EditName->Text().IsEmpty()) {
    refusal = "服务器名称不能为空。  ";
    offending = EditName;
  } else if (EditAddress->Text().IsEmpty()) {
    refusal = "服务器地址不能为空。  ";
    offending = EditAddress;
  }
  std::string portRefusal;
  WORD port = 0;
  // Runs only if name and address passed, so one fault is reported at a time. The refusal points
  // into portRefusal, which therefore has to live until the message box is done.
  if (!refusal && EditPort->Visible() && !ReadTypedPort(EditPort->Text().c_str(), port, portRefusal)) {
    refusal = portRefusal.c_str();
    offending = EditPort;
  }
  if (!refusal) {
    ModalResult = mrOk;
    return;
  }
  // mrNone keeps the modal dialog open.
  ModalResult = mrNone;
  Application->MessageBox(refusal, "错误", MB_OK | MB_ICONERROR);
  // Each branch that sets a refusal also sets the offending edit, so this is not null here.
  offending->SetFocus();
}
