#pragma once
// CreateObjectAs: a new object of a run-time class as the type the caller
// needs, owned by the caller. A class named by a template, a context or an
// archive may make something of another type; that object is deleted here
// rather than handed on.

#include "framework/Object.h"

#include <memory>

// Null when the class is null, cannot be created, or makes an object that is
// not a T.
template <class T>
[[nodiscard]] std::unique_ptr<T> CreateObjectAs(const CRuntimeClass* pClass)
{
    if (pClass == nullptr)
        return nullptr;
    std::unique_ptr<CObject> object(pClass->CreateObject());
    T* const pTyped = dynamic_cast<T*>(object.get());
    if (pTyped == nullptr)
        return nullptr;
    // The same object, now owned through its typed pointer.
    (void)object.release();
    return std::unique_ptr<T>(pTyped);
}
