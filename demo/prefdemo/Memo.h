// A multi-line edit whose text is a list of lines, so that a setting can keep it.

#pragma once

#include <QPlainTextEdit>
#include <QStringList>

// A multi-line edit whose text is a list of lines, the property Lines.
class Memo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)

public:
    explicit Memo(QWidget *parent = nullptr);

    // A final line break ends the last line; it does not start an empty one.
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
};
