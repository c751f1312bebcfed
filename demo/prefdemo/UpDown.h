// An up-down control that steps an integer position and can show it in a line edit.

#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

// An up-down control: two arrow buttons that step an integer Position within
// [Min, Max]. When associated with a line edit, the edit shows the position, a
// number typed into it becomes the position, and its Up and Down keys step the
// position as this control's own do. A dotted frame marks the focus.
class UpDown : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Position READ Position WRITE SetPosition NOTIFY PositionChanged)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(bool Wrap READ Wrap WRITE SetWrap)
    Q_PROPERTY(QString Associate READ Associate WRITE SetAssociate)

public:
    explicit UpDown(QWidget *parent = nullptr);

    int Position() const { return m_position; }
    void SetPosition(int value);
    int Min() const { return m_min; }
    void SetMin(int value);
    int Max() const { return m_max; }
    void SetMax(int value);
    int Increment() const { return m_increment; }
    void SetIncrement(int value) { m_increment = value; }
    bool Wrap() const { return m_wrap; }
    void SetWrap(bool value) { m_wrap = value; }

    // The object name of the associated line edit, a sibling of this control.
    QString Associate() const { return m_associateName; }
    void SetAssociate(const QString &name);
    QLineEdit *AssociateEdit() const { return m_associate; }

    void StepBy(int steps);

signals:
    void PositionChanged(int position);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ResolveAssociate();
    void TakeTextOfAssociate();
    void ShowPositionInAssociate();
    int Bounded(int value) const;

    QWidget *m_focusMark;
    QToolButton *m_up;
    QToolButton *m_down;
    QPointer<QLineEdit> m_associate;
    QString m_associateName;
    int m_position = 0;
    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
    bool m_wrap = false;
};
