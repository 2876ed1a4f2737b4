#pragma once
// Error records for a Serialize that failed: the class name,
// "::Serialize error: " and the exception's message.

class CException;
class CObject;

// Names the object by its run-time class (empty when it has none).
void LogSerializeError(const CObject* object, CException* exception);
void LogSerializeErrorText(const char* className, CException* exception);
