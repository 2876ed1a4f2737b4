#pragma once
// Text forms of numbers and flags, and MFC strings on standard streams.

#include "framework/String.h"

#include <ostream>

[[nodiscard]] CString IntToString(int value);
// "true" or "false".
[[nodiscard]] CString BoolToString(bool value);

std::ostream& operator<<(std::ostream& out, const CString& text);
