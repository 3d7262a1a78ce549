/*
 * Carries indicators between enciphered export files and the store, reporting the outcome in
 * message boxes. An import is read, deciphered and parsed completely before ImportItems makes its
 * first change to the store. From there items are applied one at a time, and a cancel does not
 * take back earlier ones. An export arrives as finished plain bytes and is only enciphered and
 * written here.
 */
#include "formula/store/index_import.h"

#include <cstdio>
#include <memory>

#include "formula/store/des_enc.h"
#include "formula/store/export_file.h"
#include "formula/store/indicator_edit.h"
#include "formula/store/store_messages.h"
#include "marketdata/cache/replace_file.h"

namespace {

constexpr UINT kErrorBox = MB_OK | MB_ICONERROR | MB_TOPMOST;

void Error(HWND owner, const char* text) { MessageBoxA(owner, text, store_msg::kCaptionError, kErrorBox); }

// Imports the items up to a cancel; the number imported.
int ImportItems(HWND owner, const std::vector<ExportItem>& items, CZtIndexManager& manager,
                const std::function<bool(const CZtIndex&)>& passwordGiven) {
  int count = 0;
  // An indicator needs a group in front of it; this check guarantees that `group` is set by the
  // time AddIndex is called on it.
  if (items.empty() || !items.front().isGroup) return count;
  CZtIndexGroup* group = nullptr;
  for (const ExportItem& item : items) {
    if (item.isGroup) {
      group = manager.FindGroup(item.groupName);
      if (!group) {
        // The group joins the store before its indicators are considered, so it stays there even
        // if they are all skipped or the import is cancelled.
        group = new CZtIndexGroup(item.groupName);
        manager.AddGroup(group);
      }
      continue;
    }
    // Built outside the store, so that its name can be looked up first; a skip or cancel simply
    // lets the unique_ptr free it.
    auto scratch = std::make_unique<CZtIndex>();
    BuildIndexFromRecord(item.record, *scratch);
    if (CZtIndex* existing = manager.FindIndex(scratch->name)) {
      char question[128];
      std::snprintf(question, sizeof question, store_msg::kImportOverwrite, scratch->name);
      const int answer =
          MessageBoxA(owner, question, store_msg::kCaptionConfirm, MB_YESNOCANCEL | MB_ICONQUESTION | MB_TOPMOST);
      if (answer == IDCANCEL) break;
      if (answer != IDYES) continue;
      // Its protection is the owner's to lift: without the password it stays as it is.
      if ((existing->flags & kIndexHasPassword) && !(passwordGiven && passwordGiven(*existing))) continue;
      // The existing object stays in its chain and `scratch` keeps ownership of the imported one,
      // so no count changes in the group.
      ReplaceStoredIndicator(*existing, *scratch, false);
      ++count;
      continue;
    }
    // From here the group's chain owns the indicator.
    CZtIndex* added = scratch.release();
    group->AddIndex(added);
    NoteIndicatorAdded(added->name);
    ++count;
  }
  return count;
}

}  // namespace

int ImportIndexFile(HWND owner, const char* path, CZtIndexManager& manager,
                    const std::function<bool(const CZtIndex&)>& passwordGiven) {
  std::vector<BYTE> enciphered;
  std::vector<BYTE> plain;
  if (!ReadWholeFile(path, CDesEnc::kMaxFileSize, enciphered) ||
      !CDesEnc(kExportKey).DecryptBytes(enciphered.data(), enciphered.size(), plain)) {
    Error(owner, store_msg::kImportFailed);
    return -1;
  }
  const ExportContent content = ParseExport(plain.data(), plain.size());
  // This is also the answer for data shorter than the magic, since ParseExport starts from that
  // status.
  if (content.status == ExportStatus::kBadMagic) {
    Error(owner, store_msg::kImportBadMagic);
    return -1;
  }
  if (content.status == ExportStatus::kBadVersion) {
    Error(owner, store_msg::kImportBadVersion);
    return -1;
  }
  // A truncated file still gets this far, so its readable items are imported before the error is
  // shown.
  const int count = ImportItems(owner, content.items, manager, passwordGiven);
  if (content.status == ExportStatus::kTruncated) Error(owner, store_msg::kImportFailed);
  char done[64];
  std::snprintf(done, sizeof done, store_msg::kImportDone, count);
  MessageBoxA(owner, done, store_msg::kCaptionImportDone, MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
  return count;
}

bool WriteIndexExportFile(HWND owner, const char* path, const std::vector<BYTE>& plain) {
  const std::vector<BYTE> enciphered = CDesEnc(kExportKey).EncryptBytes(plain.data(), plain.size());
  if (ReplaceFileContents(path, enciphered.data(), enciphered.size())) return true;
  Error(owner, store_msg::kExportWriteFailed);
  return false;
}
