/*
 * Checks how a setting's value is turned into a scrambled block and back. A block is one varying
 * first byte followed by the scrambled plaintext, which holds a check word, the value's kind and
 * its payload; the setting's unique name is the key. The helpers either go through THxSetting or
 * build a plaintext to hand to the Scrambling functions directly. Two forms are covered: current
 * blocks, with sums modulo 256, and legacy ones, with sums modulo 255 and another check word. A
 * block that does not decode must leave the setting without a value.
 */
#include "Scrambling_p.h"
#include "SettingPayload_p.h"
#include "TestForm.h"
#include "THxSetting.h"

#include <cmath>
#include <gtest/gtest.h>
#include <QBuffer>

using namespace HxSetting;

namespace {

// EncryptData() gets no buffer length, so the block is first sized by GetEncryptedSize() for the
// value the setting holds at that moment.
QByteArray Encrypt(THxSetting &s)
{
    QByteArray block(s.GetEncryptedSize(), '\0');
    s.EncryptData(reinterpret_cast<quint8 *>(block.data()));
    return block;
}

void Decrypt(THxSetting &s, const QByteArray &block)
{
    s.DecryptData(reinterpret_cast<const quint8 *>(block.constData()), qint32(block.size()));
}

// The plaintext of a value: check word, kind, payload.
QByteArray Plaintext(const QByteArray &word, const THxSmallVariant &value)
{
    // Declared before the buffer that writes into it, so it outlives the buffer.
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    Payload::DeviceIO out{&buffer};
    out.WriteText(word);
    out.WriteInteger(value.VType);
    Payload::Write(out, value);
    return plain;
}

THxSmallVariant IntegerValue(qint32 v)
{
    THxSmallVariant value;
    value.VType = hxsvInteger;
    value.VInteger = v;
    return value;
}

// A setting with a name. Since the name is the key, writer and reader must be given the same one
// to understand each other.
struct Named
{
    explicit Named(const QString &name) { s.SetName(name); }
    THxSetting s;
};

} // namespace

TEST(Scrambling, SizesAndRoundTrips)
{
    Named n(QStringLiteral("Key"));
    // The 14 bytes are 1 first byte, 9 for the check word (a 4-byte length and 5 letters) and 4
    // for the kind. Payloads add to that: an integer 4, a float 10, a boolean 1, and "abc" 4 + 3 =
    // 7, which gives 21.
    EXPECT_EQ(n.s.GetEncryptedSize(), 14) << "hxsvNA";
    n.s.SetAsInteger(1);
    EXPECT_EQ(n.s.GetEncryptedSize(), 18);
    n.s.SetAsFloat(2.5L);
    EXPECT_EQ(n.s.GetEncryptedSize(), 24);
    n.s.SetAsBoolean(true);
    EXPECT_EQ(n.s.GetEncryptedSize(), 15);
    n.s.SetAsString(QStringLiteral("abc"));
    EXPECT_EQ(n.s.GetEncryptedSize(), 21);
}

TEST(Scrambling, EveryValueReadsBackIntact)
{
    // Values with plaintext bytes of 255 among them, which a modulo-255 sum loses.
    const std::function<void(THxSetting &)> assigns[] = {
        [](THxSetting &s) { s.SetAsInteger(1); },
        [](THxSetting &s) { s.SetAsInteger(255); },
        [](THxSetting &s) { s.SetAsInteger(-1); },
        [](THxSetting &s) { s.SetAsInteger(std::numeric_limits<qint32>::min()); },
        [](THxSetting &s) { s.SetAsFloat(-1.0L); },
        [](THxSetting &s) { s.SetAsFloat(std::numeric_limits<long double>::max()); },
        [](THxSetting &s) { s.SetAsDateTime(45351.75); },
        [](THxSetting &s) { s.SetAsBoolean(true); },
        [](THxSetting &s) { s.SetAsString(QStringLiteral("Grüße, ÿ")); },
        [](THxSetting &s) { s.SetAsString(QString(255, u'x')); }, // length byte 255
        [](THxSetting &s) { s.SetAsVariant(QVariant(3.5)); },
        [](THxSetting &s) {
            s.SetAsStrings({QStringLiteral("a b"), QStringLiteral("c")});
        },
    };
    for (const auto &assign : assigns) {
        Named writer(QStringLiteral("Some Value"));
        assign(writer.s);
        Named reader(QStringLiteral("Some Value"));
        // The first byte can change from one save to the next, so a single pass could miss a
        // failure that depends on it.
        for (int round = 0; round < 50; ++round) {
            Decrypt(reader.s, Encrypt(writer.s));
            ASSERT_EQ(reader.s.Value().VType, writer.s.Value().VType);
            ASSERT_EQ(reader.s.GetAsString(), writer.s.GetAsString());
        }
    }
}

TEST(Scrambling, TwoSavesNormallyDiffer)
{
    Named n(QStringLiteral("Key"));
    n.s.SetAsInteger(1);
    const QByteArray first = Encrypt(n.s);
    bool differs = false;
    // Two saves may happen to be equal, so up to twenty more are made and one difference is
    // enough.
    for (int i = 0; i < 20 && !differs; ++i)
        differs = Encrypt(n.s) != first;
    EXPECT_TRUE(differs);
}

TEST(Scrambling, OlderBlocksStillRead)
{
    Named n(QStringLiteral("Old"));
    const QByteArray key = n.s.GetUniqueName().toLatin1();
    // The ends of the byte range and two values between them. 1234 is stored as d2 04 00 00, with
    // no byte of 255, so it survives sums modulo 255.
    for (int r : {0, 7, 254, 255}) {
        const QByteArray block = Scrambling::Scramble(
            Plaintext(Scrambling::LegacyCheckWord, IntegerValue(1234)), key, quint8(r), 255);
        Decrypt(n.s, block);
        EXPECT_EQ(n.s.Value().VType, hxsvInteger);
        EXPECT_EQ(n.s.GetAsInteger(), 1234);
    }
    // The fault those blocks carry: a 255 byte came out as 0.
    const QByteArray lossy = Scrambling::Scramble(
        Plaintext(Scrambling::LegacyCheckWord, IntegerValue(255)), key, 9, 255);
    Decrypt(n.s, lossy);
    EXPECT_EQ(n.s.GetAsInteger(), 0);
}

// Blocks worked out byte by byte from the scrambling rule rather than made by
// the code under test: a legacy one (check word "HXSET", sums modulo 255) and
// current ones ("HXSV2", sums modulo 256), each with its plaintext.
TEST(Scrambling, GoldenBlocksReadAndScrambleAsWritten)
{
    // Spaces in the hex only mark the fields: length, check word, kind, then payload, with the
    // first byte leading in the block. The length in front of a text counts UTF-8 bytes: Grüße has
    // five letters but is stored with length 7.
    const struct
    {
        const char *name;
        int modulus;
        const char *plain;
        const char *block;
        THxSmallVariantType kind;
        const char *value;
    } golden[] = {
        {"Old", Scrambling::LegacyModulus, "05000000 4858534554 02000000 d2040000",
         "07 43606843 38c84f29fd d4f7ffd4 02163d1e", hxsvInteger, "1234"},
        {"Pin", Scrambling::Modulus, "05000000 4858535632 02000000 ff000000",
         "c8 9da4a39d 7c03907f26 1a23241a 20271920", hxsvInteger, "255"},
        {"Greeting", Scrambling::Modulus, "05000000 4858535632 01000000 07000000 4772c3bcc39f65",
         "00 42776060 39cc9629c7 f3e4e4f5 e1e6efcf bd2461b4ea4ce0", hxsvString, "Grüße"},
    };
    for (const auto &g : golden) {
        const QByteArray plain = QByteArray::fromHex(g.plain);
        const QByteArray block = QByteArray::fromHex(g.block);
        const QByteArray key(g.name);
        // The block's own first byte is passed in, which makes the result repeatable and lets
        // whole blocks be compared.
        EXPECT_EQ(Scrambling::Scramble(plain, key, quint8(block.at(0)), g.modulus).toHex(' '),
                  block.toHex(' '))
            << g.name;
        EXPECT_EQ(Scrambling::Unscramble(block, key, g.modulus), plain) << g.name;

        // The setting is not told the modulus, so it has to find out for itself which form the
        // block has.
        Named reader(QString::fromLatin1(g.name));
        Decrypt(reader.s, block);
        EXPECT_EQ(reader.s.Value().VType, g.kind) << g.name;
        EXPECT_EQ(reader.s.GetAsString(), QString::fromUtf8(g.value)) << g.name;
    }
    // What a save writes now is the current plaintext, whatever its first byte.
    Named writer(QStringLiteral("Pin"));
    writer.s.SetAsInteger(255);
    const QByteArray written = Encrypt(writer.s);
    EXPECT_EQ(Scrambling::Unscramble(written, "Pin", Scrambling::Modulus),
              QByteArray::fromHex(golden[1].plain));
}

TEST(Scrambling, ReaderNeverTakesOneKindOfBlockForTheOther)
{
    const QByteArray key = QByteArrayLiteral("K");
    // Payload bytes of all zeros, all 255 and all 0x7f.
    const THxSmallVariant values[] = {IntegerValue(0), IntegerValue(-1), IntegerValue(0x7f7f7f7f)};
    for (const THxSmallVariant &value : values) {
        const QByteArray current = Plaintext(Scrambling::CheckWord, value);
        const QByteArray legacy = Plaintext(Scrambling::LegacyCheckWord, value);
        for (int r = 0; r < 256; ++r) {
            const QByteArray now = Scrambling::Scramble(current, key, quint8(r), 256);
            const QByteArray old = Scrambling::Scramble(legacy, key, quint8(r), 255);
            // The first 9 bytes are the check word with its length; the kind of the empty value is
            // cut off. Unscrambled with the wrong modulus, a block must not show the other form's
            // word for any of the 256 first bytes.
            EXPECT_FALSE(Scrambling::Unscramble(now, key, 255)
                             .startsWith(Plaintext(Scrambling::LegacyCheckWord, {}).left(9)));
            EXPECT_FALSE(Scrambling::Unscramble(old, key, 256)
                             .startsWith(Plaintext(Scrambling::CheckWord, {}).left(9)));
            // Asked of current blocks only, because a legacy block of -1 loses its 255 bytes.
            EXPECT_EQ(Scrambling::Unscramble(now, key, 256), current);
        }
    }
}

TEST(Scrambling, BadBlocksReadAsNoValue)
{
    Named writer(QStringLiteral("CheckBox1.Checked"));
    writer.s.SetAsString(QStringLiteral("True"));
    const QByteArray block = Encrypt(writer.s);

    Named other(QStringLiteral("CheckBox2.Checked"));
    // Given a value beforehand, so that hxsvNA shows the failed read cleared it instead of leaving
    // it alone.
    other.s.SetAsInteger(5);
    Decrypt(other.s, block);
    EXPECT_EQ(other.s.Value().VType, hxsvNA) << "another key";

    Named same(QStringLiteral("CheckBox1.Checked"));
    // Nothing at all, the first byte alone, one byte less than the shortest complete block of 14,
    // and a text missing its last byte.
    for (qsizetype cut : {qsizetype(0), qsizetype(1), qsizetype(13), block.size() - 1}) {
        same.s.SetAsInteger(5);
        Decrypt(same.s, block.left(cut));
        EXPECT_EQ(same.s.Value().VType, hxsvNA) << "cut to " << cut;
    }
    // A QByteArray cannot have a negative size, so DecryptData() is called directly here.
    for (qint32 size : {0, -1, -100}) {
        same.s.SetAsInteger(5);
        same.s.DecryptData(reinterpret_cast<const quint8 *>(block.constData()), size);
        EXPECT_EQ(same.s.Value().VType, hxsvNA) << size;
    }
    QByteArray damaged = block;
    // Index 5 comes after the first byte and the four length bytes, so the change hits the first
    // letter of the check word.
    damaged[5] = char(damaged[5] ^ 0x40);
    Decrypt(same.s, damaged);
    EXPECT_EQ(same.s.Value().VType, hxsvNA);
}

TEST(Scrambling, EmptyTextAndNoValueReadAsNoValue)
{
    Named n(QStringLiteral("Key"));
    n.s.SetAsString(QString());
    const QByteArray empty = Encrypt(n.s);
    // 14 bytes plus a text length of zero. Empty text therefore differs from no value in the
    // block, but not once it is read.
    EXPECT_EQ(empty.size(), 18);
    Decrypt(n.s, empty);
    EXPECT_EQ(n.s.Value().VType, hxsvNA);
    n.s.ClearValue();
    const QByteArray none = Encrypt(n.s);
    EXPECT_EQ(none.size(), 14);
    n.s.SetAsInteger(1);
    Decrypt(n.s, none);
    EXPECT_EQ(n.s.Value().VType, hxsvNA);
}

TEST(Scrambling, SettingWithoutUniqueNameKeepsItsValue)
{
    THxSetting nameless;
    nameless.SetAsInteger(-1);
    const QByteArray block = Encrypt(nameless);
    // Without a name there is no key, yet the bytes after the first must still differ from the
    // plaintext.
    EXPECT_NE(block.mid(1), Plaintext(Scrambling::CheckWord, nameless.Value()));
    THxSetting reader;
    Decrypt(reader, block);
    EXPECT_EQ(reader.GetAsInteger(), -1);
}

TEST(Scrambling, BoundSettingWritesItsProperty)
{
    TestForm f;
    THxSetting s(&f.form);
    s.SetBoundProperty(QStringLiteral("UpDown1.Position"));
    f.upDown->setPosition(255);
    // Takes the property's current value into the setting, which is what Encrypt() then writes.
    s.GetProperty();
    const QByteArray block = Encrypt(s);
    f.upDown->setPosition(0);
    // Decrypting alone must set the property again; nothing else here moves it from 0 back to 255.
    Decrypt(s, block);
    EXPECT_EQ(f.upDown->position(), 255);
}
