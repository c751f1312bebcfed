#include "HxSettingMessages.h"
#include "SettingPayload_p.h"
#include "StreamPrimitives.h"
#include "THxNameTable.h"
#include "THxSetting.h"
#include "THxSetting_p.h"

#include <QIODevice>
#include <QScopedValueRollback>

namespace HxSetting {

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
    if (!d->FRelAppSetting.isEmpty() || !Stream)
        return;
    const QByteArray &uniqueName = d->UniqueNameUtf8();
    const qsizetype index = Names.IndexOfUtf8(uniqueName);
    if (index < 0)
        return;
    // A position outside the stream (a damaged table) reads nothing at all,
    // rather than reading from wherever the stream happens to be.
    const qint64 position = Names.Position(index);
    if (position < 0 || (!Stream->isSequential() && position > Stream->size()))
        return;
    // Records are mostly restored in the order they were written: the next
    // one then begins where the stream stands, and a seek would only drop
    // what the device has read ahead.
    if ((Stream->isSequential() || Stream->pos() != position) && !Stream->seek(position))
        return;

    QByteArray storedName;
    if (StreamReadText(Stream, storedName) && storedName != uniqueName)
        throw EHxSettingException(Messages::UnexpectedStreamContents());

    {
        // The value is stored without touching the property, which is then
        // written once.
        const QScopedValueRollback<bool> hold(d->FHoldWriteBack, true);
        d->ReadRecordBody(Stream);
    }
    SetProperty();
}

} // namespace HxSetting
