/*
 * Checks the functions that write and read single values on a QIODevice: their exact bytes, their
 * round trip and their failures. Integers, floats and booleans have a fixed size, a string carries
 * a 4-byte length in front, and binary data carries none, so its reader must know the size. Most
 * tests use an in-memory buffer; a device with limited room produces short writes and a process
 * pipe stands for a stream of unknown size. A failed string read must leave the target text
 * unchanged.
 */
#include "StreamPrimitives.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QProcess>

using namespace HxSetting;

namespace {

// The buffer works on bytes by address, so bytes has to be declared, and thus constructed, first.
struct Memory
{
    explicit Memory(const QByteArray &initial = {}) : bytes(initial), buffer(&bytes)
    {
        buffer.open(QIODevice::ReadWrite);
    }
    QByteArray hex() const { return bytes.toHex(' '); }
    QByteArray bytes;
    QBuffer buffer;
};

// A stream that takes at most Limit bytes, for short writes.
class LimitedDevice : public QIODevice
{
public:
    explicit LimitedDevice(qint64 limit) : m_limit(limit) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        // Takes what still fits and reports that smaller count; once the room is used up it
        // reports 0.
        const qint64 n = qMin(len, m_limit);
        m_limit -= n;
        return n;
    }

private:
    qint64 m_limit;
};

} // namespace

TEST(StreamPrimitives, EncodingsAreByteExact)
{
    Memory m;
    EXPECT_TRUE(StreamWriteInteger(&m.buffer, -1));
    EXPECT_TRUE(StreamWriteFloat(&m.buffer, 1.0L));
    EXPECT_TRUE(StreamWriteBoolean(&m.buffer, true));
    EXPECT_TRUE(StreamWriteString(&m.buffer, QStringLiteral("ab")));
    EXPECT_TRUE(StreamWriteString(&m.buffer, QString()));
    EXPECT_TRUE(StreamWriteBinary(&m.buffer, "xyz", 3));
    // In order: -1, 1.0 as a 10-byte extended float, true, "ab" after its length of 2, an empty
    // text as a bare zero length, and xyz with no length.
    EXPECT_EQ(m.hex(), "ff ff ff ff 00 00 00 00 00 00 00 80 ff 3f 01 02 00 00 00 61 62 "
                       "00 00 00 00 78 79 7a");
}

TEST(StreamPrimitives, ValuesReadBack)
{
    Memory m;
    StreamWriteInteger(&m.buffer, 258);
    StreamWriteFloat(&m.buffer, -0.1L);
    StreamWriteBoolean(&m.buffer, false);
    StreamWriteString(&m.buffer, QStringLiteral("Grüße"));
    m.buffer.seek(0);
    qint32 i = 0;
    long double f = 0;
    // Starts as the opposite of the stored value, so a read that leaves it untouched is noticed.
    bool b = true;
    QString s;
    EXPECT_TRUE(StreamReadInteger(&m.buffer, i));
    EXPECT_TRUE(StreamReadFloat(&m.buffer, f));
    EXPECT_TRUE(StreamReadBoolean(&m.buffer, b));
    EXPECT_TRUE(StreamReadString(&m.buffer, s));
    EXPECT_EQ(i, 258);
    EXPECT_EQ(f, -0.1L);
    EXPECT_FALSE(b);
    EXPECT_EQ(s, QStringLiteral("Grüße"));
    EXPECT_FALSE(StreamReadInteger(&m.buffer, i)) << "at the end";
}

TEST(StreamPrimitives, BadStringLengthsFailAndKeepTheTarget)
{
    // The second number is where the stream must stand afterwards. A length of 10 with three bytes
    // left uses those up, 4 + 3 = 7, while -1 is refused right after the length.
    const struct
    {
        QByteArray stored;
        qint64 consumed;
    } cases[] = {
        {QByteArray::fromHex("00000000"), 4},       // empty text reads as absent
        {QByteArray::fromHex("ffffffff41"), 4},     // -1
        {QByteArray::fromHex("0a000000414243"), 7}, // longer than what is left
        {QByteArray::fromHex("ffffff7f41"), 5},     // huge: no huge allocation
        {QByteArray::fromHex("0100"), 2},           // length cut short
    };
    for (const auto &c : cases) {
        Memory m(c.stored);
        QString s = QStringLiteral("kept");
        EXPECT_FALSE(StreamReadString(&m.buffer, s)) << c.stored.toHex().constData();
        EXPECT_EQ(s, "kept");
        EXPECT_EQ(m.buffer.pos(), c.consumed) << c.stored.toHex().constData();
    }
}

TEST(StreamPrimitives, NulEndsTheText)
{
    Memory m(QByteArray::fromHex("03000000410042"));
    QString s;
    EXPECT_TRUE(StreamReadString(&m.buffer, s));
    EXPECT_EQ(s, "A");
    // All three bytes announced by the length are consumed, though the text stops at the NUL, so
    // the next value would be read from the right place.
    EXPECT_EQ(m.buffer.pos(), 7);
}

TEST(StreamPrimitives, ShortWritesAndReadsReportFailure)
{
    LimitedDevice two(2);
    EXPECT_FALSE(StreamWriteInteger(&two, 1));
    // Room for the length but for none of the text.
    LimitedDevice four(4);
    EXPECT_FALSE(StreamWriteString(&four, QStringLiteral("abc")));
    LimitedDevice none(0);
    EXPECT_FALSE(StreamWriteBoolean(&none, true));
    // Even an empty text has a length to write, so it fails when there is no room.
    EXPECT_FALSE(StreamWriteString(&none, QString()));

    Memory m(QByteArray::fromHex("0102030405"));
    long double f = 0;
    EXPECT_FALSE(StreamReadFloat(&m.buffer, f));
    char buf[4];
    m.buffer.seek(0);
    EXPECT_TRUE(StreamReadBinary(&m.buffer, buf, 4));
    // One byte of the five is left, too few for four.
    EXPECT_FALSE(StreamReadBinary(&m.buffer, buf, 4));
    EXPECT_FALSE(StreamReadBinary(&m.buffer, buf, -1));
    EXPECT_FALSE(StreamReadInteger(nullptr, *reinterpret_cast<qint32 *>(buf)));
}

TEST(StreamPrimitives, SequentialDeviceWithHugeLength)
{
    // A pipe cannot tell its size: the text grows only as bytes arrive.
    QProcess cat;
    // printf turns the octal escapes into ff ff ff 7f, a length of 2147483647, and only three
    // bytes of text follow.
    cat.start(QStringLiteral("printf"), {QStringLiteral("\\377\\377\\377\\177abc")});
    ASSERT_TRUE(cat.waitForFinished(10000));
    ASSERT_TRUE(cat.isSequential());
    QString s = QStringLiteral("kept");
    EXPECT_FALSE(StreamReadString(&cat, s));
    EXPECT_EQ(s, "kept");
}
