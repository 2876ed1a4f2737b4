#pragma once
// XProgressDialog: a progress dialog with a Cancel button over the shell's
// own (CLSID_ProgressDialog, IProgressDialog). Where the system has none, a
// progress window of the program's own stands in with the same lines, bar
// and Cancel button.

#include "framework/Handles.h"
#include "framework/String.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdint>

class XProgressDialog
{
public:
    struct Options
    {
        HWND owner = nullptr;
        CString title;
        CString line1;
        HMODULE animationModule = nullptr;
        UINT animationResource = 0;
        CString cancelText;
        bool hideCancel = false;
        bool timeEstimate = false;
        bool modal = false;
        bool noMinimize = false;
        bool noProgressBar = false;
    };

    // Creates and shows the dialog.
    explicit XProgressDialog(const Options& options);
    XProgressDialog(const XProgressDialog&) = delete;
    XProgressDialog& operator=(const XProgressDialog&) = delete;
    // Shows the progress complete, stops the dialog, gives the owner back
    // its input and the foreground, and hides the dialog.
    virtual ~XProgressDialog();

    // Line 1 to 3.
    void SetLine(int line, const CString& text, bool compactPath = false);
    void SetMaximum(std::uint64_t maximum);
    // Advances by one, showing the value before the step against the maximum.
    void Step();
    [[nodiscard]] bool HasUserCancelled();

    // Whether the shell's dialog is in use (else the program's own window).
    [[nodiscard]] bool UsesShellDialog() const noexcept { return static_cast<bool>(m_dialog); }
    // The program's own window, null while the shell's dialog is in use.
    [[nodiscard]] HWND GetOwnWindow() const noexcept { return m_ownWindow.get(); }

    // For the tests of the stand-in: no shell dialog is asked for.
    static void UseOwnWindowOnly(bool own) noexcept;

private:
    void CreateOwnWindow(const Options& options);
    void ShowProgress(std::uint64_t value);

    HWND m_owner = nullptr;
    kst::ComRef<IProgressDialog> m_dialog;
    kst::UniqueWindow m_ownWindow;
    std::uint64_t m_current = 0;
    std::uint64_t m_maximum = 100;
    bool m_ownerDisabled = false;
    // Set by the own window's Cancel button.
    bool m_cancelled = false;
};
