#pragma once
// CDumpContext: where CObject::Dump describes an object - the debugger's
// output (OutputDebugStringA).

#include <windows.h>

class CObject;

class CDumpContext
{
public:
    CDumpContext() noexcept = default;
    CDumpContext(const CDumpContext&) = delete;
    CDumpContext& operator=(const CDumpContext&) = delete;

    CDumpContext& operator<<(LPCSTR lpsz);
    CDumpContext& operator<<(LPCWSTR lpsz);
    CDumpContext& operator<<(const void* lp);
    CDumpContext& operator<<(const CObject* pOb);
    CDumpContext& operator<<(const CObject& ob);
    CDumpContext& operator<<(int n);
    CDumpContext& operator<<(UINT u);
    CDumpContext& operator<<(LONG l);
    CDumpContext& operator<<(DWORD dw);
    CDumpContext& operator<<(LONGLONG n);
    CDumpContext& operator<<(ULONGLONG n);
    CDumpContext& operator<<(double d);

    // Numbers that follow are written in hexadecimal (or decimal again).
    void SetHex(bool bHex) noexcept { m_bHex = bHex; }
    void Flush() noexcept {}

private:
    void Output(LPCSTR lpsz) noexcept;

    bool m_bHex = false;
};
