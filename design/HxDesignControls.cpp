// The tree with icon images and the paint box the editors' dialogs are built of, and their images.

#include "HxDesignControls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace HxSetting {

namespace {

constexpr int ImageRole = Qt::UserRole + 1;
constexpr int DataRole = Qt::UserRole + 2;
constexpr int ImageSize = 16;

} // namespace

// Tells the tree when in-place editing of a label starts and when it ends with
// a text; an edit cancelled with Escape never reaches setModelData.
class THxTreeView::LabelDelegate : public QStyledItemDelegate
{
public:
    explicit LabelDelegate(THxTreeView *Tree) : QStyledItemDelegate(Tree), FTree(Tree) {}

    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &Option,
                          const QModelIndex &Index) const override
    {
        // Sent before the editor exists, so listeners still find the old label on the node.
        Q_EMIT FTree->Editing(FTree->itemFromIndex(Index));
        return QStyledItemDelegate::createEditor(Parent, Option, Index);
    }

    void setModelData(QWidget *Editor, QAbstractItemModel *Model,
                      const QModelIndex &Index) const override
    {
        QTreeWidgetItem *node = FTree->itemFromIndex(Index);
        const auto *edit = qobject_cast<QLineEdit *>(Editor);
        const QString text = edit ? edit->text() : node->text(0);
        // The text is read off before and Edited sent after the model takes it, so a label that a
        // listener then sets on the node is not overwritten.
        QStyledItemDelegate::setModelData(Editor, Model, Index);
        Q_EMIT FTree->Edited(node, text);
    }

    // Opens the protected initStyleOption to IconRect, which belongs to the tree.
    void InitOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const
    {
        initStyleOption(Option, Index);
    }

private:
    THxTreeView *FTree;
};

THxTreeView::THxTreeView(QWidget *Parent) : QTreeWidget(Parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(ImageSize, ImageSize));
    FDelegate = new LabelDelegate(this);
    setItemDelegate(FDelegate);
}

int THxTreeView::ImageIndex(const QTreeWidgetItem *Node)
{
    // A null node gives -1, a number no image has; a node with nothing stored gives 0.
    return Node ? Node->data(0, ImageRole).toInt() : -1;
}

void THxTreeView::SetImageIndex(QTreeWidgetItem *Node, int Image) const
{
    Node->setData(0, ImageRole, Image);
    // The number is kept even if no image has it: with four images, 3 shows the last, while 4 and
    // -1 show nothing. The icon is fixed here, so SetImages must come before the nodes are given
    // their numbers.
    Node->setIcon(0, Image >= 0 && Image < FImages.size() ? FImages.at(Image) : QIcon());
}

int THxTreeView::Data(const QTreeWidgetItem *Node)
{
    return Node ? Node->data(0, DataRole).toInt() : 0;
}

void THxTreeView::SetData(QTreeWidgetItem *Node, int Value)
{
    Node->setData(0, DataRole, Value);
}

QTreeWidgetItem *THxTreeView::AddNode(QTreeWidgetItem *Parent, const QString &Text)
{
    auto *node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(this);
    node->setText(0, Text);
    SetData(node, 0);
    SetImageIndex(node, 0);
    return node;
}

QRect THxTreeView::IconRect(const QModelIndex &Index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(Index);
    FDelegate->InitOption(&option, Index);
    // Makes the style lay out a place for the icon even on a node that shows none, so that IconAt
    // and IconCenter work there too.
    option.features |= QStyleOptionViewItem::HasDecoration;
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

QTreeWidgetItem *THxTreeView::IconAt(const QPoint &Point) const
{
    const QModelIndex index = indexAt(Point);
    if (!index.isValid())
        return nullptr;
    return IconRect(index).contains(Point) ? itemFromIndex(index) : nullptr;
}

QPoint THxTreeView::IconCenter(const QTreeWidgetItem *Node) const
{
    return IconRect(indexFromItem(Node)).center();
}

QTreeWidgetItem *THxTreeView::Selected() const
{
    QTreeWidgetItem *node = currentItem();
    // A node stays current when its selection is cleared; it is then not reported.
    return node && node->isSelected() ? node : nullptr;
}

void THxTreeView::mouseReleaseEvent(QMouseEvent *Event)
{
    const Qt::MouseButton button = Event->button();
    const QPoint point = Event->position().toPoint();
    QTreeWidget::mouseReleaseEvent(Event);
    Q_EMIT MouseUp(button, point);
}

void THxTreeView::keyPressEvent(QKeyEvent *Event)
{
    // Space ticks or unticks the current node, as a click on its icon does.
    if (Event->key() == Qt::Key_Space && Event->modifiers() == Qt::NoModifier &&
        state() != EditingState)
        if (QTreeWidgetItem *node = currentItem()) {
            // IconCenter works from the node's place on the viewport. A node scrolled out of sight
            // must be brought in first, or a listener passing the point to IconAt would not find
            // it.
            scrollToItem(node);
            Q_EMIT MouseUp(Qt::LeftButton, IconCenter(node));
            Event->accept();
            return;
        }
    QTreeWidget::keyPressEvent(Event);
}

THxPaintBox::THxPaintBox(QWidget *Parent) : QWidget(Parent)
{
    // Without it MouseMove would come only while a button is held.
    setMouseTracking(true);
}

void THxPaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The painter lives only for this call, so listeners must draw directly from the signal.
    Q_EMIT Paint(painter);
}

void THxPaintBox::mousePressEvent(QMouseEvent *Event)
{
    // The base class is not called: its handler would ignore the press and let it go on to the
    // parent widget.
    Q_EMIT MouseDown(Event);
}

void THxPaintBox::mouseMoveEvent(QMouseEvent *Event)
{
    Q_EMIT MouseMove(Event);
}

void THxPaintBox::mouseReleaseEvent(QMouseEvent *Event)
{
    Q_EMIT MouseUp(Event);
}

namespace {

using Painting = void (*)(QPainter &);

QIcon MakeImage(Painting Paint)
{
    QPixmap pixmap(ImageSize, ImageSize);
    // A new pixmap holds undefined pixels, which would show around the drawn shape.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Paint(painter);
    return QIcon(pixmap);
}

void Circle(QPainter &Painter)
{
    Painter.setPen(QPen(QColor(96, 96, 96), 1.2));
    Painter.setBrush(Qt::white);
    Painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
}

void Tick(QPainter &Painter, const QColor &Colour)
{
    QPainterPath tick;
    tick.moveTo(4.5, 8.0);
    tick.lineTo(7.0, 11.0);
    tick.lineTo(12.5, 4.0);
    Painter.setPen(QPen(Colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawPath(tick);
}

void Ball(QPainter &Painter, const QColor &Colour)
{
    // The light centre lies up and left of the ball's own centre at 8, 8, which makes it look
    // round.
    QRadialGradient gradient(QPointF(6, 6), 7);
    gradient.setColorAt(0, Colour.lighter(170));
    gradient.setColorAt(1, Colour.darker(130));
    Painter.setPen(QPen(Colour.darker(160), 1));
    Painter.setBrush(gradient);
    Painter.drawEllipse(QRectF(3, 3, 10, 10));
}

} // namespace

QList<QIcon> PropertyTreeImages()
{
    return {
        MakeImage(Circle),
        MakeImage([](QPainter &P) {
            // The circle goes first, because its white filling would cover the tick.
            Circle(P);
            Tick(P, QColor(0, 64, 224));
        }),
        MakeImage([](QPainter &P) { Ball(P, QColor(150, 150, 150)); }),
        MakeImage([](QPainter &P) { Ball(P, QColor(0, 170, 0)); }),
    };
}

QList<QIcon> QuickSelectImages()
{
    // Numbers 0 and 1 match PropertyTreeImages, but 2 is a grey tick here and a grey ball there,
    // so a tree's numbers hold only for the list it was given.
    return {
        MakeImage(Circle),
        MakeImage([](QPainter &P) {
            Circle(P);
            Tick(P, QColor(0, 64, 224));
        }),
        MakeImage([](QPainter &P) {
            Circle(P);
            Tick(P, QColor(150, 150, 150));
        }),
    };
}

} // namespace HxSetting
