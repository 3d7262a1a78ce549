// The manager's import and export of *.pio files.
#include <cstdio>
#include <cstring>

#include "formula/store/export_file.h"
#include "formula/store/index_import.h"
#include "formula/dialogs/index_manager_dlg.h"
#include "formula/dialogs/input_text_dlg.h"

namespace {

constexpr char kExportFilter[] = "指标导出文件(*.pio)|*.pio";
constexpr char kExportExtension[] = ".pio";
constexpr int kPasswordChars = CZtIndex::kPasswordSize - 1;

bool EndsWithNoCase(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  // The length is tested first, because the subtraction would wrap round for a text shorter than
  // the tail, such as "ab" against ".pio".
  return text.size() >= n && _stricmp(text.c_str() + text.size() - n, tail) == 0;
}

}  // namespace

void TIndexManagerDlg::ImportClick() {
  TOpenDialog open(this);
  open.Title = "指标导入";
  open.Filter = kExportFilter;
  open.InitialDir = ".\\";
  // ofNoChangeDir keeps browsing from changing the process's current directory, on which relative
  // paths such as InitialDir depend.
  open.Options = ofFileMustExist | ofNoChangeDir | ofHideReadOnly;
  if (!open.Execute()) return;
  // A file that is no export leaves the store, and the lists, as they were.
  const auto passwordGiven = [this](const CZtIndex& existing) {
    return AskPassword(existing, "请输入指标公式的密码:", nullptr, nullptr);
  };
  // A negative result ends the command; zero counts as a completed import and refreshes the
  // controls too.
  if (ImportIndexFile(Handle(), open.FileName.c_str(), gIndexManager, passwordGiven) < 0) return;
  changed_ = true;
  FillTree();
  ShowHelpOfSelection();
}

bool TIndexManagerDlg::ChooseExportPath(std::string& path) {
  TSaveDialog save(this);
  save.Title = "指标导出";
  save.Filter = kExportFilter;
  save.InitialDir = ".\\";
  save.Options = ofPathMustExist | ofNoChangeDir | ofHideReadOnly | ofNoReadOnlyReturn;
  // Answering No to the overwrite question opens the dialog again; cancelling the dialog itself is
  // the way out with false.
  for (;;) {
    if (!save.Execute()) return false;
    path = save.FileName.c_str();
    // The extension is added before the file is looked for, so that the question concerns the file
    // that will be written: "a" is tested as "a.pio".
    if (!EndsWithNoCase(path, kExportExtension)) path += kExportExtension;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    char question[600];
    std::snprintf(question, sizeof question, "文件 %s 已存在，覆盖吗？  ", path.c_str());
    if (Box(question, "确认", MB_YESNO) == IDYES) return true;
  }
}

// False means that the user cancelled the password question. The callers then leave this indicator
// out and go on with the next.
bool TIndexManagerDlg::ExportIndex(std::vector<BYTE>& plain, const CZtIndex& index, std::string& knownPassword) {
  if ((index.flags & kIndexHasPassword) && _stricmp(knownPassword.c_str(), index.password) != 0) {
    char prompt[64];
    std::snprintf(prompt, sizeof prompt, "请输入指标 %s 的密码:", index.name);
    bool remember = false;
    if (!AskPassword(index, prompt, "所有加密指标均使用此密码", &remember)) return false;
    // With the box ticked, later indicators with the same password pass without a question. One
    // with a different password asks again, and ticking the box there replaces the remembered one.
    if (remember) knownPassword = index.password;
  }
  AppendExportIndex(plain, index);
  return true;
}

int TIndexManagerDlg::CollectExport(std::vector<BYTE>& plain) {
  AppendExportHeader(plain);
  std::string knownPassword;
  int written = 0;
  if (TXPListBox* list = ShownList()) {
    // The walk follows the store and not the sorted list, because the file puts indicators under
    // their group's name.
    for (CZtIndexGroup* group = gIndexManager.FirstGroup(); group; group = group->next) {
      bool groupWritten = false;
      for (CZtIndex* index = group->first; index; index = index->next) {
        const int at = list->Items()->IndexOfObject(reinterpret_cast<TObject*>(index));
        if (at < 0 || !list->Selected(at)) continue;
        // The group's name is written before its first selected indicator, so a group with none
        // selected does not appear. If every password question in the group is cancelled, the name
        // stands there alone.
        if (!groupWritten) AppendExportGroup(plain, group->name);
        groupWritten = true;
        if (ExportIndex(plain, *index, knownPassword)) ++written;
      }
    }
    return written;
  }
  // ExportClick has made sure that a node is selected when no list is shown, so node is not null
  // here.
  TTreeNode* node = TreeView1->Selected();
  if (node->Level() > 0) {
    auto* index = static_cast<CZtIndex*>(node->Data);
    // A single indicator is still preceded by the name of its group, taken from the parent node.
    AppendExportGroup(plain, static_cast<CZtIndexGroup*>(node->Parent()->Data)->name);
    return ExportIndex(plain, *index, knownPassword) ? 1 : 0;
  }
  auto* group = static_cast<CZtIndexGroup*>(node->Data);
  AppendExportGroup(plain, group->name);
  for (CZtIndex* index = group->first; index; index = index->next)
    if (ExportIndex(plain, *index, knownPassword)) ++written;
  return written;
}

void TIndexManagerDlg::ExportClick() {
  TXPListBox* list = ShownList();
  if (!list && !TreeView1->Selected()) {
    Box("请先选中要导出的分组或指标。  ", "提示", MB_OK);
    return;
  }
  // SelCount is what matters for a list, since several rows can be exported at once and the
  // current row need not be among them.
  if (list && list->SelCount() == 0) {
    Box("请先选中要导出的指标。  ", "提示", MB_OK);
    return;
  }
  std::string path;
  if (!ChooseExportPath(path)) return;
  std::vector<BYTE> plain;
  // The content is built in memory first, so passwords are asked for and indicators counted before
  // the chosen file is touched.
  const int written = CollectExport(plain);
  if (written == 0) {
    // Nothing replaces the chosen file, which stays as it was.
    Box("没有导出任何指标。  ", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (!WriteIndexExportFile(Handle(), path.c_str(), plain)) return;
  char text[64];
  std::snprintf(text, sizeof text, "共导出 %d 个指标。  ", written);
  Box(text, "提示", MB_OK | MB_ICONINFORMATION);
}
