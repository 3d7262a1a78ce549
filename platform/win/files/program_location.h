// Where the running program is, in host paths, and the program's form of a
// host path. Internal to platform/.
#pragma once

#include <string>

namespace platform {

// The folder of the running executable (UTF-8 host path); empty if unknown.
std::string OwnFolder();
// The current folder (UTF-8 host path).
std::string CurrentFolder();
// A host path as the program writes paths: GBK with "\" separators.
std::string ProgramFormOf(const std::string& hostPath);

}  // namespace platform
