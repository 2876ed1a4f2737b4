#pragma once
// CPaginationProgress: while the print code measures the sections of a
// printout, a small modeless dialog "Paginating..." shows a bar and the
// pages found so far, and the main window takes no input. At the end the
// dialog closes by itself or, when asked, asks "Proceed with printing?".
// Everything runs on the UI thread: the progress object pumps the thread's
// messages whenever the print code reports, so the dialog paints and takes a
// Cancel. The object is a thread object of the framework whose thread is
// never started.
//
// CPaginationDlg is its dialog (template 10049).

#include "framework/Dialog.h"
#include "framework/Event.h"
#include "framework/String.h"
#include "framework/WinThread.h"

#include <windows.h>

#include <memory>

class CPaginationDlg : public CDialog
{
public:
    CPaginationDlg(int nRange, bool bAskToProceed, CEvent* pEvent, CWnd* pParentWnd);

    [[nodiscard]] int GetPages() const noexcept { return m_nPages; }
    [[nodiscard]] bool IsCancelled() const noexcept { return m_bCancelled; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    int m_nRange = 0;
    int m_nPages = 0;
    bool m_bAskToProceed = false;
    CString m_strFormat;
    CEvent* m_pEvent = nullptr;
    bool m_bCancelled = false;

protected:
    [[nodiscard]] const CMessageMap* GetMessageMap() const override;

    LRESULT OnUpdatePages(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateView(WPARAM wParam, LPARAM lParam);
    // The dialog closes itself after the last step; its window must outlive
    // the message that got it there, so the close is posted.
    LRESULT OnCloseLater(WPARAM wParam, LPARAM lParam);

private:
    // Both buttons end the dialog; Cancel says so first.
    void Close();
};

class CPaginationProgress : public CWinThread
{
public:
    // Disables the main window and shows the dialog with nRange steps.
    CPaginationProgress(int nRange, bool bAskToProceed);
    // Enables the main window again and closes the dialog when still open.
    ~CPaginationProgress() override;
    CPaginationProgress(const CPaginationProgress&) = delete;
    CPaginationProgress& operator=(const CPaginationProgress&) = delete;

    // The one whose dialog shows now; null when none.
    [[nodiscard]] static CPaginationProgress* GetCurrent() noexcept;

    void PostPageCount(int nPages);
    void PostViewUpdate(int nStep);
    // Pumps the waiting messages; with bUntilClosed keeps pumping until the
    // dialog is gone. Answers whether the user cancelled.
    [[nodiscard]] bool WaitForResult(bool bUntilClosed);

    [[nodiscard]] CPaginationDlg* GetDialog() const noexcept { return m_pDlg.get(); }

    int m_nRange = 0;
    bool m_bAskToProceed = false;

private:
    void PumpMessages();
    [[nodiscard]] bool DialogExists() const;

    std::unique_ptr<CPaginationDlg> m_pDlg;
    CEvent m_event{FALSE, FALSE};
    // The window the progress disabled, enabled again at the end.
    HWND m_hWndMain = nullptr;
    CPaginationProgress* m_pPrevious = nullptr;
};
