#pragma once
// Small drawings written by hand as DXF text, group by group, for the import
// tests: they must not come from the writer the tests check.

#include <string>
#include <utility>
#include <vector>

namespace dwgtest
{
using Groups = std::vector<std::pair<int, std::string>>;

// The DXF text of the groups.
std::string DxfText(const Groups& groups);
// A release 12 drawing: layers "0", "Walls" and the locked "Locked" (the
// current layer is "0"), the viewports "*ACTIVE", "Named1" and "Named2", and
// model space holding a line on "Locked" and a circle on "0". extra goes
// into the BLOCKS section.
std::string SmallDrawing(const Groups& blocks = {});
// Writes the text as a file in the process's temporary folder; the path.
std::string WriteTempDrawing(const std::string& name, const std::string& text);
} // namespace dwgtest
