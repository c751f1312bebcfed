// What the user types cut to a text field's size, never inside a surrogate pair.

#include "FieldLengthValidator.h"

#include "TextLength.h"

namespace {

// The length of the common start of A and B, not ending inside a surrogate pair.
qsizetype CommonPrefix(const QString &a, const QString &b)
{
    qsizetype n = 0;
    const qsizetype limit = qMin(a.size(), b.size());
    while (n < limit && a[n] == b[n])
        ++n;
    if (n > 0 && a[n - 1].isHighSurrogate())
        --n;
    return n;
}

// The length of the common end of A and B that does not reach into the first
// Skip units of either, not starting inside a surrogate pair.
qsizetype CommonSuffix(const QString &a, const QString &b, qsizetype skip)
{
    qsizetype n = 0;
    const qsizetype limit = qMin(a.size(), b.size()) - skip;
    while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    if (n > 0 && a[a.size() - n].isLowSurrogate())
        --n;
    return n;
}

// The first Characters whole characters of Text; broken surrogate halves are dropped.
QString TakeCharacters(QStringView text, qsizetype characters)
{
    QString taken;
    for (qsizetype i = 0; i < text.size() && characters > 0; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            taken += c;
            taken += text[++i];
        } else if (!c.isSurrogate()) {
            taken += c;
        } else {
            continue;
        }
        --characters;
    }
    return taken;
}

} // namespace

FieldLengthValidator::FieldLengthValidator(int characters, QObject *parent)
    : QValidator(parent), m_characters(characters)
{
}

QValidator::State FieldLengthValidator::validate(QString &input, int &pos) const
{
    if (input == m_current)
        return Acceptable;
    // The edit replaced the middle of the current text with Inserted.
    const qsizetype prefix = CommonPrefix(input, m_current);
    const qsizetype suffix = CommonSuffix(input, m_current, prefix);
    const QStringView inserted = QStringView(input).mid(prefix, input.size() - prefix - suffix);
    const qsizetype kept = CharacterCount(QStringView(input).left(prefix)) +
                           CharacterCount(QStringView(input).right(suffix));
    const qsizetype room = qMax<qsizetype>(0, m_characters - kept);
    const QString fitting = TakeCharacters(inserted, room);
    if (fitting.size() == inserted.size())
        return Acceptable;
    input = input.left(prefix) + fitting + input.right(suffix);
    pos = int(prefix + fitting.size());
    return Acceptable;
}
