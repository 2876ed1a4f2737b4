#include "log/MFCFileLogAppender.h"

#include "framework/Exception.h"

#include <windows.h>

#include <dbghelp.h>

#include <exception>
#include <utility>

namespace
{

// Past this size the oldest lines are dropped before the next record.
constexpr ULONGLONG kMaxFileLength = 102400;
constexpr int kLinesDroppedWhenFull = 50;

// Where dropping starts: the start of the line holding the first digit, or of
// the last line when there is no digit at all.
std::string::size_type FindCutPosition(const std::string& text)
{
    std::string::size_type digit = text.find_first_of("0123456789");
    if (digit == std::string::npos)
        digit = text.size();
    if (digit == 0)
        return 0;
    const std::string::size_type lineFeed = text.rfind('\n', digit - 1);
    return lineFeed == std::string::npos ? 0 : lineFeed + 1;
}

} // namespace

XMFCFileLogAppender::XMFCFileLogAppender(int threshold, std::string layout, const CString& filePath)
    : XLogAppender(threshold, std::move(layout)), m_filePath(filePath)
{
}

XMFCFileLogAppender::~XMFCFileLogAppender()
{
    if (m_justCreated && m_file.m_hFile != CFile::hFileNull)
        m_file.Abort();
}

bool XMFCFileLogAppender::Append(int level, const std::string& message)
{
    if (IsBelowThreshold(level))
        return true;
    std::string line;
    if (!FormatLine(level, message, line))
        return false;
    line += "\r\n";

    try
    {
        // A file that opens has its folders; only when it does not may they
        // have been removed since the last record. Making sure of them first
        // every time cost more than the rest of the record (a call into the
        // system per folder of the path).
        if (!m_file.Open(m_filePath, CFile::modeReadWrite))
        {
            ::MakeSureDirectoryPathExists(m_filePath);
            if (!m_file.Open(m_filePath,
                             CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite))
                return false;
            m_justCreated = true;
        }
        else if (m_file.GetLength() > kMaxFileLength)
        {
            // Measured before the record goes in, so the file may end one
            // record over the limit until the next record trims it.
            TrimLeadingLines(kLinesDroppedWhenFull);
        }

        m_file.SeekToEnd();
        // The line and its end in one write, so that no reader sees half a record.
        m_file.Write(line.data(), static_cast<UINT>(line.size()));
        m_file.Close();
        m_justCreated = false;
        return true;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (const std::exception&)
    {
    }
    // A failed record must never stop the program: give the file up and let
    // the next record start afresh.
    if (m_file.m_hFile != CFile::hFileNull)
        m_file.Abort();
    m_justCreated = false;
    return false;
}

void XMFCFileLogAppender::TrimLeadingLines(int lineCount)
{
    const UINT length = static_cast<UINT>(m_file.GetLength());
    std::string text(length, '\0');
    m_file.SeekToBegin();
    const UINT read = m_file.Read(text.data(), length);
    if (read < text.size())
        text.resize(read);

    const std::string::size_type cut = FindCutPosition(text);
    for (int i = 0; i < lineCount && cut < text.size(); ++i)
    {
        const std::string::size_type lineFeed = text.find('\n', cut);
        if (lineFeed == std::string::npos)
            text.erase(cut);
        else if (lineFeed + 1 == text.size())
            text.erase(cut, lineFeed - cut); // the final line feed stays
        else
            text.erase(cut, lineFeed - cut + 1);
    }

    m_file.SeekToBegin();
    m_file.SetLength(0);
    m_file.Write(text.data(), static_cast<UINT>(text.size()));
}
