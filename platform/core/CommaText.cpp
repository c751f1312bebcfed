// A string list written as one line of comma text, and such a line read back.

#include "core/CommaText.h"

namespace hx {

namespace {

constexpr QChar Quote = u'"';
constexpr QChar Delimiter = u',';

// Blanks and control characters: everything up to and including the space.
bool IsBlank(QChar C)
{
    return C.unicode() >= 1 && C.unicode() <= 0x20;
}

bool NeedsQuotes(const QString &Item)
{
    for (QChar c : Item)
        if (c.unicode() <= 0x20 || c == Quote || c == Delimiter)
            return true;
    return false;
}

QString Quoted(const QString &Item)
{
    QString result = Item;
    result.replace(Quote, QStringLiteral("\"\""));
    return Quote + result + Quote;
}

// The text cut at its first NUL, as a zero-terminated text would be.
QStringView UpToNul(const QString &Text)
{
    const qsizetype nul = Text.indexOf(QChar(0));
    return nul < 0 ? QStringView(Text) : QStringView(Text).left(nul);
}

// Reads a quoted item starting at the opening quote; Pos ends after the closing
// quote, or at the end when the quote is never closed.
QString ExtractQuoted(QStringView Text, qsizetype &Pos)
{
    QString item;
    ++Pos;
    while (Pos < Text.size()) {
        const QChar c = Text.at(Pos++);
        if (c != Quote) {
            item += c;
            continue;
        }
        if (Pos < Text.size() && Text.at(Pos) == Quote) {
            item += Quote;
            ++Pos;
            continue;
        }
        break;
    }
    return item;
}

void SkipBlanks(QStringView Text, qsizetype &Pos)
{
    while (Pos < Text.size() && IsBlank(Text.at(Pos)))
        ++Pos;
}

} // namespace

QString ToCommaText(const QStringList &List)
{
    QString result;
    for (qsizetype i = 0; i < List.size(); ++i) {
        if (i > 0)
            result += Delimiter;
        const QString &item = List.at(i);
        // A comma at the very end adds no item when read back: an empty last
        // item is quoted, as every reader of comma text takes it.
        const bool lastEmpty = item.isEmpty() && i == List.size() - 1;
        result += NeedsQuotes(item) || lastEmpty ? Quoted(item) : item;
    }
    return result;
}

QStringList FromCommaText(const QString &Text)
{
    const QStringView text = UpToNul(Text);
    QStringList list;
    qsizetype pos = 0;
    SkipBlanks(text, pos);
    while (pos < text.size()) {
        if (text.at(pos) == Quote) {
            list.append(ExtractQuoted(text, pos));
        } else {
            const qsizetype start = pos;
            while (pos < text.size() && text.at(pos).unicode() > 0x20 && text.at(pos) != Delimiter)
                ++pos;
            list.append(text.mid(start, pos - start).toString());
        }
        SkipBlanks(text, pos);
        if (pos < text.size() && text.at(pos) == Delimiter) {
            ++pos;
            SkipBlanks(text, pos);
        }
    }
    return list;
}

} // namespace hx
