#include "acad/AcDbHostApplicationServices.h"

#include <windows.h>

#include <cstdarg>
#include <cstdlib>
#include <cwchar>

namespace
{
AcDbHostApplicationServices* g_services = nullptr;
bool g_modelerStarted = false;
} // namespace

AcDbHostApplicationProgressMeter::~AcDbHostApplicationProgressMeter() = default;
void AcDbHostApplicationProgressMeter::start(const wchar_t*) {}
void AcDbHostApplicationProgressMeter::stop() {}
void AcDbHostApplicationProgressMeter::meterProgress() {}
void AcDbHostApplicationProgressMeter::setLimit(int) {}

AcDbHostApplicationServices::AcDbHostApplicationServices(int) {}

AcDbHostApplicationServices::~AcDbHostApplicationServices()
{
    if (g_services == this)
        g_services = nullptr;
}

Acad::ErrorStatus AcDbHostApplicationServices::findFile(wchar_t* fullPathOut, int bufferLength,
                                                        const wchar_t* fileName, AcDbDatabase*,
                                                        AcDb::FindFileHint)
{
    if (!fullPathOut || bufferLength <= 0 || !fileName)
        return Acad::eInvalidInput;
    DWORD attributes = GetFileAttributesW(fileName);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Acad::eFileNotFound;
    if (std::wcslen(fileName) >= static_cast<std::size_t>(bufferLength))
        return Acad::eFileNotFound; // a cut path would name another file
    std::wcscpy(fullPathOut, fileName);
    return Acad::eOk;
}

void AcDbHostApplicationServices::fatalError(const wchar_t*, ...)
{
    std::abort();
}

void AcDbHostApplicationServices::reportUnhandledArxException(const void*, const wchar_t*) {}

AcDbHostApplicationProgressMeter* AcDbHostApplicationServices::newProgressMeter()
{
    return new AcDbHostApplicationProgressMeter;
}

const wchar_t* AcDbHostApplicationServices::getAlternateFontName() const
{
    return L"txt.shx";
}

bool AcDbHostApplicationServices::notifyCorruptDrawingFoundOnOpen(const void*, Acad::ErrorStatus)
{
    return false;
}

Acad::ErrorStatus acdbSetHostApplicationServices(AcDbHostApplicationServices* services)
{
    g_services = services;
    return Acad::eOk;
}

AcDbHostApplicationServices* acdbHostApplicationServices() noexcept
{
    return g_services;
}

Acad::ErrorStatus acdbValidateSetup(long)
{
    return Acad::eOk;
}

bool acdbIsModelerStarted() noexcept
{
    return g_modelerStarted;
}

Acad::ErrorStatus acdbModelerEnd()
{
    g_modelerStarted = false;
    return Acad::eOk;
}
