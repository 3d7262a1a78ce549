/*
 * Defines the texts that the store's dialogs and errors share. Including the header is what gives
 * these constants external linkage: a const pointer at namespace scope is otherwise private to its
 * file, and the other files would not link.
 */
#include "formula/store/store_messages.h"

namespace store_msg {

const char* const kCaptionError = "错误";
const char* const kCaptionHint = "提示";
const char* const kCaptionConfirm = "确认";
const char* const kCaptionWarning = "警告";

const char* const kSystemStoreUnreadable = "读取系统指标配置文件时出现错误，请重新安装本软件。  ";
const char* const kSystemStoreBad = "系统指标配置文件出错，请重新安装本软件。  ";
const char* const kUserStoreUnreadable = "读取自定义指标配置文件时出现错误。  ";
const char* const kSomeNotImported = "部分技术分析指标未能导入，这些指标可能是由较新版本的软件所生成。  ";
const char* const kSaveOpenFailed = "保存指标时出现错误：打开文件失败。  ";
const char* const kSaveWriteFailed = "保存指标时出现错误：无法写入文件。  ";
// A printf format with one string argument. Adding or dropping a conversion here means changing
// the code that fills it in as well.
const char* const kStoreBackedUp = "指标配置文件未能完整读取，保存前已将原文件备份为 %s 。  ";
// Serves as an indicator's error text when GetIndex is asked for a name the store does not have.
const char* const kIndexUndefined = "指标未定义";
const char* const kParamFileUnreadable = "保存指标参数时出现错误：无法读取文件 %s ，参数未保存。  ";
const char* const kParamFileWriteFailed = "保存指标参数时出现错误：无法写入文件，参数未保存。  ";
const char* const kParamFileBackedUp = "指标参数文件已损坏，保存前已将原文件备份为 %s 。  ";
const char* const kParamFileNotBackedUp = "保存指标参数时出现错误：无法备份已损坏的文件 %s ，参数未保存。  ";

const char* const kImportFailed = "导入时出现错误，可能是文件格式不正确。  ";
const char* const kImportBadMagic = "指标导出文件格式不正确。  ";
const char* const kImportBadVersion = "指标导出文件版本太新，无法识别。请下载使用最新版本的行情软件。  ";
const char* const kImportOverwrite = "指标 %s 已存在，是否覆盖？  ";
// Takes an int, unlike the other formats here, which take a string.
const char* const kImportDone = "共导入 %d 个指标。  ";
const char* const kCaptionImportDone = "导入完毕";
const char* const kExportWriteFailed = "导出指标时出现错误：写入文件失败。  ";
const char* const kUnstorableField = "%s中含有无法保存的字符，请修改后再试。  ";

}  // namespace store_msg
