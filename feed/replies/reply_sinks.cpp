/*
 * Defines the one shared callback table, its entries unset at start.
 */
#include "feed/replies/reply_sinks.h"

ReplySinks gReplySinks;
