// Writing a tree of elements as the bytes of a compound file.

#pragma once

#include "storage/Element.h"

#include <QByteArray>

namespace hx::cfb {

// Lays a tree of elements out as a version 3 compound file: 512-byte sectors, streams
// below 4096 bytes in the mini stream, each storage's children in a balanced
// red-black tree ordered by the format's name comparison. False, with File
// untouched, when a stream of the tree is damaged: its bytes are not there to write.
bool WriteCompoundFile(const Element &Root, QByteArray &File);

} // namespace hx::cfb
