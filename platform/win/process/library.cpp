// LoadLibraryA and friends over dlopen/dlsym.
#include "platform/win/process/library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/files/folders.h"
#include "platform/win/gdi/gdi_bitmap.h"
#include "platform/win/files/paths.h"
#include "platform/win/process/process.h"
#include "platform/win/files/program_location.h"

namespace {

constexpr char kLibrarySuffix[] = ".dll";
constexpr size_t kLibrarySuffixLength = sizeof kLibrarySuffix - 1;

// System libraries whose functions platform/ provides itself.
struct BuiltinFunction {
  const char* name;
  FARPROC address;
};
struct BuiltinLibrary {
  const char* name;
  std::vector<BuiltinFunction> functions;
  // A system library every process has loaded: GetModuleHandleA finds it unasked.
  bool alwaysLoaded = false;
};

template <class Function>
FARPROC Address(Function* function) {
  return reinterpret_cast<FARPROC>(function);
}

const std::vector<BuiltinLibrary>& Builtins() {
  static const std::vector<BuiltinLibrary>* builtins = new std::vector<BuiltinLibrary>{
      {"psapi", {{"GetModuleFileNameExA", Address(&GetModuleFileNameExA)}}},
      {"kernel32",
       {{"GetDiskFreeSpaceA", Address(&GetDiskFreeSpaceA)}, {"GetDiskFreeSpaceExA", Address(&GetDiskFreeSpaceExA)}},
       true},
      {"msimg32", {{"TransparentBlt", Address(&TransparentBlt)}, {"AlphaBlend", Address(&AlphaBlend)}}},
  };
  return *builtins;
}

struct Module {
  std::string path;  // host path of the shared object; empty for the others
  void* handle = nullptr;  // from dlopen; null for a built-in library
  const BuiltinLibrary* builtin = nullptr;
  int references = 0;  // 0 for the program itself, which is never unloaded
};

struct ModuleTable {
  std::mutex lock;
  std::vector<std::unique_ptr<Module>> modules;
  Module* program = nullptr;
};

ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable;
  return *table;
}

// Called with the table lock held.
Module* Validate(HMODULE handle) {
  for (auto& module : Table().modules) {
    if (reinterpret_cast<HMODULE>(module.get()) == handle) return module.get();
  }
  return nullptr;
}

HMODULE HandleOf(Module* module) { return reinterpret_cast<HMODULE>(module); }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string WithoutLibrarySuffix(const std::string& name) {
  if (name.size() > kLibrarySuffixLength &&
      EqualIgnoringCase(name.substr(name.size() - kLibrarySuffixLength), kLibrarySuffix)) {
    return name.substr(0, name.size() - kLibrarySuffixLength);
  }
  return name;
}

bool IsFile(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

struct LibraryName {
  std::string folder;  // as written, without the final separator; empty for a bare name
  std::string base;    // without folder and ".dll"
};

LibraryName Split(const std::string& name) {
  size_t slash = name.find_last_of("\\/");
  if (slash == std::string::npos) return {{}, WithoutLibrarySuffix(name)};
  return {name.substr(0, slash == 0 ? 1 : slash), WithoutLibrarySuffix(name.substr(slash + 1))};
}

const BuiltinLibrary* FindBuiltin(const LibraryName& name) {
  if (!name.folder.empty()) return nullptr;
  for (const BuiltinLibrary& builtin : Builtins()) {
    if (EqualIgnoringCase(name.base, builtin.name)) return &builtin;
  }
  return nullptr;
}

// The host path of the shared object for `name`, or empty.
std::string FindSharedObject(const LibraryName& name) {
  std::vector<std::string> folders;
  if (!name.folder.empty()) {
    folders.push_back(name.folder);
  } else {
    for (const std::string& host : {platform::OwnFolder(), platform::CurrentFolder()}) {
      if (!host.empty()) folders.push_back(platform::ProgramFormOf(host));
    }
  }
  for (const std::string& folder : folders) {
    for (const std::string& file : {name.base + ".so", "lib" + name.base + ".so"}) {
      std::string host = platform::HostPath((folder + '\\' + file).c_str());
      // dlopen looks for a name without "/" on the library path.
      if (IsFile(host)) return host[0] == '/' ? host : platform::CurrentFolder() + '/' + host;
    }
  }
  return {};
}

// Whether the shared object at `hostPath` is the library `base` names
// ("base.so" or "libbase.so", any letter case), wherever it was loaded from:
// a bare name finds a loaded library by its name alone.
bool IsSharedObjectOf(const std::string& hostPath, const std::string& base) {
  if (hostPath.empty()) return false;
  const std::string file = hostPath.substr(hostPath.rfind('/') + 1);
  return EqualIgnoringCase(file, base + ".so") || EqualIgnoringCase(file, "lib" + base + ".so");
}

Module* Add(std::unique_ptr<Module> module) {
  Table().modules.push_back(std::move(module));
  return Table().modules.back().get();
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  LibraryName name = Split(fileName);
  ModuleTable& table = Table();
  if (const BuiltinLibrary* builtin = FindBuiltin(name)) {
    std::lock_guard<std::mutex> guard(table.lock);
    for (auto& module : table.modules) {
      if (module->builtin == builtin) {
        ++module->references;
        return HandleOf(module.get());
      }
    }
    auto module = std::make_unique<Module>();
    module->builtin = builtin;
    module->references = 1;
    return HandleOf(Add(std::move(module)));
  }
  std::string path = FindSharedObject(name);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Outside the lock: the library's initialisers may load libraries themselves.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(table.lock);
  // One dlopen for every LoadLibraryA, one dlclose for every FreeLibrary.
  for (auto& module : table.modules) {
    if (module->handle == handle && module->references > 0) {
      ++module->references;
      return HandleOf(module.get());
    }
  }
  auto module = std::make_unique<Module>();
  module->path = path;
  module->handle = handle;
  module->references = 1;
  return HandleOf(Add(std::move(module)));
}

BOOL FreeLibrary(HMODULE handle) {
  void* unloaded = nullptr;
  {
    ModuleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    Module* module = Validate(handle);
    if (!module) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (module == table.program || (module->builtin && module->builtin->alwaysLoaded)) return TRUE;
    unloaded = module->handle;
    if (--module->references == 0) {
      table.modules.erase(std::find_if(table.modules.begin(), table.modules.end(),
                                       [module](const auto& m) { return m.get() == module; }));
    }
  }
  // Outside the lock, as the library's finalisers may call back.
  if (unloaded) dlclose(unloaded);
  return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  ModuleTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  if (!moduleName) {
    if (!table.program) {
      auto program = std::make_unique<Module>();
      program->handle = dlopen(nullptr, RTLD_NOW);
      table.program = Add(std::move(program));
    }
    return HandleOf(table.program);
  }
  LibraryName name = Split(moduleName);
  const BuiltinLibrary* builtin = FindBuiltin(name);
  std::string path = builtin ? std::string() : FindSharedObject(name);
  for (auto& module : table.modules) {
    if (module.get() == table.program) continue;
    if ((builtin && module->builtin == builtin) || (!path.empty() && module->path == path) ||
        (!builtin && name.folder.empty() && IsSharedObjectOf(module->path, name.base))) {
      return HandleOf(module.get());
    }
  }
  if (builtin && builtin->alwaysLoaded) {
    auto module = std::make_unique<Module>();
    module->builtin = builtin;
    return HandleOf(Add(std::move(module)));
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR procName) {
  ModuleTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  Module* module = Validate(handle);
  if (!module) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Names whose address fits in 16 bits are ordinals, which nothing here exports.
  if (reinterpret_cast<uintptr_t>(procName) <= 0xFFFF) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  FARPROC found = nullptr;
  if (module->builtin) {
    for (const BuiltinFunction& function : module->builtin->functions) {
      if (std::string(function.name) == procName) found = function.address;
    }
  } else {
    found = reinterpret_cast<FARPROC>(dlsym(module->handle, procName));
  }
  if (!found) SetLastError(ERROR_PROC_NOT_FOUND);
  return found;
}
