#pragma once
// Reading back what the program's error log wrote: the file "errorlog.err"
// in the process's temporary folder.

#include <cstddef>
#include <string>

namespace kst::testdoc
{

// The log's whole text; empty while there is no log file.
[[nodiscard]] std::string ReadErrorLog();

// How often part occurs in text.
[[nodiscard]] std::size_t CountOccurrences(const std::string& text, const std::string& part);

[[nodiscard]] bool EndsWith(const std::string& text, const std::string& tail);

// The end of the record that the log writes for an error message.
[[nodiscard]] std::string ErrorRecordTail(const std::string& message);

} // namespace kst::testdoc
