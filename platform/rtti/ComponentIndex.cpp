// The index of a form's named descendants, and the watch that keeps it up to date.

#include "rtti/ComponentIndex.h"

#include <QCoreApplication>
#include <QEvent>

namespace hx {

namespace {

quint64 NextGeneration()
{
    static quint64 generation = 0;
    return ++generation;
}

QHash<const QObject *, ComponentIndex *> &Indexes()
{
    static QHash<const QObject *, ComponentIndex *> indexes;
    return indexes;
}

} // namespace

// Children come and go through events that every object of the application's
// thread sends through the application: one filter there sees them all, so
// that no object below an owner needs a filter of its own.
class ComponentIndex::TreeWatcher : public QObject
{
public:
    static bool EnsureInstalled()
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return false;
        static TreeWatcher *watcher = nullptr;
        static QCoreApplication *watched = nullptr;
        if (watched != app) {
            delete watcher;
            watcher = new TreeWatcher;
            app->installEventFilter(watcher);
            watched = app;
        }
        return true;
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if ((Event->type() == QEvent::ChildAdded || Event->type() == QEvent::ChildRemoved) &&
            !Indexes().isEmpty()) {
            // Every owner above the object answers for it.
            for (QObject *object = Watched; object; object = object->parent())
                if (ComponentIndex *index = Indexes().value(object))
                    index->Invalidate();
        }
        return false;
    }
};

QByteArray FoldedName(QStringView Name, char *Buffer, qsizetype Capacity)
{
    if (Name.size() <= Capacity) {
        qsizetype i = 0;
        for (; i < Name.size(); ++i) {
            const char16_t c = Name.at(i).unicode();
            if (c >= 0x80)
                break;
            Buffer[i] = char(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
        }
        if (i == Name.size())
            return QByteArray::fromRawData(Buffer, Name.size());
    }
    return Name.toString().toCaseFolded().toUtf8();
}

ComponentIndex *ComponentIndex::For(QObject *Owner)
{
    if (!Owner)
        return nullptr;
    if (ComponentIndex *index = Of(Owner))
        return index;
    return new ComponentIndex(Owner);
}

ComponentIndex *ComponentIndex::Of(const QObject *Owner)
{
    return Indexes().value(Owner);
}

ComponentIndex::ComponentIndex(QObject *Owner)
    : FOwner(Owner), FGeneration(NextGeneration()), FAppWatches(TreeWatcher::EnsureInstalled())
{
    Indexes().insert(Owner, this);
    WatchOwnerGoing();
}

ComponentIndex::~ComponentIndex()
{
    Indexes().remove(FOwner);
}

void ComponentIndex::WatchOwnerGoing()
{
    // Made when the owner's components are first looked up, after its own
    // handlers of destroyed(): those still find their components through it.
    connect(FOwner, &QObject::destroyed, this, [this] { delete this; });
}

void ComponentIndex::Invalidate()
{
    if (!FBuilt)
        return;
    FBuilt = false;
    FByName.clear();
    FGeneration = NextGeneration();
}

void ComponentIndex::Watch(QObject *Object)
{
    if (!FAppWatches)
        Object->installEventFilter(this);
    auto &watch = FNameWatches.emplace_back(NameChanged{this});
    Object->bindableObjectName().observe(&watch);
}

void ComponentIndex::Build()
{
    // Every object is watched afresh: those watched before let go first.
    FNameWatches.clear();
    Watch(FOwner);
    // Depth first in creation order, without recursion; the first object of
    // each name is the one kept.
    QObjectList pending;
    const auto pushChildren = [&pending](const QObject *Parent) {
        const QObjectList &children = Parent->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.append(*it);
    };
    pushChildren(FOwner);
    while (!pending.isEmpty()) {
        QObject *object = pending.takeLast();
        Watch(object);
        FoldedKey key{object->objectName()};
        if (!key.Name.isEmpty()) {
            // One look-up a name: an entry made now is the name's first object.
            const qsizetype known = FByName.size();
            QPointer<QObject> &entry = FByName[std::move(key)];
            if (FByName.size() != known)
                entry = object;
        }
        pushChildren(object);
    }
    FBuilt = true;
}

QObject *ComponentIndex::Find(const QString &Name)
{
    if (!FBuilt)
        Build();
    const auto it = FByName.constFind(FoldedKey{Name});
    return it == FByName.cend() ? nullptr : it.value().data();
}

quint64 ComponentIndex::Generation()
{
    if (!FBuilt)
        Build();
    return FGeneration;
}

bool ComponentIndex::eventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        Invalidate();
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace hx
