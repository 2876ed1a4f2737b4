#pragma once
// Which Windows the program runs on.

// True on systems older than Windows Vista (major version below 6); false
// also when the version cannot be read.
[[nodiscard]] bool IsPreVistaWindows() noexcept;
