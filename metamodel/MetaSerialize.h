#pragma once
// The meta-model's serialize failures: "Error for serializing " and the
// class name go to the error log, and the exception goes on unchanged.

#include "log/ErrorLog.h"

#include <exception>

template <class F>
void SerializeLogged(const char* className, F&& body)
{
    try
    {
        body();
    }
    catch (...)
    {
        CString message("Error for serializing ");
        message += className;
        static_cast<void>(CErrorLog::GetInstance().LogError(message));
        throw;
    }
}
