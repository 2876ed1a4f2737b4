#pragma once
// XDWGModule: the program's host services for the drawing kit, and its own
// progress meter. One process-wide object, made before the application
// starts; StartRealDwg hands it to the kit.

#include "acad/AcDbHostApplicationServices.h"
#include "framework/String.h"

class IDwgFileResolver;

class XDWGModule : public AcDbHostApplicationServices, public AcDbHostApplicationProgressMeter
{
public:
    XDWGModule();
    ~XDWGModule() override;

    [[nodiscard]] static XDWGModule& GetInstance();

    // Installs the module as the kit's host services, validates the set-up
    // for language 1033 and makes the module the working meter; always 0.
    int StartRealDwg();
    // Ends the solid modeller when it runs; always 1.
    int StopModeler();
    void SetFileResolver(IDwgFileResolver* resolver) noexcept { m_resolver = resolver; }
    void ClearFileResolver() noexcept { m_resolver = nullptr; }
    [[nodiscard]] IDwgFileResolver* GetFileResolver() const noexcept { return m_resolver; }

    [[nodiscard]] Acad::ErrorStatus findFile(wchar_t* fullPathOut, int bufferLength,
                                             const wchar_t* fileName,
                                             AcDbDatabase* database = nullptr,
                                             AcDb::FindFileHint hint = AcDb::kDefault) override;
    [[noreturn]] void fatalError(const wchar_t* format, ...) override;
    void reportUnhandledArxException(const void* exceptionInfo, const wchar_t* appName) override;
    [[nodiscard]] AcDbHostApplicationProgressMeter* newProgressMeter() override;
    [[nodiscard]] const wchar_t* getAlternateFontName() const override;
    [[nodiscard]] bool notifyCorruptDrawingFoundOnOpen(const void* objectId,
                                                       Acad::ErrorStatus es) override;

    void start(const wchar_t* displayString = nullptr) override;
    void stop() override;
    void meterProgress() override;
    void setLimit(int max) override;

    // The search behind findFile, in the program's narrow texts: the path, or
    // empty when there is none. Never throws.
    [[nodiscard]] CString FindSupportFile(const CString& fileName, int hint) const;

private:
    IDwgFileResolver* m_resolver = nullptr; // not owned
};

// The meter the kit asks for: it forwards to the module's working meter.
class AcDbHostApplicationProgressMeterProxy : public AcDbHostApplicationProgressMeter
{
public:
    void start(const wchar_t* displayString = nullptr) override;
    void stop() override;
    void meterProgress() override;
    void setLimit(int max) override;
};

// The AutoCAD profile's values under its "\General" key and the installation
// folder, read from the registry; empty when anything is missing.
[[nodiscard]] CString ReadAutoCadProfileValue(const char* valueName);
[[nodiscard]] CString ReadAutoCadInstallFolder();
