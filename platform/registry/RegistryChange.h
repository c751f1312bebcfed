// One change to a hive, kept so that a save applies it on top of what others wrote meanwhile.

#pragma once

#include "registry/RegistryTree.h"

namespace hx {

// One change made to a hive: what a TRegistry object did, or what a line of
// a .reg file asks for. Kept so that a save can apply exactly these changes
// on top of what other processes wrote to the file meanwhile.
struct RegChange
{
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue };

    Kind Action = CreateKey;
    RegPath KeyPath;
    RegValue Value; // the value set, or only the name of the value deleted

    // False when the tree stays as it was (a key or value already there as
    // asked, or one to remove that is not); true may also mean a change.
    bool ApplyTo(RegTree &Tree) const;
};

} // namespace hx
