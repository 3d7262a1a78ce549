/*
 * Gives TPersistent a default Assign that ignores its source.
 */
#include "platform/vcl/core/object.h"

void TPersistent::Assign(TPersistent*) {}
