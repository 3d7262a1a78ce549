// The texts of the indicator store, its files and its dialogs (GBK).
#pragma once

namespace store_msg {

extern const char* const kCaptionError;
extern const char* const kCaptionHint;
extern const char* const kCaptionConfirm;
extern const char* const kCaptionWarning;

extern const char* const kSystemStoreUnreadable;
extern const char* const kSystemStoreBad;
extern const char* const kUserStoreUnreadable;
extern const char* const kSomeNotImported;
extern const char* const kSaveOpenFailed;
extern const char* const kSaveWriteFailed;
// "%s": the path of the copy.
extern const char* const kStoreBackedUp;
extern const char* const kIndexUndefined;
// "%s": the path of the parameter file.
extern const char* const kParamFileUnreadable;
extern const char* const kParamFileWriteFailed;
// "%s": the path of the copy.
extern const char* const kParamFileBackedUp;
// "%s": the path of the parameter file.
extern const char* const kParamFileNotBackedUp;

extern const char* const kImportFailed;
extern const char* const kImportBadMagic;
extern const char* const kImportBadVersion;
// "%s": the indicator's name.
extern const char* const kImportOverwrite;
// "%d": the number of indicators.
extern const char* const kImportDone;
extern const char* const kCaptionImportDone;
extern const char* const kExportWriteFailed;
// "%s": the field (its label in the dialog).
extern const char* const kUnstorableField;

}  // namespace store_msg
