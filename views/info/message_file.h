// The message files the request client writes (".\sysmsg.txt", ".\rtmsg.txt")
// and the disclaimer ".\notice.txt": a first line "URL:<address>" is the
// window's link, not part of the text.
#pragma once

#include <string>

constexpr size_t kMessageLinkMax = 511;

struct MessageText {
  std::string text;
  std::string link;  // at most 511 bytes
};

// The whole file; false when it cannot be read.
bool ReadMessageFile(const char* path, std::string& bytes);
// With `linkRule`, a first line longer than 3 bytes that begins with "URL:"
// (upper case) gives the link and is left out of the text.
MessageText SplitMessageLink(const std::string& bytes, bool linkRule = true);
