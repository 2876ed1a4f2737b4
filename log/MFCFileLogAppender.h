#pragma once
// XMFCFileLogAppender: appends records to a text file that is opened and
// closed for every record, so other programs may read or delete it while the
// program runs. A file that has grown past its limit loses its oldest lines
// before the next record goes in.
//
// Not guarded against concurrent use: the owner serialises records.

#include "framework/File.h"
#include "framework/String.h"
#include "log/LogAppender.h"

class XMFCFileLogAppender : public XLogAppender
{
public:
    XMFCFileLogAppender(int threshold, std::string layout, const CString& filePath);
    ~XMFCFileLogAppender() override;

    // False when the record could not be written; the next record tries afresh.
    [[nodiscard]] bool Append(int level, const std::string& message) override;

private:
    // Drops lineCount lines from the open file, counted from the start of the
    // line holding its first digit (the first record starts with its date), so
    // that a heading before the records survives.
    void TrimLeadingLines(int lineCount);

    CString m_filePath;
    CFile m_file;
    // Set while a file this appender has just created is open.
    bool m_justCreated = false;
};
