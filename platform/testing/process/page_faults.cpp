/*
 * Reads ru_minflt from getrusage; a failed call gives 0, not an error.
 */
#include "platform/testing/process/page_faults.h"

#include <sys/resource.h>

namespace platform::testing {

long MinorPageFaults() {
  rusage usage{};
  return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt : 0;
}

}  // namespace platform::testing
