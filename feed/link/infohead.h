// INFOHEAD: the 10-byte header in front of every frame on both server links.
// Integers are little-endian on the wire, as in memory on the hosts we run on.
#pragma once

#include "platform/win/types.h"

#pragma pack(push, 1)
struct INFOHEAD {
  BYTE marker;      // kFrameMarker, or kSlowNetworkMarker on the real-time link
  BYTE type;        // wire type of the request or reply
  WORD partCount;   // frames that make up one reply; requests carry 1
  WORD partIndex;   // 0-based position of this frame in its reply
  WORD bodyLength;  // bytes of body after the header, at most kMaxBodyLength
  BYTE compressed;  // non-zero: the body is a compressed stream
  BYTE reserved;    // 0
};
#pragma pack(pop)

constexpr int kInfoHeadSize = 10;
static_assert(sizeof(INFOHEAD) == kInfoHeadSize);

constexpr BYTE kFrameMarker = '@';
// The real-time server's frame marker when it finds the network slow.
constexpr BYTE kSlowNetworkMarker = '#';
constexpr int kMaxBodyLength = 8192;
// The largest frame: one header and the largest body.
constexpr int kMaxFrameSize = kInfoHeadSize + kMaxBodyLength;
// Every compressed body decodes into a buffer of this size.
constexpr int kDecodeBufferSize = 16384;
// The empty frame that keeps either link alive.
constexpr BYTE kMsgKeepAlive = 1;

// A header is valid when its body length is at most kMaxBodyLength, its marker
// is kFrameMarker (or kSlowNetworkMarker on the real-time link) and its part
// index is below its part count. Type and compressed flag are not checked.
bool IsValidInfoHead(const INFOHEAD& head, bool realtimeLink);
