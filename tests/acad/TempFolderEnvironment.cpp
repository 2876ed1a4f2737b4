// The kit's tests log, and look at what they logged, in an error log of
// their own: the test processes that run beside them lock and trim the
// shared one, so a record could be lost or counted before it is written.

#include "tests/support/PrivateTempFolder.h"

#include <gtest/gtest.h>

namespace
{

[[maybe_unused]] testing::Environment* const g_tempFolder =
    testing::AddGlobalTestEnvironment(new kst::testdoc::PrivateTempFolder("acad-tests"));

} // namespace
