/*
 * Checks that closing or waiting on a made-up handle value fails instead of appearing to work.
 */
#include <gtest/gtest.h>

#include "platform/win/winapi.h"

TEST(Handles, UnknownHandleFails) {
  HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FFFFFF8));
  EXPECT_FALSE(CloseHandle(bogus));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(bogus, 0), WAIT_FAILED);
}
