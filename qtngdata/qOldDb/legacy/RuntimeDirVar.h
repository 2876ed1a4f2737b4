#pragma once
// QRuntimeDirVar: the runtime folder, the export base folder followed by a
// folder named after the locale and, when there is one, the application type
// (C:\Data\runtime_us_vw\). Data files such as textures are looked up below it.

#include "qtngdata/qOldDb/legacy/QtngVar.h"

class QRuntimeDirVar : public QtngVarT<255>
{
public:
    // Formed from the given variables, each evaluated (once) when the folder
    // is; the process's own are the ones of QEnv.h.
    QRuntimeDirVar(QtngVarT<255>& base, QtngVarT<4>& locale, QtngVarT<4>& appType) noexcept
        : m_base(base), m_locale(locale), m_appType(appType)
    {
    }

protected:
    void Evaluate() override;

private:
    QtngVarT<255>& m_base;
    QtngVarT<4>& m_locale;
    QtngVarT<4>& m_appType;
};
