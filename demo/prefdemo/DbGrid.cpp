// The grid over a table: moving between records, editing in place, inserting and deleting.

#include "DbGrid.h"

#include "DbError.h"
#include "DemoMessages.h"
#include "FieldLengthValidator.h"
#include "RowIndicator.h"
#include "Table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>

namespace {

// The in-place editor of a text field takes no more characters than the field
// holds; what the field holds already is shown whole.
class FieldSizeDelegate : public QStyledItemDelegate
{
public:
    FieldSizeDelegate(DbGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        auto *model = qobject_cast<QSqlTableModel *>(m_grid->model());
        if (line && model && m_grid->table()) {
            const int size = m_grid->table()->FieldSize(model->record().fieldName(index.column()));
            if (size >= 0) {
                auto *validator = new FieldLengthValidator(size, line);
                QObject::connect(line, &QLineEdit::textChanged, validator,
                                 &FieldLengthValidator::SetCurrentText);
                line->setValidator(validator);
            }
        }
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *validator = editor->findChild<FieldLengthValidator *>())
            validator->SetCurrentText(index.data(Qt::EditRole).toString());
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    DbGrid *m_grid;
};

} // namespace

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    setVerticalHeader(new RowIndicator(this));
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setItemDelegate(new FieldSizeDelegate(this));
    connect(qApp, &QApplication::focusChanged, this, &DbGrid::OnFocusChanged);
    FitRowHeight();
}

void DbGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
}

// Rows as high as a line of text with a small margin, not Qt's roomy default.
void DbGrid::FitRowHeight()
{
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void DbGrid::SetTable(Table *table)
{
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    setModel(table ? table->Model() : nullptr);
    if (!table)
        return;
    connect(table->Model(), &QAbstractItemModel::modelReset, this, &DbGrid::ShowColumns);
    connect(table, &Table::CurrentRowChanged, this, &DbGrid::FollowTable);
    connect(table, &Table::StateChanged, verticalHeader()->viewport(),
            qOverload<>(&QWidget::update));
    connect(table, &Table::StateChanged, this, [this](Table::State state) {
        if (state != Table::State::Edit && state != Table::State::Insert)
            m_moveRefused = false;
    });
    // A change typed after a refused move is a new change: its refusal warns again.
    connect(table->Model(), &QAbstractItemModel::dataChanged, this, [this] {
        if (m_table && !m_table->Changing())
            m_moveRefused = false;
    });
    ShowColumns();
}

void DbGrid::SetColumns(const QStringList &fieldNames)
{
    m_columns = fieldNames;
    ShowColumns();
}

void DbGrid::ShowColumns()
{
    auto *model = qobject_cast<QSqlTableModel *>(this->model());
    if (!model)
        return;
    const QSqlRecord fields = model->record();
    for (int column = 0; column < fields.count(); ++column)
        setColumnHidden(column, !m_columns.contains(fields.fieldName(column), Qt::CaseInsensitive));
}

// The table moved its current record (open, post, cancel, delete): show it.
void DbGrid::FollowTable()
{
    if (!m_table)
        return;
    const int row = m_table->CurrentRow();
    int column = currentIndex().column();
    if (column < 0 || isColumnHidden(column)) {
        column = 0;
        while (column < model()->columnCount() && isColumnHidden(column))
            ++column;
    }
    m_following = true;
    if (row < 0)
        setCurrentIndex(QModelIndex());
    else
        setCurrentIndex(model()->index(row, column));
    m_following = false;
    verticalHeader()->viewport()->update();
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !m_table || !m_table->Active() || m_table->Changing() ||
        !current.isValid() || current.row() == m_table->CurrentRow())
        return;
    MoveTo(current.row());
    // A refused move (the pending edit could not be posted) stays where it was.
    if (current.row() != m_table->CurrentRow())
        QMetaObject::invokeMethod(this, &DbGrid::FollowTable, Qt::QueuedConnection);
}

// Moving posts the pending change. When the table refuses it, the user stays on
// the record with the change kept and is told how to drop it; the next move
// after that drops it and goes on, so that nobody is held on a record whose
// change can never be written.
void DbGrid::MoveTo(int row)
{
    LeaveRecord([&](Table::PendingChange pending) { m_table->MoveTo(row, pending); });
}

template <typename Leave> void DbGrid::LeaveRecord(Leave leave)
{
    if (m_moveRefused) {
        m_moveRefused = false;
        Run([&] { leave(Table::PendingChange::Drop); });
        return;
    }
    try {
        leave(Table::PendingChange::Post);
    } catch (const DbError &error) {
        const bool pending =
            m_table->state() == Table::State::Edit || m_table->state() == Table::State::Insert;
        m_moveRefused = pending;
        emit ErrorRaised(pending
                             ? error.message() + QLatin1Char(' ') + DemoMessages::ChangeKeptOnMove()
                             : error.message(),
                         error.detail());
    } catch (const std::exception &error) {
        emit ErrorRaised(QString::fromUtf8(error.what()), QString());
    }
}

// Opening the in-place editor puts the record into the edit state, as typing
// into a data-aware grid does.
bool DbGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool editing = QTableView::edit(index, trigger, event);
    if (editing && m_table && m_table->state() == Table::State::Browse)
        Run([&] { m_table->Edit(); });
    return editing;
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    if (!m_table || !m_table->Active() || state() == QAbstractItemView::EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
    const bool atLastRow = currentIndex().row() == model()->rowCount() - 1;
    // A new record is another record: leaving this one is a move.
    auto insertAt = [this](bool append) {
        LeaveRecord([&](Table::PendingChange pending) {
            if (pending == Table::PendingChange::Drop)
                m_table->Cancel();
            if (append)
                m_table->Append();
            else
                m_table->Insert();
        });
    };
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        insertAt(false);
    } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        if (m_table->RecordCount() > 0 && ConfirmDelete())
            Run([&] { m_table->Delete(); });
    } else if (event->key() == Qt::Key_Down && atLastRow &&
               !(m_table->state() == Table::State::Insert && !m_table->Modified())) {
        insertAt(true);
    } else if (event->key() == Qt::Key_Escape) {
        Run([&] { m_table->Cancel(); });
    } else {
        QTableView::keyPressEvent(event);
    }
}

void DbGrid::OnFocusChanged(QWidget *old, QWidget *now)
{
    const bool wasInside = old && (old == this || isAncestorOf(old));
    const bool isInside = now && (now == this || isAncestorOf(now));
    if (!wasInside || isInside || !m_table)
        return;
    if (m_table->state() == Table::State::Insert && !m_table->Modified())
        Run([&] { m_table->Cancel(); });
}

bool DbGrid::ConfirmDelete()
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    DemoMessages::ConfirmDeleteRecord(), QMessageBox::NoButton, this);
    QPushButton *yes = box.addButton(DemoMessages::Yes(), QMessageBox::YesRole);
    QPushButton *no = box.addButton(DemoMessages::No(), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

// A dotted frame inside the current cell while the grid has the focus.
void DbGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (!hasFocus() || !currentIndex().isValid() || state() == QAbstractItemView::EditingState)
        return;
    const QRect cell = visualRect(currentIndex()).adjusted(1, 1, -2, -2);
    if (!cell.isValid())
        return;
    QPainter painter(viewport());
    const bool selected = selectionModel() && selectionModel()->isSelected(currentIndex());
    painter.setPen(QPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text), 1,
                        Qt::DotLine));
    painter.drawRect(cell);
}

void DbGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void DbGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

template <typename Operation> void DbGrid::Run(Operation operation)
{
    try {
        operation();
    } catch (const DbError &error) {
        emit ErrorRaised(error.message(), error.detail());
    } catch (const hx::Exception &error) {
        emit ErrorRaised(error.message(), QString());
    } catch (const std::exception &error) {
        emit ErrorRaised(QString::fromUtf8(error.what()), QString());
    }
}
