// TZQNote: the notes view (kind 8197). The notes of category 0 ("上海信息")
// or 2 ("深圳信息"), newest first, from "%sdata\notes\notes<L>.ls2"; a note
// opens its text in place of the list, asked of the server when missing.
#pragma once

#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_radio_button.h"
#include "views/info/note_list.h"
#include "shell/view/child_view.h"
#include "shell/view/roads.h"

class TZQNote : public TChildView, public ViewRoads {
 public:
  TZQNote(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history);

  int Notify(int code, DWORD instrument, int a, LPARAM b) override;
  void Print() override;
  void LoadContent() override;
  void ApplyColors() override;
  void WndProc(TMessage& message) override;
  // What the notes view shows: the category its buttons show chosen against
  // the one its rows were read for, its rows against the newest of that
  // category's list file, the note open.
  ViewStatement StateWhatItShows() const override;
  // The list of the category shown, and the text of the note shown or waited for.
  bool Shows(const ReplyKey& key) const override;
  void TakeReply(const ReplyKey& key) override;

  void LoadNoteList(int category);
  void ShowNote(const NOTEITEM& note);
  void RadioClick(int tag);
  void N8Click();
  bool TextShown() const { return RichEdit1->Visible(); }
  int Category() const { return category_; }
  // The record of list row i.
  const NOTEITEM* RowNote(int row) const;

  TPanel* Panel1;
  TXPRadioButton* RadioButton1;
  TXPRadioButton* RadioButton2;
  TListBox* NoteList;
  TXPRichEdit* RichEdit1;
  TPopupMenu* TextMenu;
  TPopupMenu* ListMenu;

 private:
  void ShowList();
  void OpenCurrentRow();

  int category_ = 0;
  // The category whose list the rows were last read from; -1 none.
  int listOf_ = -1;
  std::vector<NOTEITEM> notes_;
  // The note whose text the view shows or waits for; cleared with the list
  // back, so that a text arriving for a note left behind lands only in its file.
  NOTEITEM shown_{};
};

TMultiViewChild* CreateNotesView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                 ViewHistory* history);
