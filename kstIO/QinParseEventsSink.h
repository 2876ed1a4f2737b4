#pragma once
// IQinParseEventsSink: told of every command the QIN parser reads, one
// handler per command class. The command belongs to the parser and is
// deleted right after the handlers ran: a sink that keeps it takes a Clone.

class CPACommand;
class CINCommand;
class CPDCommand;
class CPUCommand;
class CSPCommand;

class IQinParseEventsSink
{
public:
    virtual ~IQinParseEventsSink() = default;

    virtual void OnCommand(const CPACommand&) {}
    virtual void OnCommand(const CINCommand&) {}
    virtual void OnCommand(const CPDCommand&) {}
    virtual void OnCommand(const CPUCommand&) {}
    virtual void OnCommand(const CSPCommand&) {}
};
