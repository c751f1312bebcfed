// The up-down control: stepping within its bounds, keys, and the line edit associated with it.

#include "UpDown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

// Drawn over the arrow buttons, which cover the whole control, while the
// control has the focus; clicks pass through it.
class FocusMark : public QWidget
{
public:
    explicit FocusMark(QWidget *control) : QWidget(control), m_control(control)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_control->hasFocus())
            return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        // A width of 20 becomes 17, and the one-pixel pen then covers columns 1 to 18, leaving one
        // column free on either side.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }

private:
    QWidget *m_control;
};

} // namespace

UpDown::UpDown(QWidget *parent)
    : QWidget(parent), m_focusMark(new FocusMark(this)), m_up(new QToolButton(this)),
      m_down(new QToolButton(this))
{
    setFocusPolicy(Qt::TabFocus);
    for (QToolButton *button : {m_up, m_down}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { StepBy(-1); });
}

void UpDown::SetPosition(int value)
{
    value = Bounded(value);
    const bool changed = value != m_position;
    m_position = value;
    // Done even when the position stays the same, since the edit may still show other text, such
    // as 500 with a Max of 100.
    ShowPositionInAssociate();
    if (changed)
        emit PositionChanged(m_position);
}

void UpDown::SetMin(int value)
{
    m_min = value;
    SetPosition(m_position);
}

void UpDown::SetMax(int value)
{
    m_max = value;
    SetPosition(m_position);
}

void UpDown::SetAssociate(const QString &name)
{
    m_associateName = name;
    ResolveAssociate();
}

void UpDown::StepBy(int steps)
{
    // Text the program itself put into the edit raises no textEdited, so it is read here before
    // the step is counted from it.
    TakeTextOfAssociate();
    // Counted in 64 bits, because a position near the int limit plus the increment would overflow
    // an int.
    const qint64 next = qint64(m_position) + qint64(steps) * m_increment;
    // Wrapping lands on the opposite bound and drops the remainder: from 95 by 10 within 0 to 100
    // it gives 0, and without Wrap 100.
    if (m_wrap && next > m_max)
        SetPosition(m_min);
    else if (m_wrap && next < m_min)
        SetPosition(m_max);
    else
        SetPosition(int(qBound(qint64(m_min), next, qint64(m_max))));
}

bool UpDown::event(QEvent *event)
{
    // The associate may come after this control in the form file.
    if (event->type() == QEvent::Polish && !m_associate)
        ResolveAssociate();
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        m_focusMark->update();
    return QWidget::event(event);
}

// Up and Down typed into the associated edit step the position.
bool UpDown::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: a dying associate is no longer a QLineEdit.
    if (event->type() == QEvent::KeyPress && watched == m_associate && isEnabled()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow keys of the numeric pad carry KeypadModifier; with Shift, Ctrl or Alt held, the
        // key goes on to the edit.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Up) {
                StepBy(1);
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                StepBy(-1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        StepBy(1);
    else if (event->key() == Qt::Key_Down)
        StepBy(-1);
    else
        QWidget::keyPressEvent(event);
}

void UpDown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
    m_focusMark->setGeometry(rect());
    // The mark was created before the buttons and lies beneath them until it is raised.
    m_focusMark->raise();
}

void UpDown::ResolveAssociate()
{
    if (m_associate) {
        // Resolving may find the same edit again, and connections left in place would then call
        // the slots twice.
        disconnect(m_associate, nullptr, this, nullptr);
        m_associate->removeEventFilter(this);
    }
    m_associate = nullptr;
    if (m_associateName.isEmpty() || !parentWidget())
        return;
    m_associate =
        parentWidget()->findChild<QLineEdit *>(m_associateName, Qt::FindDirectChildrenOnly);
    if (!m_associate)
        return;
    m_associate->installEventFilter(this);
    // textEdited reports only the user's changes, so the setText in ShowPositionInAssociate does
    // not come back through it.
    connect(m_associate, &QLineEdit::textEdited, this, &UpDown::TakeTextOfAssociate);
    connect(m_associate, &QLineEdit::editingFinished, this, &UpDown::ShowPositionInAssociate);
    ShowPositionInAssociate();
}

// A number typed into the edit is the position; other text leaves it as it is.
void UpDown::TakeTextOfAssociate()
{
    if (!m_associate)
        return;
    bool ok = false;
    const int typed = m_associate->text().trimmed().toInt(&ok);
    if (ok && Bounded(typed) != m_position) {
        // The edit is not rewritten while the user types: with a Min of 10, the 5 of an intended
        // 50 makes the position 10 but stays in the edit until editingFinished.
        m_position = Bounded(typed);
        emit PositionChanged(m_position);
    }
}

void UpDown::ShowPositionInAssociate()
{
    // Setting equal text would still move the cursor to the end and clear the undo history.
    if (m_associate && m_associate->text() != QString::number(m_position))
        m_associate->setText(QString::number(m_position));
}

int UpDown::Bounded(int value) const
{
    // Crossed bounds limit nothing, so both can be moved in turn: from 0 to 100 with position 50,
    // SetMin(200) leaves 50, and SetMax(300) then makes it 200.
    return m_min <= m_max ? qBound(m_min, value, m_max) : value;
}
