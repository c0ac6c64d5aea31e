/*
 * Fills in the title in one left-to-right pass, so inserted text is not scanned again.
 */
#include "ProgressTitle.h"

#include <string>

CString FormatProgressTitle(const CString& format, int percent)
{
    CString title;
    title.reserve(format.size() + 4);
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        // Both characters are consumed together: "%%d" gives "%d", not the number. A final "%" is
        // copied.
        if (format[i] == L'%' && i + 1 < format.size())
        {
            if (format[i + 1] == L'd')
            {
                title += std::to_wstring(percent);
                ++i;
                continue;
            }
            if (format[i + 1] == L'%')
            {
                title += L'%';
                ++i;
                continue;
            }
        }
        title += format[i];
    }
    return title;
}
