/*
 * Detects the key and button combination that asks for the crash test, and puts the question to
 * the user; acting on the answer is left to the caller.
 */
#include "app/CrashTestPrompt.h"

const char kCrashTestTitle[] = "Proceed with Crash Test?";
const char kCrashTestText[] = "You have invoked a test of the application's crash handling "
                              "facility.\nPress Yes to proceed with the test or No to resume "
                              "application.";
const char kCrashTestLogLine[] =
    "Crash test: the program has no crash handler; start-up ends here.";

namespace
{

bool IsHeld(int nVirtKey)
{
    // The top bit means "down now" and makes the SHORT negative; the low bit, an earlier press, is
    // not counted.
    return ::GetAsyncKeyState(nVirtKey) < 0;
}

} // namespace

bool IsCrashTestRequested()
{
    // Both buttons are asked for, so buttons swapped for a left hand make
    // no difference.
    return IsHeld(VK_SHIFT) && IsHeld(VK_CONTROL) && IsHeld(VK_LBUTTON) && IsHeld(VK_RBUTTON);
}

bool ConfirmCrashTest(HWND hWndOwner)
{
    // A box that cannot be shown returns 0, which counts as No.
    return ::MessageBoxA(hWndOwner, kCrashTestText, kCrashTestTitle,
                         MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES;
}
