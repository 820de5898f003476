// Test entry for layers that use Qt: one QApplication for the whole run, offscreen unless told otherwise.
#include <gtest/gtest.h>
#include <QApplication>
#include <cstdlib>

#include "common/program_end.h"

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  kelvora::test::runProgramEnd();
  return result;
}
