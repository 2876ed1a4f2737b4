#pragma once
// The error log of this test process. The process keeps its temporary folder
// (and so its "errorlog.err") apart from other test processes that run at the
// same time, so that the lines checked here are its own.

#include "tests/support/ErrorLogText.h"

#include <string>

namespace kstiotest
{

using kst::testdoc::CountOccurrences;
using kst::testdoc::ReadErrorLog;

[[nodiscard]] bool EndsWith(const std::string& text, const std::string& tail);

// The end of the record that the log writes for an error message.
[[nodiscard]] std::string ErrorRecordTail(const std::string& message);

} // namespace kstiotest
