// A Qt image as the tests read it. Internal to the test helpers.
#pragma once

#include <QImage>

#include "platform/testing/input/driver.h"

namespace platform::testing {

WindowImage ToWindowImage(const QImage& image);

}  // namespace platform::testing
