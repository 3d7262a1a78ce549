// Settings in INI files, read and written as a Windows program does, on the
// same files. Every file name goes through platform::HostPath.
//
// Section and key names compare without regard to ASCII case. A value is read
// with the blanks around it removed and, when it is enclosed in a pair of
// double or single quotes, without them. Lists ("listing" below) are strings
// each ended by a NUL, with one more NUL after the last. Files are written
// with CRLF line ends through a temporary file renamed over the old one, so a
// crash leaves the old file or the new one, never half of either.
#pragma once

#include "platform/win/types.h"

// With a null section: the listing of the section names; with a null key: the
// listing of the section's key names. Otherwise the value, or `defaultValue`
// (null: "") without its trailing blanks when the key is missing.
// Returns the characters copied without the final NUL. When the buffer is too
// small, a value is cut to at most size-1 bytes of whole GBK characters (it
// returns size-1, or size-2 where the last character would not fit) and a
// listing is cut so, and closed with two NULs (returns size-2).
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
// The value as an integer: blanks, an optional sign, then decimal digits or
// "0x" and hex digits, up to the first other character; no digits give 0.
// `defaultValue` when the key is missing or its value empty.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// Creates the file and the section as needed. A null value deletes the key, a
// null key deletes the section. Names and values must not hold line breaks
// (ERROR_INVALID_PARAMETER); a folder that does not exist is not created.
[[nodiscard]] BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// The listing of the section's key lines, "key=value" as written (quotes kept).
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName);
// `lines` is a listing of "key=value" lines that replaces the section's keys
// (comments in the section stay); a null listing deletes the section.
[[nodiscard]] BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR lines, LPCSTR fileName);

#define GetPrivateProfileString GetPrivateProfileStringA
#define GetPrivateProfileInt GetPrivateProfileIntA
#define WritePrivateProfileString WritePrivateProfileStringA
#define GetPrivateProfileSection GetPrivateProfileSectionA
#define GetPrivateProfileSectionNames GetPrivateProfileSectionNamesA
#define WritePrivateProfileSection WritePrivateProfileSectionA
