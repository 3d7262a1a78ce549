// GetOpenFileNameA/GetSaveFileNameA over QFileDialog.
#include "platform/win/shell/file_dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <algorithm>
#include <cstring>

#include "platform/win/files/paths.h"
#include "platform/win/shell/qt_translations.h"
#include "platform/win/shell/type_filter.h"
#include "platform/win/files/program_location.h"
#include "platform/win/text/broken_text.h"
#include "platform/win/text/text.h"
#include "platform/win/text/whole_gbk.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform {
namespace {

// The patterns of a filter that matches every file.
constexpr char kAnyFile[] = "*.*";

FileDialogResponder& Responder() {
  static auto* responder = new FileDialogResponder;
  return *responder;
}

thread_local DWORD tDialogError = 0;

QString Unicode(const std::string& gbk) { return QString::fromStdU16String(GbkToUtf16(gbk)); }

// "Text\0*.txt\0All\0*.*\0\0"; a name without patterns ends the list.
void ReadFilters(const char* filter, FileDialogRequest* request) {
  if (!filter) return;
  for (const char* p = filter; *p;) {
    std::string name = p;
    p += name.size() + 1;
    if (!*p) break;
    std::string patterns = p;
    p += patterns.size() + 1;
    request->filterNames.push_back(std::move(name));
    request->filterPatterns.push_back(std::move(patterns));
  }
}

// "Text (*.txt *.log)" for Qt; "*.*" becomes "*". A program filter lets
// every name through to the ProgramFilter below, which looks at the execute bit.
QString QtFilter(const std::string& name, const std::string& patterns) {
  QStringList list;
  for (const QString& pattern : Unicode(patterns).split(u';', Qt::SkipEmptyParts)) {
    QString trimmed = pattern.trimmed();
    list << (trimmed == QLatin1String(kAnyFile) ? QStringLiteral("*") : trimmed);
  }
  if (NamesPrograms(patterns)) list << QStringLiteral("*");
  return Unicode(name) + QStringLiteral(" (") + list.join(u' ') + u')';
}

// Narrows the listing of a program filter to the files TypeFilterTakes.
class ProgramFilter : public QSortFilterProxyModel {
 public:
  // The selected filter's patterns; empty when they are not a program filter.
  void Select(const std::string& patterns) {
    patterns_ = NamesPrograms(patterns) ? patterns : std::string();
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (patterns_.empty() || !files) return true;
    QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    if (info.isDir()) return true;
    std::u16string name = info.fileName().toStdU16String();
    return TypeFilterTakes(patterns_, Utf16ToGbk(name), info.isExecutable());
  }

 private:
  std::string patterns_;
};

FileDialogAnswer RunQtDialog(const FileDialogRequest& request, HWND owner, DWORD flags) {
  Window* ownerWindow = owner ? FindWindowRecord(owner) : nullptr;
  QWidget* parent = ownerWindow && ownerWindow->widget ? ownerWindow->widget->window() : nullptr;
  UseQtChineseTranslations();
  QFileDialog dialog(parent, Unicode(request.title), QString::fromStdString(request.folder));
  // The type list shows each type's name as the program gives it, as the
  // system's own dialog does; the patterns only filter.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save || !(flags & OFN_FILEMUSTEXIST) ? QFileDialog::AnyFile
                                                                  : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(flags & OFN_OVERWRITEPROMPT));
  QStringList filters;
  for (size_t i = 0; i < request.filterNames.size(); ++i) {
    filters << QtFilter(request.filterNames[i], request.filterPatterns[i]);
  }
  bool programs = std::any_of(request.filterPatterns.begin(), request.filterPatterns.end(),
                              [](const std::string& p) { return NamesPrograms(p); });
  ProgramFilter* programFilter = nullptr;
  if (programs) {
    // Qt's own dialog: a native one takes no proxy.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    programFilter = new ProgramFilter;
    programFilter->setParent(&dialog);
    dialog.setProxyModel(programFilter);
    QObject::connect(&dialog, &QFileDialog::filterSelected, [&](const QString& selected) {
      qsizetype i = filters.indexOf(selected);
      programFilter->Select(i >= 0 ? request.filterPatterns[static_cast<size_t>(i)] : std::string());
    });
  }
  // With the details hidden the dialog may name a type by its name alone
  // where it reports the selected filter.
  auto indexOfFilter = [&](const QString& selected) {
    qsizetype index = filters.indexOf(selected);
    for (size_t i = 0; index < 0 && i < request.filterNames.size(); ++i)
      if (Unicode(request.filterNames[i]) == selected) index = static_cast<qsizetype>(i);
    return static_cast<int>(index);
  };
  // The type chosen, as the dialog last announced it.
  int chosenFilter = request.filterIndex;
  QObject::connect(&dialog, &QFileDialog::filterSelected, [&](const QString& selected) {
    if (const int i = indexOfFilter(selected); i >= 0) chosenFilter = i;
  });
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(request.filterIndex));
    if (programFilter && request.filterIndex >= 0 && static_cast<size_t>(request.filterIndex) < request.filterPatterns.size())
      programFilter->Select(request.filterPatterns[static_cast<size_t>(request.filterIndex)]);
  }
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(Unicode(request.defaultExtension));
  if (!request.fileName.empty()) dialog.selectFile(Unicode(request.fileName));
  FileDialogAnswer answer;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.path = dialog.selectedFiles().first().toStdString();
  const int selected = indexOfFilter(dialog.selectedNameFilter());
  answer.filterIndex = selected >= 0 ? selected : chosenFilter;
  return answer;
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save) {
  tDialogError = 0;
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  FileDialogRequest request;
  request.save = save;
  request.title = ofn->lpstrTitle ? ofn->lpstrTitle : save ? "另存为" : "打开";
  ReadFilters(ofn->lpstrFilter, &request);
  int count = static_cast<int>(request.filterNames.size());
  request.filterIndex = ofn->nFilterIndex >= 1 && static_cast<int>(ofn->nFilterIndex) <= count
                            ? static_cast<int>(ofn->nFilterIndex) - 1
                            : 0;
  std::string initial(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  size_t slash = LastGbkPathSeparator(initial);
  request.fileName = slash == std::string::npos ? initial : initial.substr(slash + 1);
  std::string folder = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? std::string(ofn->lpstrInitialDir)
                       : slash != std::string::npos                   ? initial.substr(0, slash + 1)
                                                                      : std::string();
  std::string hostFolder = folder.empty() ? CurrentFolder() : HostPath(folder.c_str());
  request.folder = hostFolder[0] == '/' ? hostFolder : CurrentFolder() + '/' + hostFolder;
  if (ofn->lpstrDefExt) request.defaultExtension = ofn->lpstrDefExt;

  // A responder stands in for the dialog: what the dialog would have shown
  // is judged as the dialog would have shown it.
  if (Responder()) {
    for (const std::string* text : {&request.title, &request.fileName}) CheckWholeGbk(*text);
    for (const std::string& name : request.filterNames) CheckWholeGbk(name);
  }
  FileDialogAnswer answer = Responder() ? Responder()(request) : RunQtDialog(request, ofn->hwndOwner, ofn->Flags);
  if (answer.path.empty()) return FALSE;
  std::string host = answer.path[0] == '/' ? answer.path : request.folder + '/' + answer.path;
  std::string chosen = ProgramFormOf(host);
  // The name is taken from the host form, where no byte of a character is a
  // separator: in GBK the second byte of one may be that of "\\".
  std::string name = Utf8ToGbk(host.substr(host.rfind('/') + 1));
  size_t nameStart = chosen.size() - name.size();
  if (!request.defaultExtension.empty() && name.find('.') == std::string::npos) {
    chosen += '.' + request.defaultExtension;
    name += '.' + request.defaultExtension;
  }
  if (chosen.size() + 1 > ofn->nMaxFile) {
    // The size needed goes into the first two bytes, as the Win32 dialogs do.
    if (ofn->nMaxFile >= sizeof(WORD)) {
      WORD needed = static_cast<WORD>(chosen.size() + 1);
      std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
    }
    tDialogError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::memcpy(ofn->lpstrFile, chosen.c_str(), chosen.size() + 1);
  ofn->nFileOffset = static_cast<WORD>(nameStart);
  size_t dot = name.rfind('.');
  ofn->nFileExtension = dot == std::string::npos ? 0 : static_cast<WORD>(nameStart + dot + 1);
  if (answer.filterIndex >= 0 && answer.filterIndex < count) ofn->nFilterIndex = static_cast<DWORD>(answer.filterIndex + 1);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    size_t length = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, name.data(), length);
    ofn->lpstrFileTitle[length] = '\0';
  }
  return TRUE;
}

}  // namespace

void SetFileDialogResponder(FileDialogResponder responder) { Responder() = std::move(responder); }

}  // namespace platform

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return platform::RunFileDialog(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return platform::RunFileDialog(ofn, true); }
DWORD CommDlgExtendedError() { return platform::tDialogError; }
