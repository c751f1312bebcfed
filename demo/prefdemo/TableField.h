// A field of a table by name, as the form refers to it.

#pragma once

#include <QString>

class Table;

// A field of a table by name, as the form refers to it.
class TableField
{
public:
    TableField(Table *table, const QString &fieldName) : m_table(table), m_fieldName(fieldName) {}

    Table *table() const { return m_table; }
    QString FieldName() const { return m_fieldName; }
    // Marks the value as changed in the record being edited, so that the next
    // Post writes it although a stream over it may still be open.
    void SetModified(bool modified);

private:
    Table *m_table;
    QString m_fieldName;
};
