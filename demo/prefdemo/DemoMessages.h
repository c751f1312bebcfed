// Every message the demo's own code shows: table errors, the grid's question and hints.

#pragma once

#include <QString>
#include <QStringList>

// Every text the demo's own code shows the user: the table layer's errors, the
// grid's question and the hints that go with them. The program is German; the
// English wording stands beside each German one.
namespace DemoMessages {

// File names in messages are always full paths, in the system's notation.
QString TableFileMissing(const QString &path);
QString TableFileNotAFile(const QString &path);
QString CannotOpenTableFile(const QString &path);
QString NotASqliteDatabase(const QString &path);
QString NoSuchTable(const QString &path, const QString &table);
QString NoSuchFieldInFile(const QString &path, const QString &table, const QString &field);
QString CannotReadTable(const QString &path);
QString CannotWriteRecord(const QString &path);
QString TableFileReadOnly(const QString &path);
QString CannotDeleteRecord(const QString &path);
QString NoRecordToDelete();
QString TableClosed(const QString &path);
QString NotEditing();
QString FieldTooLong(const QString &field, int characters);
QString FieldTextInvalid(const QString &field);
QString RecordNotUnique();
QString NoSuchField(const QString &field);

// Said after a refused post when the user tried to move to another record.
QString ChangeKeptOnMove();

// The grid's question before it deletes a record, and the answers.
QString ConfirmDeleteRecord();
QString Yes();
QString No();

// Said after a restore that could not read every value of the record: the
// values (by their property paths) keep what they showed, the record stays.
QString ValuesNotRestored(const QStringList &values, const QString &user, const QString &path);

// The heading of the database driver's own text, shown as a detail.
QString DriverDetail(const QString &driverText);

} // namespace DemoMessages
