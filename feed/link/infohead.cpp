/*
 * Decides whether a header may steer the cutter.
 */
#include "feed/link/infohead.h"

bool IsValidInfoHead(const INFOHEAD& head, bool realtimeLink) {
  bool knownMarker = head.marker == kFrameMarker || (realtimeLink && head.marker == kSlowNetworkMarker);
  // A partCount of 0 fails for every index.
  return knownMarker && head.bodyLength <= kMaxBodyLength && head.partIndex < head.partCount;
}
