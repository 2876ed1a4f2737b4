#pragma once
// CAboutDlg: the About box of Help > About. It shows the product name from
// the version record and the version with its build number; OK or the close
// box ends it. A click on the version while Shift and Ctrl are held asks the
// system's text-to-speech control to speak, when that control exists.

#include "framework/Dialog.h"
#include "framework/String.h"
#include "resources/resource.h"

class CAboutDlg : public CDialog
{
public:
    enum
    {
        IDD = IDD_ABOUTBOX
    };

    // What the speech control is asked to say.
    static constexpr char kSpokenText[] = "Kestrin.  What you see is what you get!";

    explicit CAboutDlg(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;

    // The product name of the module's version record; empty without one.
    [[nodiscard]] static CString ReadProductName(const char* modulePath);
    // "Version <major>.<minor>, build <build>" (or the private-build text),
    // as the version record gives it.
    [[nodiscard]] static CString VersionText();

    // How often the speech was asked for, and whether the control spoke.
    [[nodiscard]] int GetSpeechRequests() const noexcept { return m_nSpeechRequests; }
    [[nodiscard]] bool HasSpoken() const noexcept { return m_bSpoken; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Creates the speech control and calls its speak method; false when the
    // control is not installed or refuses.
    bool Speak();

    int m_nSpeechRequests = 0;
    bool m_bSpoken = false;
};
