#include "DbGrid.h"

#include "DbError.h"
#include "RowIndicator.h"
#include "Table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>

namespace {

// The in-place editor of a text field takes no more than the field holds.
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
            if (size >= 0)
                line->setMaxLength(size);
        }
        return editor;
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
    Run([&] { m_table->MoveTo(current.row()); });
    // A refused move (the pending edit could not be posted) stays where it was.
    if (current.row() != m_table->CurrentRow())
        QMetaObject::invokeMethod(this, &DbGrid::FollowTable, Qt::QueuedConnection);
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
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        Run([&] { m_table->Insert(); });
    } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        if (m_table->RecordCount() > 0 && ConfirmDelete())
            Run([&] { m_table->Delete(); });
    } else if (event->key() == Qt::Key_Down && atLastRow &&
               !(m_table->state() == Table::State::Insert && !m_table->Modified())) {
        Run([&] { m_table->Append(); });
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
    return QMessageBox::question(this, QApplication::applicationName(), tr("Delete record?")) ==
           QMessageBox::Yes;
}

template <typename Operation> void DbGrid::Run(Operation operation)
{
    try {
        operation();
    } catch (const std::exception &error) {
        const auto *hxError = dynamic_cast<const hx::Exception *>(&error);
        emit ErrorRaised(hxError ? hxError->message() : QString::fromUtf8(error.what()));
    }
}
