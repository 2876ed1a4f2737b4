#pragma once
// XCMTStore: a comment store: a named mesh with its own extreme vertices,
// two flag values and four lists. The mesh is stored field by field in the
// store's own order, not through the mesh's Serialize.

#include "framework/Array.h"
#include "framework/Object.h"
#include "framework/RuntimeClass.h"
#include "framework/String.h"
#include "kstIO/Mesh.h"

#include <array>

class XCMTStore : public CObject
{
    DECLARE_SERIAL(XCMTStore)

public:
    XCMTStore();
    ~XCMTStore() override;

    // Writing first recomputes the extreme vertices. Failures pass on
    // unlogged.
    void Serialize(CArchive& ar) override;

    // Takes every index of the point, line, triangle and quad lists in turn:
    // while the smallest-x entry is -1 the first index sets all six; later
    // ones replace an entry only when strictly smaller (or larger). An index
    // outside the vertices, read ones included, is the invalid-argument
    // exception.
    void ComputeExtremeVertices();

    CString m_strName;
    CMesh m_mesh;
    int m_nFirstFlag = 0;
    int m_nSecondFlag = 1;
    CArray<int, int> m_firstIntegers;
    CStringArray m_firstStrings;
    CArray<int, int> m_secondIntegers;
    CStringArray m_secondStrings;
    // Smallest x, y, z, then largest x, y, z.
    std::array<int, 6> m_extremeVertices{-1, -1, -1, -1, -1, -1};
};
