// ShellExecuteA: addresses, documents and folders go to the desktop's opener,
// programs are started.
#include <sys/stat.h>

#include <QProcess>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/win/process/handles.h"
#include "platform/win/files/paths.h"
#include "platform/win/process/process.h"
#include "platform/win/process/process_launch.h"
#include "platform/win/files/program_location.h"
#include "platform/win/shell/shell.h"
#include "platform/win/text/text.h"

namespace platform {
namespace {

constexpr char kOpenerProgram[] = "xdg-open";
// Asked which application opens folders; when it names none, the opener has
// nothing to hand a folder to and would end without a word.
constexpr char kMimeQueryProgram[] = "xdg-mime";
constexpr char kFolderType[] = "inode/directory";
// The query is a short script; one that takes longer is not waited for.
constexpr int kMimeQueryBoundMs = 2000;
constexpr INT_PTR kStarted = 42;
// The web browser as the program names it; it stands for the opener.
constexpr const char* kBrowserNames[] = {"iexplore.exe", "iexplore"};
constexpr char kWebPrefix[] = "www.";
constexpr char kWebScheme[] = "http://";
constexpr char kMailScheme[] = "mailto:";
// The only fields of a mail address that reach the mail client. The desktop's
// mail clients honour many more (attach=, cc=, bcc=, in-reply-to=, ...), and
// an address from the server must not attach a local file to a mail.
constexpr const char* kMailFieldsKept[] = {"subject", "body"};

ShellOpenResponder& Responder() {
  static auto* responder = new ShellOpenResponder;
  return *responder;
}

HINSTANCE Result(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

// "scheme:..." with a scheme of two or more letters (one letter is a drive).
bool IsAddress(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
  size_t length = std::strlen(prefix);
  return text.size() >= length && EqualIgnoringCase(text.substr(0, length).c_str(), prefix);
}

bool IsBrowser(const std::string& file) {
  std::string name = file.substr(file.find_last_of("\\/") + 1);
  for (const char* browser : kBrowserNames) {
    if (EqualIgnoringCase(name.c_str(), browser)) return true;
  }
  return false;
}

std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  size_t begin = s.find_first_not_of(" \t\"");
  size_t end = s.find_last_not_of(" \t\"");
  return begin == std::string::npos ? std::string() : s.substr(begin, end - begin + 1);
}

HINSTANCE Open(const std::string& target) {
  if (Responder()) return Result(Responder()(target) ? kStarted : SE_ERR_NOASSOC);
  std::string opener = FindProgram(kOpenerProgram, true);
  std::shared_ptr<ChildProcess> child;
  if (opener.empty() || StartProcess(opener, {kOpenerProgram, target}, {}, nullptr, &child) != 0) {
    return Result(SE_ERR_NOASSOC);
  }
  return Result(kStarted);
}

// False only when the desktop is known to have no application for folders:
// the query ran to its end and named none. A query that cannot run, fails to
// end in time or crashes leaves the decision to the opener.
bool DesktopOpensFolders() {
  const std::string query = FindProgram(kMimeQueryProgram, true);
  if (query.empty()) return true;
  QProcess process;
  process.setProgram(QString::fromLocal8Bit(query.c_str()));
  process.setArguments({QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(kFolderType)});
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForFinished(kMimeQueryBoundMs)) {
    process.kill();
    process.waitForFinished(kMimeQueryBoundMs);
    return true;
  }
  if (process.exitStatus() != QProcess::NormalExit) return true;
  return !process.readAllStandardOutput().trimmed().isEmpty();
}

HINSTANCE OpenFolder(const std::string& folder) {
  if (!Responder() && !DesktopOpensFolders()) return Result(SE_ERR_NOASSOC);
  return Open(folder);
}

// "mailto:<address>" with only the subject and body fields of its query, in
// their order; names are compared as written (an encoded name is not kept).
std::string PlainMailAddress(const std::string& address) {
  const size_t fragment = address.find('#');
  size_t query = address.find('?');
  if (query > fragment) query = std::string::npos;
  std::string kept = address.substr(0, std::min(query, fragment));
  if (query == std::string::npos) return kept;
  const std::string fields =
      address.substr(query + 1, fragment == std::string::npos ? std::string::npos : fragment - query - 1);
  char separator = '?';
  for (size_t at = 0; at <= fields.size();) {
    size_t next = fields.find('&', at);
    if (next == std::string::npos) next = fields.size();
    const std::string field = fields.substr(at, next - at);
    const std::string name = field.substr(0, field.find('='));
    for (const char* allowed : kMailFieldsKept) {
      if (EqualIgnoringCase(name.c_str(), allowed)) {
        kept += separator + field;
        separator = '&';
        break;
      }
    }
    at = next + 1;
  }
  return kept;
}

HINSTANCE OpenAddress(const std::string& address) {
  std::string host = GbkToUtf8(address);
  if (StartsWithIgnoringCase(host, kMailScheme)) return Open(PlainMailAddress(host));
  return Open(StartsWithIgnoringCase(host, kWebPrefix) ? kWebScheme + host : host);
}

HINSTANCE StartProgram(const std::string& file, const char* parameters, const char* directory) {
  std::string line = '"' + file + '"';
  if (parameters && *parameters) line += ' ' + std::string(parameters);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &started)) {
    switch (GetLastError()) {
      case ERROR_DIRECTORY:
      case ERROR_PATH_NOT_FOUND: return Result(SE_ERR_PNF);
      case ERROR_ACCESS_DENIED: return Result(SE_ERR_ACCESSDENIED);
      default: return Result(SE_ERR_FNF);
    }
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return Result(kStarted);
}

}  // namespace

void SetShellOpenResponder(ShellOpenResponder responder) { Responder() = std::move(responder); }

std::string MissingShellOpener() {
  if (Responder() || !FindProgram(kOpenerProgram, true).empty()) return {};
  return kOpenerProgram;
}

}  // namespace platform

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT) {
  using namespace platform;
  bool open = !operation || !*operation || EqualIgnoringCase(operation, "open") ||
              EqualIgnoringCase(operation, "explore");
  if (!open) return Result(SE_ERR_NOASSOC);
  std::string name = file ? file : "";
  if (name.empty()) return Result(SE_ERR_FNF);
  if (IsBrowser(name)) {
    std::string address = Trimmed(parameters);
    return address.empty() ? Result(SE_ERR_FNF) : OpenAddress(address);
  }
  if (IsAddress(name) || StartsWithIgnoringCase(name, kWebPrefix)) return OpenAddress(name);

  std::string host = HostPath(name.c_str());
  struct stat info;
  bool exists = !host.empty() && stat(host.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return OpenFolder(host[0] == '/' ? host : CurrentFolder() + '/' + host);
  if (!FindProgram(name, true).empty()) return StartProgram(name, parameters, directory);
  if (exists && S_ISREG(info.st_mode)) return Open(host[0] == '/' ? host : CurrentFolder() + '/' + host);
  return Result(SE_ERR_FNF);
}
