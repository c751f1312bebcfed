#include "HxSettingMessages.h"
#include "StreamPrimitives.h"
#include "THxNameTable.h"
#include "THxSetting.h"
#include "THxSetting_p.h"

#include <QIODevice>

namespace HxSetting {

void THxSetting::SaveToStream(QIODevice *Stream, THxNameTable &Names)
{
    Q_D(THxSetting);
    if (!d->FRelAppSetting.isEmpty() || !Stream)
        return;
    GetProperty();
    if (!ValueHasChanged())
        return;
    const QString uniqueName = GetUniqueName();
    Names.Add(uniqueName, qint32(Stream->pos()));
    StreamWriteString(Stream, uniqueName);
    d->WriteRecordBody(Stream);
}

void THxSetting::RestoreFromStream(QIODevice *Stream, const THxNameTable &Names)
{
    Q_D(THxSetting);
    if (!d->FRelAppSetting.isEmpty() || !Stream)
        return;
    const QString uniqueName = GetUniqueName();
    const qsizetype index = Names.IndexOf(uniqueName);
    if (index < 0)
        return;
    // A position outside the stream (a damaged table) reads nothing at all,
    // rather than reading from wherever the stream happens to be.
    const qint64 position = Names.Position(index);
    if (position < 0 || (!Stream->isSequential() && position > Stream->size()) ||
        !Stream->seek(position))
        return;

    QString storedName;
    if (StreamReadString(Stream, storedName) && storedName != uniqueName)
        throw EHxSettingException(Messages::UnexpectedStreamContents());

    d->ReadRecordBody(Stream);
    SetProperty();
}

} // namespace HxSetting
