#pragma once

// Internal to the library: the arithmetic of scrambled value blocks.

#include "HxSettingGlobal.h"

#include <QByteArray>

namespace HxSetting {

struct HXSETTING_AUTOTEST_EXPORT Scrambling
{
    // The arithmetic and check word of the blocks written now.
    static constexpr int Modulus = 256;
    static const QByteArray CheckWord;
    // Blocks written with the earlier arithmetic, which still read.
    static constexpr int LegacyModulus = 255;
    static const QByteArray LegacyCheckWord;
    // The key of a setting whose unique name is empty.
    static const QByteArray NamelessKey;

    // Block byte 0 is First; block byte j + 1 is key byte (j mod key length)
    // XOR the running sum of First and plaintext bytes 0..j, modulo Modulus.
    static QByteArray Scramble(const QByteArray &Plain, const QByteArray &Key, quint8 First,
                               int Modulus);
    static QByteArray Unscramble(const QByteArray &Block, const QByteArray &Key, int Modulus);
};

} // namespace HxSetting
