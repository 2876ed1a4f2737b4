#pragma once
// Per-vertex normals of a polygon recorded without its own: each vertex takes
// the unit cross product of the edges to its neighbours around the polygon.

class CPoint3;

// normals[i] = (points[i + 1] - points[i]) x (points[i - 1] - points[i]),
// indices wrapping around, normalised; a zero result stays zero.
void ComputeVertexNormals(const CPoint3* points, CPoint3* normals, int count) noexcept;
