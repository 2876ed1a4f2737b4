#pragma once
// What the collection tests share: the check for a refused argument, and a
// CObject whose destruction shows, for the containers that own pointers.

#include "framework/Object.h"
#include "tests/support/ThrowsInvalidArg.h"

using kst::testdoc::ThrowsInvalidArg;

// A CObject whose destruction is observable.
class Probe : public CObject
{
public:
    explicit Probe(int& destroyed, int id = 0) : m_destroyed(destroyed), id(id) {}
    ~Probe() override { ++m_destroyed; }
    int& m_destroyed;
    int id;
};
