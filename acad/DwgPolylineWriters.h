#pragma once
// The writing of the polylines (2D, 3D, polyface and polygon mesh), their
// vertices and the light polyline in DWG, for the entity writers' table: a
// POLYLINE and a VERTEX each stand for a type number of every kind, which
// their groups choose.

class DwgObjectFieldsOut;

void WriteDwgVertex(DwgObjectFieldsOut& fields);
[[nodiscard]] int DwgVertexType(DwgObjectFieldsOut& fields);
void WriteDwgPolyline(DwgObjectFieldsOut& fields);
[[nodiscard]] int DwgPolylineType(DwgObjectFieldsOut& fields);
void WriteDwgLwPolyline(DwgObjectFieldsOut& fields);
