// A stream over the bytes of a binary field, so that settings can be kept in a record.

#pragma once

#include <QBuffer>

class TableField;

// A stream over the bytes of a binary field in the record being edited or
// inserted. Writes go straight into the record's buffer; the table stores
// them at the next Post once the field is marked modified.
class BlobStream : public QBuffer
{
    Q_OBJECT

public:
    enum class Mode {
        Write = 1,     // starts empty: the field's previous value is discarded
        ReadWrite = 2, // presents the field's current value from position 0
    };

    BlobStream(const TableField &field, Mode mode);
};
