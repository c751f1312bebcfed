#pragma once

#include <QObject>
#include <QStringList>
#include <QWidget>

// The controls of the demonstration form, reduced to the properties that are kept.
class StorageTestControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ lines WRITE setLines)
    Q_PROPERTY(bool Checked READ checked WRITE setChecked)
    Q_PROPERTY(int Position READ position WRITE setPosition)
    Q_PROPERTY(QString Text READ text WRITE setText)

public:
    StorageTestControl(const QString &Name, QObject *Parent) : QObject(Parent)
    {
        setObjectName(Name);
    }

    QStringList lines() const { return m_lines; }
    void setLines(const QStringList &V) { m_lines = V; }
    bool checked() const { return m_checked; }
    void setChecked(bool V) { m_checked = V; }
    int position() const { return m_position; }
    void setPosition(int V) { m_position = V; }
    QString text() const { return m_text; }
    void setText(const QString &V) { m_text = V; }

private:
    QStringList m_lines;
    bool m_checked = false;
    int m_position = 0;
    // Not empty, so a Text that was never written can be told from one set to the empty string.
    QString m_text = QStringLiteral("initial");
};

struct StorageTestForm
{
    StorageTestForm()
    {
        Form.setObjectName(QStringLiteral("Form1"));
        // Form is the parent and deletes the controls with itself; the pointers are for access and
        // must not be deleted by a test.
        Memo1 = new StorageTestControl(QStringLiteral("Memo1"), &Form);
        CheckBox1 = new StorageTestControl(QStringLiteral("CheckBox1"), &Form);
        UpDown1 = new StorageTestControl(QStringLiteral("UpDown1"), &Form);
        Edit1 = new StorageTestControl(QStringLiteral("Edit1"), &Form);
    }

    QWidget Form;
    StorageTestControl *Memo1;
    StorageTestControl *CheckBox1;
    StorageTestControl *UpDown1;
    StorageTestControl *Edit1;
};
