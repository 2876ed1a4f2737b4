#include "dwgimport/DwgDatabaseIO.h"

#include "acad/AcDbXrefResolution.h"
#include "acad/DxfFile.h"
#include "dwgimport/DWGException.h"
#include "dwgimport/DwgTempFiles.h"
#include "log/ErrorLog.h"

#include <cstdlib>
#include <string>

namespace
{
void IgnoreInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {}

// Parameter checks of the run-time inside the kit report instead of ending
// the program while a read runs.
class InvalidParameterGuard
{
public:
    InvalidParameterGuard() : m_previous(_set_invalid_parameter_handler(IgnoreInvalidParameter)) {}
    ~InvalidParameterGuard() { _set_invalid_parameter_handler(m_previous); }
    InvalidParameterGuard(const InvalidParameterGuard&) = delete;
    InvalidParameterGuard& operator=(const InvalidParameterGuard&) = delete;

private:
    _invalid_parameter_handler m_previous;
};
} // namespace

int GetDwgFileKind(const CString& path)
{
    int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    CString name = slash < 0 ? path : path.Mid(slash + 1);
    int dot = name.ReverseFind('.');
    if (dot < 0)
        return kUnknownKind;
    CString extension = name.Mid(dot);
    if (extension.CompareNoCase(".dwg") == 0)
        return kDwgKind;
    if (extension.CompareNoCase(".dxf") == 0)
        return kDxfKind;
    if (extension.CompareNoCase(".dxb") == 0)
        return kDxbKind;
    return kUnknownKind;
}

DatabasePtr ReadDwgDatabase(int kind, const CString& path, int openMode,
                            bool allowCodePageConversion, const wchar_t* password)
{
    auto database = std::make_shared<AcDbDatabase>(false, false);
    // A read the kit answers with a failure is a failed read: its steps after
    // must not run on what it left.
    if (kind == kDwgKind)
        CheckDwgStatus(database->readDwgFile(path, openMode, allowCodePageConversion, password));
    else if (kind == kDxfKind || kind == kDxbKind)
        CheckDwgStatus(database->dxfIn(path, nullptr));
    CheckDwgStatus(acdbResolveCurrentXRefs(database.get(), true, false));
    return database;
}

DatabasePtr ReadDwgDatabaseGuarded(const std::function<void(DatabasePtr&)>& read, bool* failed)
{
    InvalidParameterGuard guard;
    CString reason;
    DatabasePtr database;
    try
    {
        read(database);
        if (!database)
            reason = "unknown";
    }
    catch (CDWGException* e)
    {
        reason.Format("exception = %s", e->GetText().GetString());
        e->Delete();
    }
    catch (CException* e)
    {
        reason = "unknown";
        e->Delete();
    }
    catch (...)
    {
        reason = "unknown";
    }
    if (failed)
        *failed = !reason.IsEmpty();
    if (reason.IsEmpty())
        return database;
    CString message;
    message.Format("DWG Read Error: %s", reason.GetString());
    CErrorLog::GetInstance().LogError(message, false);
    return std::make_shared<AcDbDatabase>(false, false);
}

int WriteDwgDatabase(AcDbDatabase& database, const CString& path, int kind,
                     AcDb::AcDbDwgVersion version, bool thumbnail, int precision)
{
    switch (kind)
    {
    case kDwgKind:
    {
        int status = database.saveAs(path, false, version, nullptr);
        if (status != Acad::eOk)
            status = database.saveAs(path, false, static_cast<AcDb::AcDbDwgVersion>(25), nullptr);
        return status;
    }
    case kDxfKind:
        return database.dxfOut(path, precision, version, thumbnail);
    case kDxbKind:
        return database.dxfOut(path, -1, version, thumbnail);
    default:
        return Acad::eInvalidInput;
    }
}

bool WriteDwgToMemory(AcDbDatabase& database, std::vector<BYTE>& buffer, int kind,
                      AcDb::AcDbDwgVersion version, bool thumbnail, int precision)
{
    buffer.clear();
    const CString path = CreateDwgTempPath();
    if (path.IsEmpty())
        return false;
    const CString& temp = path;
    bool written =
        WriteDwgDatabase(database, path, kind, version, thumbnail, precision) == Acad::eOk;
    std::string bytes;
    if (written)
        written = ReadWholeFile(path, bytes) == Acad::eOk;
    DeleteDwgTempFile(temp);
    if (!written)
        return false;
    buffer.assign(bytes.begin(), bytes.end());
    return true;
}

DatabasePtr ReadDwgFromMemory(const std::vector<BYTE>& buffer, int kind, int openMode,
                              bool allowCodePageConversion, const wchar_t* password)
{
    const CString path = CreateDwgTempPath();
    if (path.IsEmpty())
        ThrowDwgStatus(Acad::eFileAccessErr);
    const CString& temp = path;
    std::string bytes(buffer.begin(), buffer.end());
    if (WriteWholeFile(path, bytes) != Acad::eOk)
    {
        DeleteDwgTempFile(temp);
        ThrowDwgStatus(Acad::eFileAccessErr);
    }
    try
    {
        DatabasePtr database =
            ReadDwgDatabase(kind, path, openMode, allowCodePageConversion, password);
        DeleteDwgTempFile(temp);
        return database;
    }
    catch (...)
    {
        DeleteDwgTempFile(temp);
        throw;
    }
}
