// One change to a hive applied to a tree of keys and values.

#include "registry/RegistryChange.h"

namespace hx {

void RegChange::ApplyTo(RegTree &Tree) const
{
    switch (Action) {
    case CreateKey:
        Tree.EnsureKey(KeyPath);
        break;
    case DeleteKey:
        Tree.RemoveKey(KeyPath);
        break;
    case SetValue:
        Tree.SetValue(KeyPath, Value);
        break;
    case DeleteValue:
        Tree.RemoveValue(KeyPath, Value.Name);
        break;
    }
}

} // namespace hx
