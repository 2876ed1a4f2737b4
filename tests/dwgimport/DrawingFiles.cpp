/*
 * Builds a minimal drawing as DXF text and puts text on disk for the import tests. SmallDrawing
 * sets fixed group lists before and after the caller's block groups and has DxfText write the
 * whole out. WriteTempDrawing then saves such text, or other text, under a name in the temporary
 * folder.
 */
#include "tests/dwgimport/DrawingFiles.h"

#include <windows.h>

#include <cstdio>

namespace dwgtest
{
std::string DxfText(const Groups& groups)
{
    std::string text;
    // A pair takes two lines, so {0, "EOF"} ends the text as "0\nEOF\n", which
    // DrawingWithThumbnail cuts off again.
    for (const auto& [code, value] : groups)
        text += std::to_string(code) + "\n" + value + "\n";
    return text;
}

std::string SmallDrawing(const Groups& blocks)
{
    // "Locked" has flag 4, locked, and colour -5, whose minus sign means off. The list ends inside
    // BLOCKS, so blocks goes straight in.
    Groups g = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"},  {9, "$CLAYER"},
                {8, "0"},       {0, "ENDSEC"}, {0, "SECTION"},  {2, "TABLES"},  {0, "TABLE"},
                {2, "VPORT"},   {70, "3"},     {0, "VPORT"},    {2, "*ACTIVE"}, {70, "0"},
                {0, "VPORT"},   {2, "Named1"}, {70, "0"},       {0, "VPORT"},   {2, "Named2"},
                {70, "0"},      {0, "ENDTAB"}, {0, "TABLE"},    {2, "LAYER"},   {70, "3"},
                {0, "LAYER"},   {2, "0"},      {70, "0"},       {62, "7"},      {6, "CONTINUOUS"},
                {0, "LAYER"},   {2, "Walls"},  {70, "0"},       {62, "1"},      {6, "CONTINUOUS"},
                {0, "LAYER"},   {2, "Locked"}, {70, "4"},       {62, "-5"},     {6, "CONTINUOUS"},
                {0, "ENDTAB"},  {0, "ENDSEC"}, {0, "SECTION"},  {2, "BLOCKS"}};
    g.insert(g.end(), blocks.begin(), blocks.end());
    Groups tail = {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "Locked"},
                   {10, "0.0"},   {20, "0.0"},    {30, "0.0"},     {11, "1.0"}, {21, "1.0"},
                   {31, "0.0"},   {0, "CIRCLE"},  {8, "0"},        {10, "2.0"}, {20, "2.0"},
                   {30, "0.0"},   {40, "1.0"},    {0, "ENDSEC"},   {0, "EOF"}};
    g.insert(g.end(), tail.begin(), tail.end());
    return DxfText(g);
}

std::string WriteTempDrawing(const std::string& name, const std::string& text)
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    std::string path = std::string(folder) + name;
    // Binary mode keeps each "\n" one byte.
    if (std::FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}
} // namespace dwgtest
