// The marks of the current record, painted in the column beside the grid's rows.

#include "RowIndicator.h"

#include "DbGrid.h"
#include "Table.h"

#include <QPainter>

RowIndicator::RowIndicator(DbGrid *grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setFixedWidth(12);
    setHighlightSections(false);
    setSectionsClickable(false);
}

void RowIndicator::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The option gets no text, so the style draws a bare header cell without the row number Qt
    // would put there.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    const Table *table = m_grid->table();
    // A closed or empty table has current row -1, which matches no section, so no mark is drawn.
    if (!table || table->CurrentRow() != logicalIndex)
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->setBrush(palette().color(QPalette::ButtonText));
    const QPoint c = rect.center();
    switch (table->state()) {
    case Table::State::Edit:
        painter->drawText(rect, Qt::AlignCenter, QStringLiteral("I"));
        break;
    case Table::State::Insert:
        painter->drawText(rect, Qt::AlignCenter, QStringLiteral("*"));
        break;
    default:
        // A triangle pointing right, 4 wide and 8 high: around a centre of (6, 10) its corners are
        // (4, 6), (8, 10) and (4, 14).
        painter->drawPolygon(QPolygon({c + QPoint(-2, -4), c + QPoint(2, 0), c + QPoint(-2, 4)}));
        break;
    }
    painter->restore();
}
