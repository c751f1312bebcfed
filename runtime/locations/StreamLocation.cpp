// The stream location: one setting's record, found by its name, and a form's "HX10" settings
// stream that holds the records of its component and its name table.

#include "core/Extended.h"
#include "FormLocationVisit_p.h"
#include "HxSettingLogging_p.h"
#include "HxSettingMessages_p.h"
#include "SettingPayload_p.h"
#include "StreamPrimitives.h"
#include "THxNameTable.h"
#include "THxSetting.h"
#include "THxSetting_p.h"

#include <cstring>
#include <QIODevice>
#include <QScopedValueRollback>
#include <QtEndian>

namespace HxSetting {

namespace {

constexpr qsizetype MaxQuickName = 255;

qint32 Int32At(const char *Bytes)
{
    return qFromLittleEndian<qint32>(Bytes);
}

// The record of a plain setting whose value has a fixed size (a number, a
// Boolean, a date-time), taken in one read of the stream when the stream holds
// it whole and it carries the expected name. False, with the stream back at
// Position, for any other record: the field-by-field reading then goes on
// from there, with every case of damage it knows.
bool RestoreWholeRecord(THxSetting &Setting, QIODevice *Stream, qint64 Position)
{
    THxSettingPrivate *d = THxSettingPrivate::get(&Setting);
    const QByteArray &name = d->UniqueNameUtf8();
    if (name.size() > MaxQuickName)
        return false;
    const qsizetype head = 4 + name.size() + 4;
    char bytes[4 + MaxQuickName + 4 + hx::ExtendedSize];
    const qint64 want = qMin<qint64>(head + hx::ExtendedSize, Stream->size() - Position);
    if (want < head)
        return false;
    const qint64 got = Stream->read(bytes, want);
    const auto giveUp = [&] {
        Stream->seek(Position);
        return false;
    };
    if (got < head || Int32At(bytes) != name.size() ||
        std::memcmp(bytes + 4, name.constData(), size_t(name.size())) != 0)
        return giveUp();
    const qint32 kind = Int32At(bytes + 4 + name.size());
    const char *payload = bytes + head;
    qsizetype size = 0;
    switch (THxSmallVariantType(quint8(kind))) {
    case hxsvInteger:
        size = 4;
        break;
    case hxsvBoolean:
        size = 1;
        break;
    case hxsvFloat:
    case hxsvDateTime:
        size = hx::ExtendedSize;
        break;
    default:
        return giveUp();
    }
    if (got < head + size)
        return giveUp();
    Stream->seek(Position + head + size);
    // As the field-by-field reading stores it, without touching the property.
    const QScopedValueRollback<bool> hold(d->FHoldWriteBack, true);
    Setting.ClearValue();
    switch (THxSmallVariantType(quint8(kind))) {
    case hxsvInteger:
        Setting.SetAsInteger(Int32At(payload));
        break;
    case hxsvBoolean:
        Setting.SetAsBoolean(payload[0] != 0);
        break;
    case hxsvFloat:
        Setting.SetAsFloat(hx::DecodeExtended(reinterpret_cast<const quint8 *>(payload)));
        break;
    default:
        Setting.SetAsDateTime(
            double(hx::DecodeExtended(reinterpret_cast<const quint8 *>(payload))));
        break;
    }
    return true;
}

} // namespace

void THxSetting::SaveToStream(QIODevice *Stream, THxNameTable &Names)
{
    Q_D(THxSetting);
    if (!d->FRelAppSetting.isEmpty() || !Stream)
        return;
    GetProperty();
    if (!ValueHasChanged())
        return;
    const QByteArray &uniqueName = d->UniqueNameUtf8();
    Names.Add(uniqueName, qint32(Stream->pos()));
    // The record goes to the stream in one write.
    // One buffer for every record, kept between saves.
    thread_local QByteArray record;
    record.resize(0);
    Payload::BufferIO out{record};
    out.WriteText(uniqueName);
    d->AppendRecordBody(record);
    StreamWriteBinary(Stream, record.constData(), qint32(record.size()));
}

void THxSetting::RestoreFromStream(QIODevice *Stream, const THxNameTable &Names)
{
    Q_D(THxSetting);
    d->FRecordUnreadable = false;
    if (!d->FRelAppSetting.isEmpty() || !Stream)
        return;
    const QByteArray &uniqueName = d->UniqueNameUtf8();
    const qsizetype index = Names.IndexOfUtf8(uniqueName);
    if (index < 0)
        return;
    // A position outside the stream (a damaged table) reads nothing at all,
    // rather than reading from wherever the stream happens to be.
    const qint64 position = Names.Position(index);
    if (position < 0 || (!Stream->isSequential() && position > Stream->size())) {
        d->FRecordUnreadable = true;
        return;
    }
    // Records are mostly restored in the order they were written: the next
    // one then begins where the stream stands, and a seek would only drop
    // what the device has read ahead.
    if ((Stream->isSequential() || Stream->pos() != position) && !Stream->seek(position)) {
        d->FRecordUnreadable = true;
        return;
    }

    if (!d->FEncrypted && !Stream->isSequential() && RestoreWholeRecord(*this, Stream, position)) {
        SetProperty();
        return;
    }

    QByteArray storedName;
    const bool nameRead = StreamReadText(Stream, storedName);
    if (nameRead && storedName != uniqueName)
        throw EHxSettingException(Messages::UnexpectedStreamContents());

    bool bodyRead;
    {
        // The value is stored without touching the property, which is then
        // written once.
        const QScopedValueRollback<bool> hold(d->FHoldWriteBack, true);
        bodyRead = d->ReadRecordBody(Stream);
    }
    // Still nothing stored as far as the value goes; the container says so.
    d->FRecordUnreadable = !nameRead || !bodyRead;
    SetProperty();
}

// The form's settings stream: the "HX10" container

namespace {

const QString Signature = QStringLiteral("HX10");

// A general setting with an empty name would write a record under an empty
// name, which the name-table read cannot take back: such a setting is kept
// out of the settings stream (it still travels through the other locations).
bool InSettingsStream(const THxSetting *Setting)
{
    return !THxSettingPrivate::get(Setting)->UniqueNameUtf8().isEmpty();
}

[[noreturn]] void UnexpectedContents()
{
    throw EHxFormSettingsException(Messages::UnexpectedStreamContents());
}

// A position inside the stream, or the stream is damaged. Checked before any
// seek: a writable buffer would grow to a position past its end.
qint64 CheckedPosition(QIODevice *Stream, qint32 Position)
{
    if (Position < 0 || (!Stream->isSequential() && Position > Stream->size()))
        UnexpectedContents();
    return Position;
}

// The table read ahead in blocks rather than a few bytes at a time; the bytes
// read are those that a read of each field in turn would take.
class TableReader
{
public:
    explicit TableReader(QIODevice *Stream) : FStream(Stream) {}

    bool ReadInteger(qint32 &Value)
    {
        if (!Need(4))
            return false;
        Value = qFromLittleEndian<qint32>(FBuffer.constData() + FAt);
        FAt += 4;
        return true;
    }
    // A name in the String encoding and the Integer after it. As
    // StreamReadText() has it, a length of zero or less or a text cut short
    // fails, and a NUL ends the text. The view is valid until the next read.
    bool ReadEntry(QByteArrayView &Name, qint32 &Position)
    {
        qint32 length = 0;
        if (!ReadInteger(length) || length <= 0 || !Need(qint64(length) + 4))
            return false;
        Name = QByteArrayView(FBuffer.constData() + FAt, length);
        if (const qsizetype nul = Name.indexOf('\0'); nul >= 0)
            Name = Name.first(nul);
        FAt += length;
        return ReadInteger(Position);
    }
    // What the stream still holds beyond the bytes read so far, when it tells.
    qint64 Left() const
    {
        return FStream->isSequential() ? -1
                                       : FStream->size() - FStream->pos() + (FBuffer.size() - FAt);
    }

private:
    // Count bytes at hand. The buffer grows only by what the stream delivers:
    // a stored length cannot make it larger than the data.
    bool Need(qint64 Count)
    {
        constexpr qint64 Block = 16 * 1024;
        if (FBuffer.size() - FAt >= Count)
            return true;
        FBuffer.remove(0, FAt);
        FAt = 0;
        while (FBuffer.size() < Count) {
            const qsizetype at = FBuffer.size();
            const qint64 want = qMax(Block, Count - at);
            const qint64 room = FStream->isSequential()
                                    ? qMin(want, Count - at)
                                    : qMin(want, FStream->size() - FStream->pos());
            if (room <= 0)
                return false;
            FBuffer.resize(at + qMin(room, Block));
            const qint64 got = FStream->read(FBuffer.data() + at, FBuffer.size() - at);
            FBuffer.resize(at + qMax<qint64>(got, 0));
            if (got <= 0)
                return false;
        }
        return true;
    }

    QIODevice *FStream;
    QByteArray FBuffer;
    qsizetype FAt = 0;
};

// Size: the bytes from the table to the end of the container.
void ReadNameTable(QIODevice *Stream, qint64 Size, THxNameTable &Names)
{
    TableReader in(Stream);
    qint32 count = 0;
    if (!in.ReadInteger(count))
        UnexpectedContents();
    // Each entry takes at least nine bytes: the stored count alone decides
    // nothing about the memory taken.
    const qint64 left = qMin(in.Left(), Size - 4);
    if (count > 0 && left > 0) {
        const qint64 entries = qMin<qint64>(count, left / 9);
        Names.Reserve(entries, left - 8 * entries);
    }
    for (qint32 i = 0; i < count; ++i) {
        QByteArrayView name;
        qint32 position = 0;
        if (!in.ReadEntry(name, position))
            UnexpectedContents();
        Names.Add(name, qint32(CheckedPosition(Stream, position)));
    }
}

} // namespace

void THxFormSettings::SaveToStream(QIODevice *Stream, const QString &MRUPath)
{
    Q_D(THxFormSettings);
    // The header is filled in by seeking back: without an open, writable,
    // seekable stream the container could only come out damaged. A stream open
    // for appending writes at its end wherever it was moved to.
    if (!Stream || !Stream->isWritable() || Stream->isSequential() ||
        Stream->openMode().testFlag(QIODevice::Append))
        throw EHxFormSettingsException(Messages::StreamNotWritable());
    StreamWriteString(Stream, Signature);
    const qint64 header = Stream->pos();
    StreamWriteInteger(Stream, 0);
    StreamWriteInteger(Stream, 0);

    THxNameTable names;
    d->VisitEach(THxFormSettingsPrivate::Pass::Save, [&](THxSetting *Setting) {
        if (InSettingsStream(Setting))
            Setting->SaveToStream(Stream, names);
    });

    const qint64 table = Stream->pos();
    QByteArray entries;
    Payload::BufferIO out{entries};
    out.WriteInteger(qint32(names.Count()));
    for (qsizetype i = 0; i < names.Count(); ++i) {
        const QByteArrayView name = names.NameUtf8(i);
        out.WriteText(QByteArray::fromRawData(name.data(), name.size()));
        out.WriteInteger(names.Position(i));
    }
    StreamWriteBinary(Stream, entries.constData(), qint32(entries.size()));
    const qint64 end = Stream->pos();
    Stream->seek(header);
    StreamWriteInteger(Stream, qint32(end));
    StreamWriteInteger(Stream, qint32(table));
    Stream->seek(end);

    if (!MRUPath.isEmpty())
        AddPathToMRU(MRUPath);
}

void THxFormSettings::RestoreFromStream(QIODevice *Stream)
{
    Q_D(THxFormSettings);
    d->FUnreadableRecords.clear();
    const qint64 start = Stream ? Stream->pos() : 0;
    QString signature;
    if (!Stream || !StreamReadString(Stream, signature) || signature != Signature)
        throw EHxFormSettingsException(Messages::NotAtStreamLocation());
    qint32 end = 0;
    qint32 table = 0;
    if (!StreamReadInteger(Stream, end) || !StreamReadInteger(Stream, table))
        UnexpectedContents();
    CheckedPosition(Stream, end);
    if (!Stream->seek(CheckedPosition(Stream, table)))
        UnexpectedContents();

    THxNameTable names;
    ReadNameTable(Stream, qint64(end) - table, names);

    d->VisitEach(THxFormSettingsPrivate::Pass::Restore, [&](THxSetting *Setting) {
        if (!InSettingsStream(Setting))
            return;
        Setting->RestoreFromStream(Stream, names);
        // A record that cannot be read counts as nothing stored, as the format
        // has it; the user still learns which one, and where.
        const THxSettingPrivate *setting = THxSettingPrivate::get(Setting);
        if (!setting->FRecordUnreadable)
            return;
        const QString shown = Setting->GetBoundProperty().isEmpty() ? Setting->GetName()
                                                                    : Setting->GetBoundProperty();
        d->FUnreadableRecords.append(shown);
        const qsizetype index = names.IndexOfUtf8(setting->UniqueNameUtf8());
        qCWarning(lcHxSettings).noquote()
            << QStringLiteral("The settings stream at position %1 read by %2: the record "
                              "\"%3\" at position %4 cannot be read; \"%5\" keeps its value")
                   .arg(start)
                   .arg(objectName().isEmpty() ? d->FormKeyName()
                                               : d->FormKeyName() + u'.' + objectName(),
                        QString::fromUtf8(setting->UniqueNameUtf8()))
                   .arg(index >= 0 ? names.Position(index) : -1)
                   .arg(shown);
    });
    Stream->seek(end);
}

QStringList THxFormSettings::UnreadableRecords() const
{
    Q_D(const THxFormSettings);
    return d->FUnreadableRecords;
}

} // namespace HxSetting
