// The column beside the grid's rows that marks the current record and its state.

#pragma once

#include <QHeaderView>

class DbGrid;

// The narrow column left of the grid's rows: a triangle at the current record,
// an I-beam while it is edited, an asterisk while it is inserted.
class RowIndicator : public QHeaderView
{
    Q_OBJECT

public:
    explicit RowIndicator(DbGrid *grid);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    DbGrid *m_grid;
};
