#pragma once

#include <QStringList>
#include <QWidget>

// A control with a string-list property, as a memo's lines are.
class StringListBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ lines WRITE setLines)

public:
    explicit StringListBox(QWidget *parent = nullptr) : QWidget(parent) {}
    QStringList lines() const { return m_lines; }
    void setLines(const QStringList &value) { m_lines = value; }

private:
    QStringList m_lines;
};
