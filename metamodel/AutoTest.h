#pragma once
// CAutoTest: the serialization self-test of an object: it compares the
// object with the copy read back from an archive, and reports a difference
// as an assertion failure (logged, then thrown as its text).

class CObject;

class CAutoTest
{
public:
    virtual ~CAutoTest() = default;

    // The base check: a null copy is an assertion failure.
    virtual void verifySerialization(const CObject* other) const;
};
