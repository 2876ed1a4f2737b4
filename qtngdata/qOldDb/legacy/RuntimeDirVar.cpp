#include "qtngdata/qOldDb/legacy/RuntimeDirVar.h"

#include "foundation/BoundedFormat.h"

void QRuntimeDirVar::Evaluate()
{
    const char* base = m_base.GetValue();
    const char* appType = m_appType.GetValue();
    const char* separator = appType[0] != '\0' ? "_" : "";
    const char* locale = m_locale.GetValue();
    // A base near its full length leaves no room for the rest; the folder is
    // then cut short, names no existing folder and lookups under it find
    // nothing, as for an unset base.
    FormatTo255(m_value, "%s\\runtime_%s%s%s\\", base, locale, separator, appType);
}
