// The stream location of one setting: its record in a settings stream, found by its name.

#include "core/Extended.h"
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

} // namespace HxSetting
