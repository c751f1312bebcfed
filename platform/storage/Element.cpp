#include "storage/Element.h"

namespace hx::cfb {

Element::Ptr Element::NewStorage(const QString &Name)
{
    auto E = std::make_shared<Element>();
    E->Name = Name;
    E->IsStorage = true;
    return E;
}

Element::Ptr Element::NewStream(const QString &Name)
{
    auto E = std::make_shared<Element>();
    E->Name = Name;
    return E;
}

Element::Ptr Element::Find(const QString &ChildName) const
{
    auto It = Items.find(ChildName);
    return It == Items.end() ? nullptr : It->second;
}

bool Element::HasDamage() const
{
    if (Damaged)
        return true;
    for (const auto &[Name, Child] : Items) {
        if (Child->HasDamage())
            return true;
    }
    return false;
}

void Element::MarkRemoved()
{
    Removed = true;
    for (const auto &[Name, Child] : Items)
        Child->MarkRemoved();
}

} // namespace hx::cfb
