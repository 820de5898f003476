#pragma once

// The test harness: one include for every test program above the core.
//   TestStore             the record store in a temporary folder, restartable (tests/common/test_store.h)
//   TestTerminal          store in a temporary folder, manual clock, API client (real or scripted), services
//   ScriptedApi           the API client on a scripted transport alone (tests/common/api_client.h)
//   waitUntil / waitFor / SignalCounter / settle     the one way to wait (tests/common/wait.h)
//   BackofficeProcess, BackofficeTest, SharedBackofficeTest    the stand-in back office
//   PrinterProcess        the virtual printer
//   fixtures::*           sign-in records in the back office's form

#include "common/api_client.h"
#include "common/backoffice.h"
#include "common/printer.h"
#include "common/sign_in_fixtures.h"
#include "common/temp_dir.h"
#include "common/terminal.h"
#include "common/test_store.h"
#include "common/wait.h"
