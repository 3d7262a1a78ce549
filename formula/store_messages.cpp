/*
 * Defines the captions and texts shown to the user as constant narrow strings. One of them is a
 * printf-style format whose single %s takes the backup's file name, so it must be formatted before
 * display.
 */
#include "formula/store_messages.h"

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
const char* const kStoreBackedUp = "指标配置文件未能完整读取，保存前已将原文件备份为 %s 。  ";
const char* const kIndexUndefined = "指标未定义";

}  // namespace store_msg
