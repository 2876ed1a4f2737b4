#pragma once
// IAnswerSet: named answers to parameter queries, in three families
// (numbers, texts, integers). Names are compared exactly; a name not in its
// family gives false.

#include "framework/String.h"

class IAnswerSet
{
public:
    virtual ~IAnswerSet() = default;

    [[nodiscard]] virtual bool GetNumber(const CString& name, double& value) const = 0;
    [[nodiscard]] virtual bool GetText(const CString& name, CString& value) const = 0;
    [[nodiscard]] virtual bool GetInteger(const CString& name, int& value) const = 0;
};
