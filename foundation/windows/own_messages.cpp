/*
 * Messages below WM_USER are answered without asking the platform about the sender.
 */
#include "foundation/windows/own_messages.h"

bool OwnMessageFromOtherProgram(UINT msg) { return msg >= WM_USER && InMessageFromOtherProgram(); }
