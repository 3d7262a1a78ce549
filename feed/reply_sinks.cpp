/*
 * Defines the program-wide callback set that request and reply code share.
 */
#include "feed/reply_sinks.h"

ReplySinks gReplySinks;
