#pragma once
// Byte-level steps on an OLE stream, for the stream buffer over it.

#include <objidl.h>
#include <windows.h>

// Reads one byte; true only when the read succeeds with exactly one byte.
[[nodiscard]] bool ReadStreamByte(BYTE& value, IStream* stream) noexcept;

// Moves the stream's position back by count bytes from where it is.
[[nodiscard]] bool StepStreamBack(IStream* stream, ULONG count) noexcept;
