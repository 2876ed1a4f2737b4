#pragma once
// CErrorLog: the process-wide error log, "errorlog.err" in the user's
// temporary folder. Every subsystem reports failures and a few notable events
// through LogError and LogInfo; nothing else of the log is used elsewhere.
//
// One critical section guards the log's creation and every record. It is the
// innermost lock of the program: code holding its own lock may log, while the
// log never takes another lock.

#include "framework/Singleton.h"
#include "framework/String.h"
#include "log/Logger.h"

#include <memory>

class CErrorLog : public Singleton<CErrorLog, 0, 1>
{
public:
    ~CErrorLog() override;

    // Records an error; when asked, also shows it in a message box after the
    // log's lock is released, so a modal box never holds up other threads.
    // The result tells whether the record was written; callers may ignore it,
    // a lost record is not their concern.
    bool LogError(const CString& message, bool showBox = false);
    // Records an information line.
    bool LogInfo(const CString& message);

private:
    friend class Singleton<CErrorLog, 0, 1>;

    CErrorLog();

    [[nodiscard]] bool Log(int level, const CString& message);
    void SetLogFile(const CString& path);

    // Null while there is no log file: records are then dropped.
    std::unique_ptr<XLogger> m_logger;
    CString m_logFilePath;
};
