#pragma once
// Where the build put the programs and files that tests and benchmarks use.
// The paths live in one file the build generates (the top CMakeLists.txt),
// not in the tests' compile flags: a flag naming a path of this checkout
// would make every test compile differ between checkouts, and a second
// clone would take none of them from the compiler cache.
namespace kxbuild {

// The other program on the desktop (platform/win/desktop/tests/fixtures).
extern const char* const kDesktopPeer;
// The built system indicator store (cfg/ZtIndexS.dat of the build).
extern const char* const kSystemStore;
// The installation's own default files (install/ of the source tree).
extern const char* const kInstallDir;
// The trading client's stand-ins (tools/standins).
extern const char* const kStandins;

}  // namespace kxbuild
