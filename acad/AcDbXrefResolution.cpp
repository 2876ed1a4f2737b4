#include "acad/AcDbXrefResolution.h"

#include "acad/AcDbDatabase.h"
#include "acad/AcDbHostApplicationServices.h"
#include "acad/AcDbSymbolTable.h"
#include "acad/DxfText.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The drawings being resolved, outermost first, by their folded full paths.
std::vector<std::string>& ResolvingChain()
{
    static std::vector<std::string> chain;
    return chain;
}

std::string FullPathOf(const std::string& path)
{
    char buffer[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
    return FoldName(n > 0 && n < MAX_PATH ? std::string(buffer, n) : path);
}

std::wstring Widen(const std::string& ansi)
{
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n : 1, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), n);
    wide.resize(wide.size() - 1);
    return wide;
}

std::string Narrow(const wchar_t* wide)
{
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(n > 0 ? n : 1, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), n, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}

std::shared_ptr<AcDbDatabase> ReadReferencedDrawing(const std::string& path)
{
    auto db = std::make_shared<AcDbDatabase>(false, false);
    std::string ext = path.size() >= 4 ? FoldName(path.substr(path.size() - 4)) : "";
    Acad::ErrorStatus es = ext == ".DWG" ? db->readDwgFile(path.c_str()) : db->dxfIn(path.c_str());
    if (es != Acad::eOk)
        return nullptr;
    return db;
}
} // namespace

Acad::ErrorStatus acdbResolveCurrentXRefs(AcDbDatabase* database, bool, bool doNewOnly)
{
    if (!database)
        return Acad::eNoDatabase;
    auto* blocks = AcDbBlockTable::cast(database->blockTableId().object());
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    if (!blocks || !services)
        return Acad::eOk;
    const char* ownName = nullptr;
    (void)database->getFilename(ownName);
    auto& chain = ResolvingChain();
    const bool pushed = ownName && *ownName;
    if (pushed)
        chain.push_back(FullPathOf(ownName));
    for (AcDbObjectId id : blocks->recordIds())
    {
        auto* block = AcDbBlockTableRecord::cast(id.object());
        if (!block || id.isErased() || !block->isFromExternalReference())
            continue;
        if (doNewOnly && block->xrefDatabase)
            continue;
        const std::string name = Utf8ToAnsi(block->pathName());
        if (name.empty())
            continue;
        wchar_t found[MAX_PATH] = {};
        if (services->findFile(found, MAX_PATH, Widen(name).c_str(), database,
                               AcDb::kXRefDrawing) != Acad::eOk)
            continue;
        const std::string path = Narrow(found);
        if (std::find(chain.begin(), chain.end(), FullPathOf(path)) != chain.end())
            continue; // a drawing that references itself, directly or not
        block->xrefDatabase = ReadReferencedDrawing(path);
        if (block->xrefDatabase)
            (void)acdbResolveCurrentXRefs(block->xrefDatabase.get(), true, false);
    }
    if (pushed)
        chain.pop_back();
    return Acad::eOk;
}
