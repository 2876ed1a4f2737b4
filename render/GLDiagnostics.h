#pragma once
// Diagnostic records of the OpenGL set-up: the chosen pixel format, the
// driver's strings and the version of the installed driver file. All are
// information records of the error log.

#include <windows.h>

#include <cstddef>

// One record describing the format's flags, pixel type and buffer depths.
void DumpPixelFormat(const PIXELFORMATDESCRIPTOR& format);

// Vendor, renderer and version of the current context, one record each.
void LogOpenGLStrings();

// Records the installed OpenGL driver's file name and version. False when no
// driver is registered; true without a record when its file has no version
// information.
[[nodiscard]] bool LogOpenGLDriverVersion();

// The full path of the OpenGL driver registered for the machine (read only),
// cut to size - 1 characters. False when none is registered.
[[nodiscard]] bool GetOpenGLDriverPath(char* buffer, std::size_t size);

// The setting "Diagnostics", read on the first call and kept for the run: a
// bit mask of diagnostic features of the 3D renderer and the views.
[[nodiscard]] int IsDiagnosticsEnabled();
