#pragma once
// What a framework call threw, for checks of failures by their codes.

#include "framework/Exception.h"

#include <windows.h>

namespace kstiotest
{

// The status of the COleException that fn throws; S_OK when it throws none.
// Any other exception goes on.
template <typename Fn>
SCODE OleStatusOf(Fn&& fn)
{
    try
    {
        fn();
    }
    catch (COleException* e)
    {
        const SCODE sc = e->m_sc;
        e->Delete();
        return sc;
    }
    return S_OK;
}

// The cause of the CArchiveException that fn throws; -1 when it throws none.
template <typename Fn>
int ArchiveCauseOf(Fn&& fn)
{
    try
    {
        fn();
    }
    catch (CArchiveException* e)
    {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace kstiotest
