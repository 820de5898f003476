#pragma once
// The virtual printer is part of the common test harness (tests/common/harness.h).
#include "common/printer.h"
