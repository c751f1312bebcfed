// The length of a text in characters, as the table's text fields count it.

#pragma once

#include <QStringView>

// Text fields hold characters, not UTF-16 units: a character outside the Basic
// Multilingual Plane counts once.
inline qsizetype CharacterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}
