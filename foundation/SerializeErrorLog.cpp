/*
 * Turns a failed Serialize into one error log entry; the object form only finds the class name and
 * hands over to the text form.
 */
#include "foundation/SerializeErrorLog.h"

#include "framework/Exception.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/String.h"
#include "log/ErrorLog.h"

void LogSerializeError(const CObject* object, CException* exception)
{
    const CRuntimeClass* runtimeClass = object ? object->GetRuntimeClass() : nullptr;
    LogSerializeErrorText(
        runtimeClass && runtimeClass->m_lpszClassName ? runtimeClass->m_lpszClassName : "",
        exception);
}

void LogSerializeErrorText(const char* className, CException* exception)
{
    // Room for 255 characters of message and the terminator.
    char message[256] = "";
    // Without an exception the message stays empty. When no message can be had, the buffer is
    // cleared so that no leftover text is logged.
    if (exception && !exception->GetErrorMessage(message, sizeof message))
        message[0] = '\0';
    CString text(className ? className : "");
    text += "::Serialize error: ";
    text += message;
    CErrorLog::GetInstance().LogError(text);
}
