// The editors' own controls: a tree whose icons tick settings, a paint box, and their images.

#pragma once

#include "HxDesignGlobal.h"

#include <QIcon>
#include <QList>
#include <QTreeWidget>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;
class QPainter;

namespace HxSetting {

// A tree whose nodes carry an image number (normal and selected image alike,
// drawn from the tree's image list) and an integer Data, and that reports
// mouse releases, whether a point lies on a node's icon, and the start and end
// of in-place label editing.
class HXSETDESIGN_EXPORT THxTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit THxTreeView(QWidget *Parent = nullptr);

    void SetImages(const QList<QIcon> &Images) { FImages = Images; }

    static int ImageIndex(const QTreeWidgetItem *Node);
    void SetImageIndex(QTreeWidgetItem *Node, int Image) const;
    static int Data(const QTreeWidgetItem *Node);
    static void SetData(QTreeWidgetItem *Node, int Value);

    // Adds a node with Text under Parent (a top-level node for none), image 0.
    QTreeWidgetItem *AddNode(QTreeWidgetItem *Parent, const QString &Text);

    // The node at Point (viewport coordinates) when Point lies on its icon.
    QTreeWidgetItem *IconAt(const QPoint &Point) const;
    // The centre of Node's icon in viewport coordinates.
    QPoint IconCenter(const QTreeWidgetItem *Node) const;
    // The selected (current) node, or null.
    QTreeWidgetItem *Selected() const;

Q_SIGNALS:
    void MouseUp(Qt::MouseButton Button, const QPoint &Point);
    void Editing(QTreeWidgetItem *Node);
    void Edited(QTreeWidgetItem *Node, const QString &Text);

protected:
    void mouseReleaseEvent(QMouseEvent *Event) override;
    // Space on the current node: MouseUp with the left button at its icon.
    void keyPressEvent(QKeyEvent *Event) override;

private:
    class LabelDelegate;
    QRect IconRect(const QModelIndex &Index) const;
    QList<QIcon> FImages;
    LabelDelegate *FDelegate;
};

// A plain drawing surface that hands its painting and mouse events on.
class HXSETDESIGN_EXPORT THxPaintBox : public QWidget
{
    Q_OBJECT

public:
    explicit THxPaintBox(QWidget *Parent = nullptr);

Q_SIGNALS:
    void Paint(QPainter &Painter);
    void MouseDown(QMouseEvent *Event);
    void MouseMove(QMouseEvent *Event);
    void MouseUp(QMouseEvent *Event);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
};

// The images of the property tree: 0 an empty circle, 1 a circle with a blue
// tick, 2 a grey ball, 3 a green ball.
HXSETDESIGN_EXPORT QList<QIcon> PropertyTreeImages();
// The images of the quick selection: 0 an empty circle, 1 a circle with a
// blue tick, 2 a grey tick on a circle.
HXSETDESIGN_EXPORT QList<QIcon> QuickSelectImages();

} // namespace HxSetting
