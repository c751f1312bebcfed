// One table of a database file, with a current record and the states of a data-aware table.

#pragma once

#include <map>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class DbError;
class QSqlDatabase;
class QSqlError;
class QSqlRecord;
class QSqlTableModel;

// One table of a SQLite file in the current directory, with a current record
// and the browse, edit and insert states of a data-aware table. The records are
// a QSqlTableModel with manual submit, so nothing reaches the file before Post.
// The program never creates the file or the table: Open fails if either is missing.
class Table : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    explicit Table(QObject *parent = nullptr);
    ~Table() override;

    // The file name, looked for in the current directory, and the table inside it.
    void SetDatabaseName(const QString &fileName) { m_databaseName = fileName; }
    QString DatabaseName() const { return m_databaseName; }
    void SetTableName(const QString &tableName) { m_tableName = tableName; }
    QString TableName() const { return m_tableName; }
    // The full path of the file in the current directory.
    QString FilePath() const;
    // Opens the file for reading only: every post is refused by the file.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool ReadOnly() const { return m_readOnly; }
    // The fields the program needs; Open fails on a table without them.
    void SetRequiredFields(const QStringList &fields) { m_requiredFields = fields; }
    // The most characters a text field may hold; longer values are refused.
    // Characters, not UTF-16 units.
    void SetFieldSize(const QString &field, int characters) { m_fieldSizes[field] = characters; }
    int FieldSize(const QString &field) const { return m_fieldSizes.value(field, -1); }

    void Open();
    void Close();
    void Edit();
    void Post();
    void Cancel();
    void Insert();
    void Append();
    void Delete();

    State state() const { return m_state; }
    bool Active() const { return m_state != State::Inactive; }
    int RecordCount() const;
    int CurrentRow() const { return m_currentRow; }
    // What a move does with a change not yet posted.
    enum class PendingChange { Post, Drop };
    // Makes another record current; a pending edit is posted first (or dropped),
    // an insertion nobody changed is abandoned.
    void MoveTo(int row, PendingChange pending = PendingChange::Post);
    // Whether the record being edited or inserted differs from the table.
    bool Modified() const { return m_recordChanged || !m_modifiedFields.isEmpty(); }
    // True while the table itself changes its records (insert, post, cancel...).
    bool Changing() const { return m_ownChange; }

    // The value of a field in the current record, as the table holds it.
    QVariant FieldValue(const QString &field) const;
    // The bytes of a binary field of the record being edited or inserted; a
    // stream over the field works on this buffer.
    QByteArray &FieldBuffer(const QString &field);
    // Marks a field's buffer as changed, so that Post writes it.
    void SetFieldModified(const QString &field, bool modified);
    void CheckEditing() const;

    QSqlTableModel *Model() const { return m_model; }

signals:
    void CurrentRowChanged(int row);
    void StateChanged(Table::State state);

private:
    void CheckActive() const;
    void CheckBrowseMode();
    void OpenDatabase();
    void CheckTable();
    void SelectAll();
    void StartInsert(int row);
    void CheckTextFields() const;
    DbError WriteError(const QSqlError &error) const;
    void CheckSingleRecord(int row) const;
    int FieldIndex(const QString &field) const;
    int RowOfLastInsert() const;
    int FindRow(const QSqlRecord &key) const;
    void SetState(State state);
    void SetCurrentRow(int row);
    void ClearEditBuffer();
    void OnModelDataChanged();
    QSqlDatabase Database() const;

    QString m_databaseName;
    QString m_tableName;
    bool m_readOnly = false;
    QStringList m_requiredFields;
    QHash<QString, int> m_fieldSizes;
    QString m_connectionName;
    QSqlTableModel *m_model = nullptr;
    State m_state = State::Inactive;
    int m_currentRow = -1;
    int m_rowBeforeInsert = -1;
    bool m_recordChanged = false;
    bool m_ownChange = false;
    // Node-based, so that a stream over a buffer never sees it move.
    std::map<QString, QByteArray> m_buffers;
    QSet<QString> m_loadedFields;
    QSet<QString> m_modifiedFields;
};
