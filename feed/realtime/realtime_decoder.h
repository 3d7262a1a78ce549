// The real-time link's choice between its two body decoders, LCompressLite and
// zlib. One process-wide setting remembers which decoder worked last; that one is
// tried first. It starts as untried and is never reset, not across reconnections.
#pragma once

#include "feed/link/lcompress_lite.h"
#include "platform/win/types.h"

enum : DWORD {
  kRealtimeDecoderUntried = 0,
  kRealtimeDecoderLCompress = 1,
  kRealtimeDecoderZlib = 2,
};

extern DWORD gRealtimeDecoder;

// Decodes a compressed real-time body into output[0, capacity): LCompressLite
// first unless zlib worked last, then the other one; a null decoder counts as a
// failure. Records the decoder that succeeded in gRealtimeDecoder. False when
// both fail; gRealtimeDecoder is then unchanged.
bool DecodeRealtimeBody(LCompressLite* decoder, const BYTE* body, int length, BYTE* output, int capacity,
                        int* outputLength);
