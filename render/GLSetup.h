#pragma once
// Questions the OpenGL set-up asks of the driver and of the settings.

// Whether the WGL extension string of the current device context or the GL
// extension string of the current context names the extension, as a whole
// word. Needs a current context; false without one.
[[nodiscard]] bool HasGLExtension(const char* name);

// The setting "ForceSoftwareRenderer": only generic (software) pixel formats
// are acceptable. Read at each call.
[[nodiscard]] bool IsSoftwareRendererForced();

// Whether p-buffers can be made: the p-buffer and pixel-format extensions and
// their entry points are loaded. Logs what it finds. Needs the probe to have
// run (GetGLCapabilities).
[[nodiscard]] bool GetPBufferEntryPoints();
