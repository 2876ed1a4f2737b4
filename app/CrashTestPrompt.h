#pragma once
// The hidden start-up test of crash handling. Once the splash has gone,
// holding Shift, Ctrl and both mouse buttons asks whether to run it; No goes
// on with start-up. The program has no crash handler to exercise, so a Yes
// ends start-up the way an unhandled fault would end the program, but
// cleanly: it is logged and start-up reports failure.

#include <windows.h>

// The box's title and text.
extern const char kCrashTestTitle[];
extern const char kCrashTestText[];
// What the error log records when the user goes ahead with the test.
extern const char kCrashTestLogLine[];

// Whether Shift, Ctrl and the left and right mouse buttons are all held now.
[[nodiscard]] bool IsCrashTestRequested();

// Asks the user with a Yes/No box owned by the window (which may be null);
// true for Yes.
[[nodiscard]] bool ConfirmCrashTest(HWND hWndOwner);
