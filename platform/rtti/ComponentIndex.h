// A form's named descendants by folded name, so that finding a component needs no walk.

#pragma once

#include "rtti/FoldedKey.h"

#include <deque>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QStringView>

class QEvent;

namespace hx {

// The named descendants of one owner (a form) by folded name, kept for as
// long as the owner lives, so that looking a component up does not walk the
// form. It answers as the walk does: the first descendant, depth first in
// creation order, whose name matches without regard to case. It watches every
// object below the owner and starts again after a child is added, removed or
// renamed anywhere in the tree; Generation() then changes, so that whoever
// kept an answer knows to ask again.
class ComponentIndex : public QObject
{
public:
    // The index of Owner, made at the first call; it goes with its owner.
    static ComponentIndex *For(QObject *Owner);
    // The index of Owner when one has been made, else null.
    static ComponentIndex *Of(const QObject *Owner);

    ~ComponentIndex() override;

    QObject *Find(const QString &Name);
    // Changes whenever Find could answer differently; never repeats, also
    // across indexes. Asking for it starts the watch.
    quint64 Generation();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    class TreeWatcher;

    explicit ComponentIndex(QObject *Owner);
    void Invalidate();
    void Build();
    void Watch(QObject *Object);
    void WatchOwnerGoing();

    QObject *FOwner;
    bool FBuilt = false;
    quint64 FGeneration;
    // Children coming and going are seen by one filter on the application;
    // without an application, by a filter on every object.
    bool FAppWatches;
    QHash<FoldedKey, QPointer<QObject>> FByName;
    // One observer on the name of every object watched: far lighter than a
    // connection each, and let go with the object or with the index. A deque
    // never moves them once they are linked; each holds only the index.
    struct NameChanged
    {
        ComponentIndex *Index;
        void operator()() const { Index->Invalidate(); }
    };
    std::deque<QPropertyChangeHandler<NameChanged>> FNameWatches;
};

// Case-folded UTF-8 bytes of a name, the key of the lookup tables: ASCII is
// folded into Buffer without allocating (the result then refers to Buffer),
// anything else through Unicode case folding.
QByteArray FoldedName(QStringView Name, char *Buffer, qsizetype Capacity);

} // namespace hx
