/*
 * Checks the time zone table from file to shifted time. The loading tests write a systime.dat and
 * a TimeZone setting, call LoadTimeZones, and then read back both the derived entries and the
 * setting, since choosing a zone also saves it. The shift tests skip the files and put an offset
 * straight into the global gTimeZones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "marketdata/cache/tests/installation_tree.h"

namespace {

using kxtest::WriteBytes;

class TimeZonesTest : public kxtest::InstallationTree {
 protected:
  // A systime.dat declaring `count` zones; zone z has hour z + 7 and the name
  // "Zone<z>", market m has hour m % 12, base entry (m, c) has hour c - 7.
  static void WriteSysTime(DWORD count) {
    TIMEZONES image{};
    image.count = count;
    // Differs from the zones the tests expect, so a loader that kept the file's value would be
    // noticed.
    image.currentZone = 5;
    for (int m = 0; m < kMaxMarkets; ++m) {
      image.marketHours[m] = static_cast<signed char>(m % 12);
      for (int c = 0; c < kMaxClasses; ++c) {
        image.base[m][c].hourOffset = static_cast<signed char>(c - 7);
        memset(image.base[m][c].name, 'b', sizeof image.base[m][c].name);  // no NUL in the file
      }
    }
    for (int z = 0; z < kMaxTimeZones; ++z) {
      image.zones[z].hourOffset = static_cast<signed char>(z + 7);
      snprintf(image.zones[z].name, kZoneNameSize, "Zone%d", z);
    }
    // The file lacks the derived entries, so the image is written in two pieces: all that precedes
    // `current`, then the zones.
    std::string bytes(reinterpret_cast<const char*>(&image), offsetof(TIMEZONES, current));
    bytes.append(reinterpret_cast<const char*>(image.zones), sizeof image.zones);
    // A failed ASSERT returns from this helper only; the calling test would run on without the
    // file.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kSysTimeFileSize));
    WriteBytes("..\\cfg\\systime.dat", bytes.data(), bytes.size());
  }

  static void SetZoneSetting(const char* value) {
    EXPECT_TRUE(WritePrivateProfileStringA("Parameter", "TimeZone", value, "..\\cfg\\user\\SETTING.INI"));
  }
  static int ZoneSetting() {
    // The default of -1 tells a setting that was never written from a saved zone 0.
    return static_cast<int>(GetPrivateProfileIntA("Parameter", "TimeZone", -1, "..\\cfg\\user\\SETTING.INI"));
  }
};

TEST_F(TimeZonesTest, HourShiftStepsTheDate) {
  struct Case {
    int offset;
    PACKTIME from;
    PACKTIME to;
  };
  // 20:30 plus 8 hours is hour 28, so 4:30 on the next day, here in the next year. Going back from
  // 1 March 2008 lands on the 29th of February, a leap day.
  const Case cases[] = {
      {8, MakePackTime(2008, 12, 31, 20, 30), MakePackTime(2009, 1, 1, 4, 30)},
      {-5, MakePackTime(2008, 3, 1, 2, 10), MakePackTime(2008, 2, 29, 21, 10)},
      {0, MakePackTime(2008, 3, 1, 2, 10), MakePackTime(2008, 3, 1, 2, 10)},
      {-13, MakePackTime(2026, 12, 11, 2, 0), MakePackTime(2026, 12, 10, 13, 0)},
  };
  for (const Case& c : cases) {
    gTimeZones.current[4][2].hourOffset = static_cast<signed char>(c.offset);
    PACKTIME t = c.from;
    ShiftToZoneTime(gTimeZones, 4, 2, t);
    EXPECT_EQ(t, c.to) << c.offset;
    EXPECT_EQ(PackSystemTimeForZone(gTimeZones, 4, 2, PackYear(c.from), PackMonth(c.from), PackDay(c.from),
                                    PackHour(c.from), PackMinute(c.from)),
              c.to);
  }
}

TEST_F(TimeZonesTest, HourShiftReportsTheDayStep) {
  struct Case {
    int offset, hour, step, shifted;
  };
  // With 48 added, 3 + 22 gives 73, which is step 3 and hour 1; -5 + 2 gives 45, step 1 and hour
  // 21.
  const Case cases[] = {{0, 23, 2, 23}, {3, 22, 3, 1}, {-5, 2, 1, 21}};
  for (const Case& c : cases) {
    gTimeZones.current[0][0].hourOffset = static_cast<signed char>(c.offset);
    int hour = c.hour;
    EXPECT_EQ(ShiftHourForZone(gTimeZones, 0, 0, hour), c.step);
    EXPECT_EQ(hour, c.shifted);
  }
}

TEST_F(TimeZonesTest, ChosenZoneGivesEveryClassItsOffset) {
  // The declared 40 must be capped at 32, which also makes kMaxTimeZones the first number rejected
  // below.
  WriteSysTime(40);
  SetZoneSetting("2");
  LoadTimeZones(gTimeZones);
  EXPECT_EQ(gTimeZones.count, static_cast<DWORD>(kMaxTimeZones));
  EXPECT_EQ(gTimeZones.currentZone, 2u);
  for (int c = 0; c < kMaxClasses; ++c) {
    EXPECT_EQ(gTimeZones.current[4][c].hourOffset, 9 - 4);
    EXPECT_STREQ(gTimeZones.current[4][c].name, "Zone2");
  }

  SelectTimeZone(gTimeZones, 0);
  EXPECT_EQ(gTimeZones.current[4][3].hourOffset, 3 - 7);
  EXPECT_EQ(std::string(gTimeZones.current[4][3].name), std::string(kZoneNameSize - 1, 'b'));
  EXPECT_EQ(ZoneSetting(), 0);

  SelectTimeZone(gTimeZones, kMaxTimeZones);  // not a zone: nothing changes
  EXPECT_EQ(gTimeZones.currentZone, 0u);
  EXPECT_EQ(ZoneSetting(), 0);
}

// With three zones the valid numbers are 0 to 2. The fallback is also saved, so the setting
// changes from 3 to 0.
TEST_F(TimeZonesTest, SavedZoneBeyondTheTableIsZoneZero) {
  WriteSysTime(3);
  SetZoneSetting("3");
  LoadTimeZones(gTimeZones);
  EXPECT_EQ(gTimeZones.currentZone, 0u);
  EXPECT_EQ(gTimeZones.current[0][1].hourOffset, 1 - 7);
  EXPECT_EQ(ZoneSetting(), 0);
}

// Needs a zeroed table on entry, because a failed load changes nothing. With a count of 0 even
// zone 0 is refused, so no setting is written.
TEST_F(TimeZonesTest, MissingFileLeavesNoZones) {
  LoadTimeZones(gTimeZones);
  EXPECT_EQ(gTimeZones.count, 0u);
  SelectTimeZone(gTimeZones, 0);
  EXPECT_EQ(ZoneSetting(), -1);
  PACKTIME t = MakePackTime(2026, 1, 1, 23, 59);
  ShiftToZoneTime(gTimeZones, 47, 14, t);
  EXPECT_EQ(t, MakePackTime(2026, 1, 1, 23, 59));
}

}  // namespace
