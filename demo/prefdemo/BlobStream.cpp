// A stream over a binary field of the record being edited: it works on the record's buffer.

#include "BlobStream.h"

#include "Table.h"
#include "TableField.h"

BlobStream::BlobStream(const TableField &field, Mode mode)
{
    Table *table = field.table();
    table->CheckEditing();
    QByteArray &bytes = table->FieldBuffer(field.FieldName());
    if (mode == Mode::Write)
        bytes.clear();
    setBuffer(&bytes);
    open(QIODevice::ReadWrite);
}
