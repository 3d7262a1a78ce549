/*
 * Gives TPersistent an Assign that does nothing with its source.
 */
#include "platform/vcl/object.h"

void TPersistent::Assign(TPersistent*) {}
