#pragma once
// A sample document as a test process opens it: a copy of the process's own.
// A document is opened for reading and writing with no sharing, so test
// processes that run at the same time would shut each other out of the one
// file in the source tree (and could change it); copying it only reads it,
// which they can all do at once.

#include <string>

namespace kst::testdoc
{

// The full path of this process's copy of sample, made on the first call in
// a folder of the process's own under the temporary folder; the copy keeps
// the sample's file name.
[[nodiscard]] std::string PrivateSampleCopy(const std::string& sample);

} // namespace kst::testdoc
