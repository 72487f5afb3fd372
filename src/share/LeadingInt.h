#pragma once

#include <QString>

#include <climits>
#include <cstdlib>

// A number as the C library's atoi reads it: leading blanks, an optional
// sign, then digits up to the first other character; 0 when no number starts
// the text. Settings files hold numbers in this form.
inline int ToLeadingInt(const QString& strText)
{
    const long nValue = std::strtol(strText.toLatin1().constData(), nullptr, 10);
    if (nValue > INT_MAX)
        return INT_MAX;
    if (nValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(nValue);
}
