#pragma once
// The stand-in back office is part of the common test harness (tests/common/harness.h).
#include "common/backoffice.h"
