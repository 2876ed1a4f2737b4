#pragma once
// What the collection tests share: the check for a refused argument, and a
// CObject whose destruction shows, for the containers that own pointers.

#include "framework/Exception.h"
#include "framework/Object.h"

// Whether action throws CInvalidArgException.
template <class F>
bool ThrowsInvalidArg(F&& action)
{
    try
    {
        action();
    }
    catch (CInvalidArgException* e)
    {
        e->Delete();
        return true;
    }
    return false;
}

// A CObject whose destruction is observable.
class Probe : public CObject
{
public:
    explicit Probe(int& destroyed, int id = 0) : m_destroyed(destroyed), id(id) {}
    ~Probe() override { ++m_destroyed; }
    int& m_destroyed;
    int id;
};
