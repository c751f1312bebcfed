// The check that keeps a text field's editor within the field's size in characters.

#pragma once

#include <QString>
#include <QValidator>

// Keeps what the user types into a text field's editor within the field's size
// in characters: an insertion that would pass it is cut at a character
// boundary, never inside a surrogate pair, and a broken half of a pair is never
// let in. Text that is already there when the editor opens is left alone,
// however long it is: only growing it is held back.
class FieldLengthValidator : public QValidator
{
    Q_OBJECT

public:
    FieldLengthValidator(int characters, QObject *parent = nullptr);

    // The text the editor holds now; edits are measured against it.
    void SetCurrentText(const QString &text) { m_current = text; }

    State validate(QString &input, int &pos) const override;

private:
    int m_characters;
    QString m_current;
};
