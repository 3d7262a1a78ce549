#include <gtest/gtest.h>

#include "platform/win/shell/type_filter.h"

namespace {

// The program filter of the order settings' browse button lists programs
// built here (no extension, the execute bit set) as well as "*.exe" files,
// but not shared libraries.
TEST(TypeFilter, AProgramFilterTakesExecutablesWhateverTheirName) {
  struct Case {
    const char* patterns;
    const char* name;
    bool executable;
    bool taken;
  };
  const Case cases[] = {
      {"*.exe", "trader", true, true},
      {"*.exe", "trader.sh", true, true},
      {"*.exe", "Trader.EXE", false, true},
      {"*.exe", "readme", false, false},
      {"*.exe", "readme.txt", false, false},
      {" *.com ; *.exe", "trader", true, true},
      {"*.txt", "trader", true, false},  // not a program filter: the bit does not count
      {"*.txt;*.log", "day.log", false, true},
      {"*.*", "trader", false, true},
      {"", "trader", true, false},
      // Shared libraries carry the execute bit but are no programs.
      {"*.exe", "libkxweb.so", true, false},
      {"*.exe", "libQt6Core.so.6", true, false},
      {"*.exe", "libQt6Core.so.6.4.2", true, false},
      {"*.exe", "trader.sot", true, true},
      {"*.exe", "trader.so.sh", true, true},
      {"*.*", "libkxweb.so", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.patterns) + " " + c.name);
    EXPECT_EQ(platform::TypeFilterTakes(c.patterns, c.name, c.executable), c.taken);
  }
}

}  // namespace
