#pragma once
// The error log of this test process. The process keeps its temporary folder
// (and so its "errorlog.err") apart from other test processes that run at the
// same time, so that the lines checked here are its own.

#include "tests/support/ErrorLogText.h"

namespace kstiotest
{

using kst::testdoc::CountOccurrences;
using kst::testdoc::EndsWith;
using kst::testdoc::ErrorRecordTail;
using kst::testdoc::ReadErrorLog;

} // namespace kstiotest
