#pragma once
// CDWGException: a failure of the drawing kit, carrying the kit's status or,
// for failures the kit reports in words, a message. Thrown by pointer and
// ended with Delete(), as every framework exception. CheckDwgStatus is the
// one check every kit call whose status matters goes through.

#include "acad/AcadStatus.h"
#include "framework/Exception.h"
#include "framework/String.h"

class CDWGException : public CException
{
    DECLARE_DYNAMIC(CDWGException)

public:
    CDWGException(int status, const CString& message) : m_status(status), m_message(message) {}

    [[nodiscard]] int GetStatus() const noexcept { return m_status; }
    // The message; for a status without one, the kit's text of the status,
    // looked up once.
    [[nodiscard]] const CString& GetText();
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                         PUINT pnHelpContext = nullptr) const override;
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr);

private:
    int m_status;
    CString m_message;
};

[[noreturn]] void ThrowDwgStatus(int status);
[[noreturn]] void ThrowDwgMessage(const CString& text);
// 0 passes; any other status throws a CDWGException carrying it.
int CheckDwgStatus(int status);
