#pragma once
// What the DXF of a sample drawing holds that the DWG readers' tests compare
// with: header variables, classes, the objects' handles and the records'
// names.
#include "acad/DxfGroup.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The sample's path in the shared test data; empty when it is not here.
std::string SamplePath(const char* name);

struct DxfDrawing
{
    std::map<std::string, std::vector<DxfGroup>> header;
    std::vector<std::vector<DxfGroup>> classes;
    std::set<std::uint64_t> handles;
    std::map<std::uint64_t, std::string> recordNames; // handle -> name (group 2)
};

DxfDrawing ReadDxf(const std::string& path);

// Equal groups: reals to a relative 1e-9.
bool SameValue(const DxfGroup& a, const DxfGroup& b);

// An object's groups from its subclass marker on, the part a test compares
// (the common data in front is compared elsewhere); none without it.
std::vector<DxfGroup> GroupsFromMarker(const std::vector<DxfGroup>& groups,
                                       std::string_view marker);
