#pragma once
// The kit's text type: UTF-8, as the database keeps its names and texts.

#include <string>

using AcString = std::string;
