/*
 * Registers a global test environment during static initialisation, so its set-up runs before the
 * first test and its tear-down after the last.
 */
#include "tests/kstIO/ErrorLogFile.h"

#include "tests/support/PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace kstiotest
{
namespace
{

[[maybe_unused]] testing::Environment* const g_tempFolder =
    testing::AddGlobalTestEnvironment(new kst::testdoc::PrivateTempFolder("kstIO-tests"));

} // namespace

} // namespace kstiotest
