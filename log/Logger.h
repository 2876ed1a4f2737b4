#pragma once
// XLogger: a named logger that hands each record to its appenders in the
// order they were added.

#include "log/LogAppender.h"

#include <memory>
#include <string>
#include <vector>

class XLogger
{
public:
    explicit XLogger(std::string name);
    XLogger(const XLogger&) = delete;
    XLogger& operator=(const XLogger&) = delete;
    ~XLogger();

    // Names the appender after this logger and takes it over. Always true.
    [[nodiscard]] bool AddAppender(std::unique_ptr<XLogAppender> appender);

    // Offers the record to every appender, even after one has failed; true only
    // when all of them succeeded.
    [[nodiscard]] bool Log(int level, const std::string& message);

    [[nodiscard]] const std::string& GetName() const noexcept { return m_name; }

private:
    std::vector<std::unique_ptr<XLogAppender>> m_appenders;
    std::string m_name;
};
