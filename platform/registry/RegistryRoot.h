// The names of the roots, key paths normalised and checked, and names as a message shows them.

#pragma once

#include "hx/Registry.h"
#include "registry/RegistryTree.h"

namespace hx {

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
QString RootKeyName(RootKey Root);
// Takes the full names and the short forms HKCU and HKLM, in any letter case.
bool RootKeyFromName(QStringView Name, RootKey &Root);

// Normalises a key path as TRegistry and the .reg format take it: without a
// leading or trailing "\"; the root is the empty path. False when an element
// is empty, holds a control character or is longer than 255 characters, or
// when the path has more than 512 levels.
bool NormalizeKeyPath(QStringView Path, QString &Normalized);
bool NormalizeKeyPath(const QString &Path, QString &Normalized);
// The same, with the folded form worked out in the same pass.
bool NormalizeKeyPath(QStringView Path, RegPath &Normalized);
// Why NormalizeKeyPath refuses Path, in words for a user; empty when it does not.
QString KeyPathProblem(QStringView Path);
// A key or value name as a message shows it: line breaks and other control
// characters written out, a very long one cut in the middle with its length.
QString ShownInMessage(QStringView Text);

} // namespace hx
