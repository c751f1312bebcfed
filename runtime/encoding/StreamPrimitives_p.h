#pragma once

// Internal to the library: the reads beneath StreamReadBytes and
// StreamReadText, which also hand over what a short read brought. The
// structured storage's wrapper keeps that part of a damaged text.

#include <QByteArray>

class QIODevice;

namespace HxSetting {

// Reads up to Count bytes, never more than a random-access stream still
// holds, so that Count does not decide the allocation; Bytes gets what came.
// True when all Count came.
bool StreamReadAvailable(QIODevice *Stream, qint32 Count, QByteArray &Bytes);

// The String encoding: Text gets what came of the text, up to its first NUL
// (empty for a length of zero or less); true only for a text read whole.
bool StreamReadPartialText(QIODevice *Stream, QByteArray &Text);

} // namespace HxSetting
