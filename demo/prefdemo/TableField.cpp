// Marking a field's value as changed in the record being edited.

#include "TableField.h"

#include "Table.h"

void TableField::SetModified(bool modified)
{
    m_table->SetFieldModified(m_fieldName, modified);
}
