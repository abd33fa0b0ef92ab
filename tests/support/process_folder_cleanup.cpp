// Compiled into every test program: after the last test the folder of the process below the
// temporary directory (block files, index files, unique files) is removed, as the program does at
// its end.
#include <gtest/gtest.h>

#include "foundation/data_file.h"

namespace {

class ProcessFolderCleanup : public ::testing::Environment {
 public:
  void TearDown() override { qir8::foundation::RemoveProcessTempFolder(); }
};

const ::testing::Environment* const kCleanup =
    ::testing::AddGlobalTestEnvironment(new ProcessFolderCleanup);

}  // namespace
