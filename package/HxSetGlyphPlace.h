// Where a settings component's glyph goes when it arrives on a form without a layout.

#pragma once

#include <optional>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QDesignerFormWindowInterface;
class QUndoCommand;
class QWidget;

namespace HxSet {

// The place for a glyph of GlyphSize that landed at the top-left corner of an
// area of AreaSize among the Others: none when it covers none of them there.
// Otherwise the first place on the Grid, row by row from the top-left, where
// it covers none; below them all when the area has no such place.
std::optional<QPoint> FreeGlyphPlace(QSize GlyphSize, const QList<QRect> &Others, QSize AreaSize,
                                     QPoint Grid);

// A glyph that a drop or paste (the undo Step, when it is still the last one
// done) has just brought: at the top-left corner of a container without a
// layout, over other widgets, it moves to a free place, as part of that
// step. Anywhere else it stays where it landed.
void PlaceArrivedGlyph(QDesignerFormWindowInterface *FormWindow, QWidget *Glyph,
                       const QUndoCommand *Step);

} // namespace HxSet
