#pragma once
// The services the embedding program gives the kit: finding support files
// (fonts, patterns, referenced drawings), reporting fatal errors, progress
// meters, a fallback font, and the kit's working database and transaction
// manager. The program installs one object of a class derived from
// AcDbHostApplicationServices before it reads any drawing.

#include "acad/AcDb.h"
#include "acad/AcDbTransactionManager.h"
#include "acad/AcadStatus.h"

class AcDbDatabase;

class AcDbHostApplicationProgressMeter
{
public:
    AcDbHostApplicationProgressMeter() = default;
    virtual ~AcDbHostApplicationProgressMeter();
    virtual void start(const wchar_t* displayString = nullptr);
    virtual void stop();
    virtual void meterProgress();
    virtual void setLimit(int max);
};

class AcDbHostApplicationServices
{
public:
    explicit AcDbHostApplicationServices(int createGlobals = 1);
    AcDbHostApplicationServices(const AcDbHostApplicationServices&) = delete;
    AcDbHostApplicationServices& operator=(const AcDbHostApplicationServices&) = delete;
    virtual ~AcDbHostApplicationServices();

    // The full path of a support file into a buffer of bufferLength wide
    // characters; eFileNotFound when there is none. The kit's own search
    // answers a file that exists under the name given.
    [[nodiscard]] virtual Acad::ErrorStatus findFile(wchar_t* fullPathOut, int bufferLength,
                                                     const wchar_t* fileName,
                                                     AcDbDatabase* database = nullptr,
                                                     AcDb::FindFileHint hint = AcDb::kDefault);
    // Called on a failure the kit cannot go on from; a host must not return.
    [[noreturn]] virtual void fatalError(const wchar_t* format, ...);
    virtual void reportUnhandledArxException(const void* exceptionInfo, const wchar_t* appName);
    // A new meter the kit owns and deletes.
    [[nodiscard]] virtual AcDbHostApplicationProgressMeter* newProgressMeter();
    [[nodiscard]] virtual const wchar_t* getAlternateFontName() const;
    // Asked before the kit repairs a damaged drawing it reads: true lets it.
    [[nodiscard]] virtual bool notifyCorruptDrawingFoundOnOpen(const void* objectId,
                                                               Acad::ErrorStatus es);

    [[nodiscard]] AcDbDatabase* workingDatabase() const noexcept { return m_workingDatabase; }
    void setWorkingDatabase(AcDbDatabase* database) noexcept { m_workingDatabase = database; }
    [[nodiscard]] AcDbTransactionManager* workingTransactionManager() noexcept
    {
        return &m_transactions;
    }
    void setWorkingProgressMeter(AcDbHostApplicationProgressMeter* meter) noexcept
    {
        m_meter = meter;
    }
    [[nodiscard]] AcDbHostApplicationProgressMeter* workingProgressMeter() const noexcept
    {
        return m_meter;
    }

private:
    AcDbDatabase* m_workingDatabase = nullptr;
    AcDbTransactionManager m_transactions;
    AcDbHostApplicationProgressMeter* m_meter = nullptr;
};

// Installs the host's services; the kit keeps the pointer, not the object.
[[nodiscard]] Acad::ErrorStatus
acdbSetHostApplicationServices(AcDbHostApplicationServices* services);
// The installed services; null before any are installed.
[[nodiscard]] AcDbHostApplicationServices* acdbHostApplicationServices() noexcept;
// Checks the kit's set-up for the language; this kit needs nothing more.
[[nodiscard]] Acad::ErrorStatus acdbValidateSetup(long locale);
// The solid modeller runs from its first use by a drawing's 3D solids; this
// kit keeps solids as their stored data, so it never starts.
[[nodiscard]] bool acdbIsModelerStarted() noexcept;
[[nodiscard]] Acad::ErrorStatus acdbModelerEnd();
