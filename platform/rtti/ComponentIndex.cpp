#include "rtti/ComponentIndex.h"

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

ComponentIndex::ComponentIndex(QObject *Owner) : FOwner(Owner), FGeneration(NextGeneration())
{
    Indexes().insert(Owner, this);
    // Made when the owner's components are first looked up, after its own
    // handlers of destroyed(): those still find their components through it.
    connect(Owner, &QObject::destroyed, this, [this] { delete this; });
}

ComponentIndex::~ComponentIndex()
{
    Indexes().remove(FOwner);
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
    // Installing again moves the filter to the front; the connection is made once.
    Object->installEventFilter(this);
    connect(Object, &QObject::objectNameChanged, this, &ComponentIndex::Invalidate,
            Qt::UniqueConnection);
}

void ComponentIndex::Build()
{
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
    char buffer[256];
    while (!pending.isEmpty()) {
        QObject *object = pending.takeLast();
        if (object == this)
            continue;
        Watch(object);
        const QString name = object->objectName();
        if (!name.isEmpty()) {
            const QByteArray key = FoldedName(name, buffer, sizeof buffer);
            if (!FByName.contains(key))
                FByName.insert(QByteArray(key.constData(), key.size()), object);
        }
        pushChildren(object);
    }
    FBuilt = true;
}

QObject *ComponentIndex::Find(QStringView Name)
{
    if (!FBuilt)
        Build();
    char buffer[256];
    const auto it = FByName.constFind(FoldedName(Name, buffer, sizeof buffer));
    return it == FByName.cend() ? nullptr : it.value().data();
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
