/*
 * Reports an assertion failure when the copy to compare with is null.
 */
#include "metamodel/AutoTest.h"

#include "foundation/Assertion.h"

void CAutoTest::verifySerialization(const CObject* other) const
{
    if (other == nullptr)
        AssertionFailed("AutoTest", 25, "CAutoTest::verifySerialization: target object is NULL");
}
