// The grid that lists a table's records and makes the row the user picks the current record.

#pragma once

#include "Table.h"

#include <QPointer>
#include <QTableView>

// A grid over one table: one row per record, showing the columns named in
// Columns; the current row is the table's current record. Names are edited in
// place; Insert inserts a record, Down on the last row appends one,
// Ctrl+Delete deletes the current record after asking, Escape cancels an edit.
// A move whose post the table refuses stays put once; the next move drops the
// pending change.
// An inserted record nobody changed is given up when the grid loses the focus.
class DbGrid : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(QStringList Columns READ Columns WRITE SetColumns)

public:
    explicit DbGrid(QWidget *parent = nullptr);

    using QTableView::edit;
    void SetTable(Table *table);
    Table *table() const { return m_table; }
    QStringList Columns() const { return m_columns; }
    void SetColumns(const QStringList &fieldNames);

signals:
    // A table operation started from the grid failed with this message; the
    // detail is the database driver's own text, if any.
    void ErrorRaised(const QString &message, const QString &detail);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    template <typename Operation> void Run(Operation operation);
    void ShowColumns();
    void FitRowHeight();
    void FollowTable();
    void MoveTo(int row);
    template <typename Leave> void LeaveRecord(Leave leave);
    void OnFocusChanged(QWidget *old, QWidget *now);
    bool ConfirmDelete();

    QPointer<Table> m_table;
    QStringList m_columns;
    bool m_following = false;
    // The last move was refused and left the change pending: the next one drops it.
    bool m_moveRefused = false;
};
