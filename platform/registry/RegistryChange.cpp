// One change to a hive applied to a tree of keys and values.

#include "registry/RegistryChange.h"

namespace hx {

bool RegChange::ApplyTo(RegTree &Tree) const
{
    switch (Action) {
    case CreateKey: {
        const qsizetype keys = Tree.Keys().size();
        Tree.EnsureKey(KeyPath);
        return Tree.Keys().size() != keys;
    }
    case DeleteKey:
        return Tree.RemoveKey(KeyPath);
    case SetValue:
        return Tree.SetValue(KeyPath, Value);
    case DeleteValue:
        return Tree.RemoveValue(KeyPath, Value.Name);
    }
    return true;
}

} // namespace hx
