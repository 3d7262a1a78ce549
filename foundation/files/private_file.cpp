/*
 * Creates a file or folder with an owner-only descriptor, or replaces the access list of one
 * already there. The secret writer does this first and then hands the value to
 * WriteProfileValueAsIs.
 */
#include "foundation/files/private_file.h"

#include "foundation/files/profile_value.h"

namespace {

SECURITY_ATTRIBUTES OwnerOnly() { return {sizeof(SECURITY_ATTRIBUTES), OwnerOnlySecurityDescriptor(), FALSE}; }

bool Narrow(LPCSTR path) { return SetFileSecurityA(path, DACL_SECURITY_INFORMATION, OwnerOnlySecurityDescriptor()); }

}  // namespace

bool MakeFolderPrivate(LPCSTR folder) {
  SECURITY_ATTRIBUTES security = OwnerOnly();
  return CreateDirectoryA(folder, &security) || Narrow(folder);
}

bool MakeFilePrivate(LPCSTR file) {
  SECURITY_ATTRIBUTES security = OwnerOnly();
  // CREATE_NEW fails on an existing file, so its contents stay and the access alone is narrowed
  // below.
  const HANDLE made = CreateFileA(file, GENERIC_WRITE, 0, &security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (made != INVALID_HANDLE_VALUE) {
    CloseHandle(made);
    return true;
  }
  return Narrow(file);
}

BOOL WriteSecretProfileValue(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  // Not private (a file system without modes): the value is written all the same, as it always was.
  (void)MakeFilePrivate(file);
  return WriteProfileValueAsIs(section, key, value, file);
}
