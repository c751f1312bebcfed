// A dropped or pasted glyph kept off the widgets at the top-left of a form without a layout.

#include "HxSetGlyphPlace.h"

#include <algorithm>
#include <QLayout>
#include <QPointer>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QUndoStack>
#include <QWidget>

namespace HxSet {

namespace {

bool CoversAny(const QRect &Place, const QList<QRect> &Others)
{
    return std::any_of(Others.cbegin(), Others.cend(),
                       [&Place](const QRect &Other) { return Place.intersects(Other); });
}

int UpToGrid(int Value, int Step)
{
    return (Value + Step - 1) / Step * Step;
}

} // namespace

std::optional<QPoint> FreeGlyphPlace(QSize GlyphSize, const QList<QRect> &Others, QSize AreaSize,
                                     QPoint Grid)
{
    if (!CoversAny(QRect(QPoint(0, 0), GlyphSize), Others))
        return std::nullopt;
    const int dx = std::max(Grid.x(), 1);
    const int dy = std::max(Grid.y(), 1);
    for (int y = 0; y + GlyphSize.height() <= AreaSize.height(); y += dy)
        for (int x = 0; x + GlyphSize.width() <= AreaSize.width(); x += dx)
            if (const QRect place(QPoint(x, y), GlyphSize); !CoversAny(place, Others))
                return place.topLeft();
    int bottom = 0;
    for (const QRect &other : Others)
        bottom = std::max(bottom, other.bottom() + 1);
    return QPoint(0, UpToGrid(bottom, dy));
}

namespace {

// The glyph's move, added to the step that brought it, so that undo and redo
// of that one step take it away and back to the same place.
class TGlyphMove : public QUndoCommand
{
public:
    TGlyphMove(QWidget *Glyph, QPoint From, QPoint To, QUndoCommand *Step)
        : QUndoCommand(Step), FGlyph(Glyph), FFrom(From), FTo(To)
    {
    }
    void redo() override
    {
        if (FGlyph)
            FGlyph->move(FTo);
    }
    void undo() override
    {
        if (FGlyph)
            FGlyph->move(FFrom);
    }

private:
    QPointer<QWidget> FGlyph;
    QPoint FFrom, FTo;
};

} // namespace

void PlaceArrivedGlyph(QDesignerFormWindowInterface *FormWindow, QWidget *Glyph,
                       const QUndoCommand *Step)
{
    QWidget *container = Glyph->parentWidget();
    if (!container || container->layout() || Glyph->pos() != QPoint(0, 0) ||
        !FormWindow->isManaged(Glyph))
        return;
    QList<QRect> others;
    for (QObject *child : container->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget != Glyph && FormWindow->isManaged(widget) && !widget->isHidden())
            others.append(widget->geometry());
    }
    const std::optional<QPoint> place =
        FreeGlyphPlace(Glyph->size(), others, container->size(), FormWindow->grid());
    if (!place)
        return;
    QUndoStack *undo = FormWindow->commandHistory();
    if (Step && undo->index() > 0 && undo->command(undo->index() - 1) == Step) {
        // The step is done already: its new part is done here once.
        (new TGlyphMove(Glyph, Glyph->pos(), *place, const_cast<QUndoCommand *>(Step)))->redo();
        // A save may have come between the step and this move: the form has
        // changed since.
        FormWindow->setDirty(true);
        return;
    }
    FormWindow->cursor()->setWidgetProperty(Glyph, QStringLiteral("geometry"),
                                            QRect(*place, Glyph->size()));
}

} // namespace HxSet
