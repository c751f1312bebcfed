// The table layer: opening the database file, and browsing, editing, posting and deleting records.

#include "Table.h"

#include "DbError.h"
#include "DemoMessages.h"
#include "TextLength.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QUrl>

namespace {

// Changes the table makes itself are not edits of the user.
class OwnChange
{
public:
    // The old value is put back rather than false, so a guard nested in another does not end the
    // outer one. The destructor also runs when an exception leaves the scope.
    explicit OwnChange(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~OwnChange() { m_flag = m_old; }
    OwnChange(const OwnChange &) = delete;
    OwnChange &operator=(const OwnChange &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

// The records, with the key of a row within reach of the table.
class RecordModel : public QSqlTableModel
{
public:
    using QSqlTableModel::primaryValues;
    using QSqlTableModel::QSqlTableModel;
};

// The driver's own words, without Qt's generic tail ("Unable to fetch row").
QString DriverText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

bool IsReadOnlyError(const QSqlError &error)
{
    // SQLITE_READONLY and its extended codes.
    bool ok = false;
    // An extended code keeps its primary code in the low byte: 1032 is 0x408, and 0x408 & 0xFF
    // gives 8. A code that is no number leaves ok false and counts as another kind of error.
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && (code & 0xFF) == 8;
}

} // namespace

DbError Table::WriteError(const QSqlError &error) const
{
    if (IsReadOnlyError(error))
        return DbError(DemoMessages::TableFileReadOnly(FilePath()), DriverText(error));
    return DbError(DemoMessages::CannotWriteRecord(FilePath()), DriverText(error));
}

// The object's address in hexadecimal makes the connection name unique among living tables, so
// each has a connection of its own. The connection is only registered here; Open opens it.
Table::Table(QObject *parent)
    : QObject(parent),
      m_connectionName(QStringLiteral("prefdemo-table-%1").arg(quintptr(this), 0, 16))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_model = new RecordModel(this, db);
    m_model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    connect(m_model, &QSqlTableModel::dataChanged, this, &Table::OnModelDataChanged);
}

Table::~Table()
{
    // The model holds a handle to the connection, so it has to go before removeDatabase, which
    // expects no handle to be in use any more.
    delete m_model;
    m_model = nullptr;
    Database().close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Table::Database() const
{
    // The false keeps this lookup from opening a closed connection as a side effect.
    return QSqlDatabase::database(m_connectionName, false);
}

int Table::RecordCount() const
{
    return Active() ? m_model->rowCount() : 0;
}

void Table::Open()
{
    if (Active())
        return;
    try {
        OpenDatabase();
        CheckTable();
        SelectAll();
    } catch (...) {
        // A failure at any step leaves the table as closed as before: the state is still Inactive,
        // and a later Open starts from the beginning.
        m_model->clear();
        Database().close();
        throw;
    }
    // The state comes first, because RecordCount returns 0 while the table is inactive and the
    // current row would then always be -1.
    SetState(State::Browse);
    SetCurrentRow(RecordCount() > 0 ? 0 : -1);
}

// Opens the file read-write without creating it: a missing file is an error,
// never a new empty database.
void Table::OpenDatabase()
{
    const QString path = FilePath();
    const QFileInfo info(path);
    if (!info.exists())
        throw DbError(DemoMessages::TableFileMissing(path));
    if (!info.isFile())
        throw DbError(DemoMessages::TableFileNotAFile(path));

    QSqlDatabase db = Database();
    db.setConnectOptions(m_readOnly ? QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY")
                                    : QStringLiteral("QSQLITE_OPEN_URI"));
    // Full encoding keeps characters of the path from being read as parts of the URI: a '#'
    // becomes %23 and a '?' becomes %3F. With mode=rw SQLite refuses to create a file that
    // vanished after the check above.
    db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                       (m_readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
    if (!db.open())
        throw DbError(DemoMessages::CannotOpenTableFile(path), DriverText(db.lastError()));
    // SQLite reads the file only at the first statement.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        throw DbError(DemoMessages::NotASqliteDatabase(path), DriverText(probe.lastError()));
}

QString Table::FilePath() const
{
    // Worked out anew at each call, so it follows a change of the current directory. A database
    // name that is already absolute is used as it is.
    return QDir::current().absoluteFilePath(m_databaseName);
}

void Table::CheckTable()
{
    const QSqlRecord fields = Database().record(m_tableName);
    if (fields.isEmpty())
        throw DbError(DemoMessages::NoSuchTable(FilePath(), m_tableName));
    for (const QString &field : m_requiredFields) {
        if (fields.indexOf(field) < 0)
            throw DbError(DemoMessages::NoSuchFieldInFile(FilePath(), m_tableName, field));
    }
}

void Table::SelectAll()
{
    m_model->setTable(m_tableName);
    if (!m_model->select())
        throw DbError(DemoMessages::CannotReadTable(FilePath()), DriverText(m_model->lastError()));
    // The model loads SQLite rows in batches. Without this loop RecordCount and FindRow would see
    // only the first batch of a large table.
    while (m_model->canFetchMore())
        m_model->fetchMore();
}

void Table::Close()
{
    if (!Active())
        return;
    {
        // Pending changes are dropped, not posted. A caller that wants to keep them has to call
        // Post first.
        OwnChange own(m_ownChange);
        m_model->revertAll();
        m_model->clear();
    }
    Database().close();
    ClearEditBuffer();
    SetState(State::Inactive);
    SetCurrentRow(-1);
}

void Table::Edit()
{
    CheckActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // With no record to edit, editing means adding the first one, so the state becomes Insert and
    // not Edit.
    if (RecordCount() == 0) {
        StartInsert(0);
        return;
    }
    ClearEditBuffer();
    SetState(State::Edit);
}

void Table::Insert()
{
    CheckActive();
    CheckBrowseMode();
    // The row is read after CheckBrowseMode, which may have moved it. In an empty table qMax turns
    // -1 into 0.
    StartInsert(qMax(m_currentRow, 0));
}

void Table::Append()
{
    CheckActive();
    CheckBrowseMode();
    StartInsert(RecordCount());
}

// Leaves the edit or insert state: changes are posted, an untouched record is
// given up.
void Table::CheckBrowseMode()
{
    if (m_state == State::Browse)
        return;
    // Post can throw. The exception then leaves the caller too, before it moves or inserts, and
    // the record stays in its edit state.
    if (Modified())
        Post();
    else
        Cancel();
}

void Table::StartInsert(int row)
{
    m_rowBeforeInsert = m_currentRow;
    {
        // Under the guard the default values below do not count as the user's edits, so Modified
        // stays false and CheckBrowseMode can abandon an insertion nobody touched.
        OwnChange own(m_ownChange);
        m_model->insertRow(row);
        // A new record's text fields start empty rather than NULL.
        for (auto it = m_fieldSizes.cbegin(); it != m_fieldSizes.cend(); ++it)
            m_model->setData(m_model->index(row, FieldIndex(it.key())), QString(QLatin1String("")));
    }
    ClearEditBuffer();
    SetState(State::Insert);
    SetCurrentRow(row);
}

void Table::Post()
{
    // The checks come before the buffers are written to the model, so a refused Post leaves the
    // record in its state with its changes, ready to be corrected or cancelled.
    CheckEditing();
    CheckTextFields();
    const bool inserting = m_state == State::Insert;
    // A record being inserted is not in the file yet, so only an edited one has to be told apart
    // from its duplicates.
    if (!inserting)
        CheckSingleRecord(m_currentRow);
    {
        OwnChange own(m_ownChange);
        for (const QString &field : std::as_const(m_modifiedFields))
            m_model->setData(m_model->index(m_currentRow, FieldIndex(field)), m_buffers[field]);
        // On failure the exception skips the clean-up below: state, buffers and pending changes
        // stay for another Post or a Cancel.
        if (!m_model->submitAll())
            throw WriteError(m_model->lastError());
        // A successful submitAll selects the table again, which loads only the first batch.
        while (m_model->canFetchMore())
            m_model->fetchMore();
    }
    // The re-read may return fewer records than before: with row 4 current and 4 records left,
    // qMin gives row 3, and with none left it gives -1.
    const int row = inserting ? RowOfLastInsert() : qMin(m_currentRow, RecordCount() - 1);
    ClearEditBuffer();
    SetState(State::Browse);
    SetCurrentRow(row);
}

void Table::Cancel()
{
    // Unlike Post, a call with nothing to cancel is no error.
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool inserting = m_state == State::Insert;
    {
        OwnChange own(m_ownChange);
        m_model->revertAll();
    }
    ClearEditBuffer();
    SetState(State::Browse);
    // Only an insertion moved the current row. After Append on 6 records with row 5 current, the
    // new row was 6 and row 5 becomes current again; a table that was empty goes back to -1.
    if (inserting)
        SetCurrentRow(RecordCount() == 0 ? -1 : qBound(0, m_rowBeforeInsert, RecordCount() - 1));
}

void Table::Delete()
{
    CheckActive();
    // The new record was never in the file, so giving up the insertion is all there is to delete.
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        throw DbError(DemoMessages::NoRecordToDelete());
    const int row = m_currentRow;
    CheckSingleRecord(row);
    {
        OwnChange own(m_ownChange);
        // Pending edits are dropped first, so that submitAll sends nothing but the deletion.
        m_model->revertAll();
        ClearEditBuffer();
        SetState(State::Browse);
        m_model->removeRow(row);
        if (!m_model->submitAll()) {
            // The error is copied before the revert, which brings the row back into the model; the
            // table is left browsing with its row number unchanged.
            const QSqlError error = m_model->lastError();
            m_model->revertAll();
            throw IsReadOnlyError(error)
                ? DbError(DemoMessages::TableFileReadOnly(FilePath()), DriverText(error))
                : DbError(DemoMessages::CannotDeleteRecord(FilePath()), DriverText(error));
        }
        while (m_model->canFetchMore())
            m_model->fetchMore();
    }
    // The record after the deleted one moves up into its row. When the last of 3 records, row 2,
    // is deleted, qMin(2, 1) makes row 1 current.
    SetCurrentRow(RecordCount() == 0 ? -1 : qMin(row, RecordCount() - 1));
}

void Table::MoveTo(int row, PendingChange pending)
{
    CheckActive();
    if (row == m_currentRow || row < 0 || row >= RecordCount())
        return;
    // Posting re-reads the table and dropping an insertion removes its row, so
    // the target is found again by its key.
    const QSqlRecord target = static_cast<RecordModel *>(m_model)->primaryValues(row);
    if (pending == PendingChange::Drop)
        Cancel();
    else
        CheckBrowseMode();
    // If an untouched insertion at row 0 is dropped on the way to row 3, the target is found at
    // row 2. A target that is gone leaves the nearest valid row.
    const int found = FindRow(target);
    SetCurrentRow(found >= 0 ? found : qMin(row, RecordCount() - 1));
}

QVariant Table::FieldValue(const QString &field) const
{
    // No current record gives an invalid QVariant, while an unknown field name throws from
    // FieldIndex. Bytes in an edit buffer show up here only once Post has put them into the model.
    if (!Active() || m_currentRow < 0)
        return {};
    return m_model->record(m_currentRow).value(FieldIndex(field));
}

QByteArray &Table::FieldBuffer(const QString &field)
{
    // Looked up first, so that an unknown name throws before it gets a buffer entry.
    const int column = FieldIndex(field);
    QByteArray &buffer = m_buffers[field];
    // The stored bytes are loaded once per edit. Later calls return the same buffer with whatever
    // was written to it since.
    if (!m_loadedFields.contains(field)) {
        buffer = m_model->record(m_currentRow).value(column).toByteArray();
        m_loadedFields.insert(field);
    }
    return buffer;
}

void Table::SetFieldModified(const QString &field, bool modified)
{
    CheckEditing();
    // Called only for its exception on an unknown field.
    FieldIndex(field);
    if (modified)
        m_modifiedFields.insert(field);
    else
        m_modifiedFields.remove(field);
}

void Table::CheckActive() const
{
    if (!Active())
        throw DbError(DemoMessages::TableClosed(FilePath()));
}

void Table::CheckEditing() const
{
    CheckActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(DemoMessages::NotEditing());
}

// Only what was changed is checked: a value another program stored stays as it
// is, whatever its length, as long as nobody edits it.
void Table::CheckTextFields() const
{
    for (auto it = m_fieldSizes.cbegin(); it != m_fieldSizes.cend(); ++it) {
        const QModelIndex index = m_model->index(m_currentRow, FieldIndex(it.key()));
        if (!m_model->isDirty(index))
            continue;
        const QString text = m_model->data(index, Qt::EditRole).toString();
        // SQLite would store a lone surrogate as bytes that are not UTF-8.
        if (!QStringView(text).isValidUtf16())
            throw DbError(DemoMessages::FieldTextInvalid(it.key()));
        // A text exactly at the limit passes. With a size of 20, twenty characters outside the
        // Basic Multilingual Plane pass although they take 40 UTF-16 units; a twenty-first is
        // refused.
        if (CharacterCount(text) > it.value())
            throw DbError(DemoMessages::FieldTooLong(it.key(), it.value()));
    }
}

// Without a key the table layer finds a record by all of its values: a record
// that another one matches in every field cannot be changed or deleted alone.
void Table::CheckSingleRecord(int row) const
{
    if (!Database().primaryIndex(m_tableName).isEmpty())
        return;
    const QSqlRecord values = static_cast<RecordModel *>(m_model)->primaryValues(row);
    QSqlDriver *driver = Database().driver();
    QStringList conditions;
    // IS also matches NULL with NULL, where = would not, so duplicates with empty fields are
    // counted as well.
    for (int i = 0; i < values.count(); ++i)
        conditions << driver->escapeIdentifier(values.fieldName(i), QSqlDriver::FieldName) +
                          QStringLiteral(" IS ?");
    QSqlQuery query(Database());
    query.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                      .arg(driver->escapeIdentifier(m_tableName, QSqlDriver::TableName),
                           conditions.join(QStringLiteral(" AND "))));
    for (int i = 0; i < values.count(); ++i)
        query.addBindValue(values.value(i));
    if (!query.exec() || !query.next())
        throw DbError(DemoMessages::CannotReadTable(FilePath()), DriverText(query.lastError()));
    // The record itself accounts for a count of 1, so from 2 on it has a twin.
    if (query.value(0).toInt() > 1)
        throw DbError(DemoMessages::RecordNotUnique());
}

int Table::FieldIndex(const QString &field) const
{
    const int column = m_model->fieldIndex(field);
    if (column < 0)
        throw DbError(DemoMessages::NoSuchField(field));
    return column;
}

// The table's own order places a new record by its key; find it by the row id
// SQLite gave it.
int Table::RowOfLastInsert() const
{
    const QSqlIndex key = Database().primaryIndex(m_tableName);
    if (!key.isEmpty()) {
        QSqlQuery query(Database());
        QStringList columns;
        for (int i = 0; i < key.count(); ++i)
            columns << Database().driver()->escapeIdentifier(key.fieldName(i),
                                                             QSqlDriver::FieldName);
        const QString table =
            Database().driver()->escapeIdentifier(m_tableName, QSqlDriver::TableName);
        // SQLite keeps last_insert_rowid() per connection, so the query has to run on the model's
        // own connection, and inserts by other programs do not disturb it.
        if (query.exec(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = last_insert_rowid()")
                           .arg(columns.join(QLatin1Char(',')), table)) &&
            query.next()) {
            QSqlRecord values = key;
            for (int i = 0; i < key.count(); ++i)
                values.setValue(i, query.value(i));
            // With an integer primary key and records 1, 2 and 5, a new record 3 is read back at
            // row 2, not at the end.
            const int row = FindRow(values);
            if (row >= 0)
                return row;
        }
    }
    // Without a primary key, or when the lookup fails, the last row is taken as the new one.
    return RecordCount() - 1;
}

int Table::FindRow(const QSqlRecord &key) const
{
    for (int row = 0; row < RecordCount(); ++row) {
        const QSqlRecord record = m_model->record(row);
        bool same = true;
        // Fields are compared by name, since a key may hold only some of the record's columns. The
        // first match wins, and a key without fields would match row 0.
        for (int i = 0; i < key.count() && same; ++i)
            same = record.value(key.fieldName(i)) == key.value(i);
        if (same)
            return row;
    }
    return -1;
}

void Table::SetState(State state)
{
    if (state == m_state)
        return;
    // Set before the signal, so that a slot asking for state() gets the new one.
    m_state = state;
    emit StateChanged(state);
}

void Table::SetCurrentRow(int row)
{
    m_currentRow = row;
    // Emitted even when the number is the same, because after a re-read or a deletion another
    // record may stand in that row.
    emit CurrentRowChanged(row);
}

void Table::ClearEditBuffer()
{
    // The entries are emptied but not erased: a stream may still refer to a buffer when Post or
    // Cancel gets here. With the loaded marks gone, the next FieldBuffer call reads the record
    // again.
    for (auto &[field, bytes] : m_buffers)
        bytes.clear();
    m_loadedFields.clear();
    m_modifiedFields.clear();
    m_recordChanged = false;
}

// The user changed a value in the grid: the record is being edited from now on.
void Table::OnModelDataChanged()
{
    if (m_ownChange || !Active())
        return;
    // The clearing has to come before m_recordChanged is set below, because it resets that flag.
    // In the Insert state only the flag changes, and from then on CheckBrowseMode posts the record
    // instead of dropping it.
    if (m_state == State::Browse) {
        ClearEditBuffer();
        SetState(State::Edit);
    }
    m_recordChanged = true;
}
