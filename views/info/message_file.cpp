/*
 * Reads a message file whole into memory and, as a separate step on the bytes, splits a leading
 * link line from the text.
 */
#include "views/info/message_file.h"

#include <cstdio>

#include "platform/win/winapi.h"

bool ReadMessageFile(const char* path, std::string& bytes) {
  bytes.clear();
  // Sharing for writing lets the file be opened while a writer still holds it open.
  const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  CloseHandle(file);
  return true;
}

MessageText SplitMessageLink(const std::string& bytes, bool linkRule) {
  MessageText result{bytes, {}};
  const size_t lineEnd = bytes.find_first_of("\r\n");
  const size_t firstLine = lineEnd == std::string::npos ? bytes.size() : lineEnd;
  if (!linkRule || firstLine <= 3 || bytes.compare(0, 4, "URL:") != 0) return result;
  result.link = bytes.substr(4, std::min(firstLine - 4, kMessageLinkMax));
  // "URL:ab", a line break and "Hi" give firstLine 6, link "ab" and text "Hi". Only one break is
  // dropped, so a blank line after it stays in the text.
  size_t rest = firstLine;
  if (rest < bytes.size() && bytes[rest] == '\r') ++rest;
  if (rest < bytes.size() && bytes[rest] == '\n') ++rest;
  result.text = bytes.substr(rest);
  return result;
}
