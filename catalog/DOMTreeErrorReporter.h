#pragma once
// The error handler of every catalog parse: a parse error or fatal error is
// logged with its place, written to standard output and to the debugger,
// and ends the parse by being rethrown; warnings are ignored.

#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>

class DOMTreeErrorReporter : public xercesc::ErrorHandler
{
public:
    void warning(const xercesc::SAXParseException&) override {}
    [[noreturn]] void error(const xercesc::SAXParseException& error) override;
    [[noreturn]] void fatalError(const xercesc::SAXParseException& error) override;
    void resetErrors() override {}

private:
    [[noreturn]] static void Report(const char* kind, const xercesc::SAXParseException& error);
};
