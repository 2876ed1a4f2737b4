#pragma once
// Whether an action fails with the framework's invalid-argument exception.

#include "framework/Exception.h"

#include <utility>

namespace kst::testdoc
{

// True when action throws a CInvalidArgException (which is deleted here);
// any other exception goes on.
template <typename F>
bool ThrowsInvalidArg(F&& action)
{
    try
    {
        std::forward<F>(action)();
    }
    catch (CInvalidArgException* e)
    {
        e->Delete();
        return true;
    }
    return false;
}

} // namespace kst::testdoc
