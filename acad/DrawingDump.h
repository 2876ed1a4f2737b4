#pragma once
// The summary of a drawing that kstdwg prints and the tests compare with
// ezdxf's reading of the same file: the file version, the layers with their
// colour and states, model space's entity counts by type and layer, and each
// block's entity count. Lines are sorted, names are UTF-8.

#include <string>

class AcDbDatabase;

[[nodiscard]] std::string DumpDrawing(const AcDbDatabase& database);
// Reads the file (DXF or DXB; a DWG path answers the kit's status) and dumps
// it; false with the kit's status text when it cannot be read whole.
[[nodiscard]] bool DumpDrawingFile(const char* path, std::string& text, std::string& error);
