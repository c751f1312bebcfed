// The German and English wording of every message the demo's own code shows.

#include "DemoMessages.h"

#include <QDir>
#include <QFileInfo>

namespace DemoMessages {

#ifdef PREFDEMO_GERMAN_MESSAGES
// Only the chosen wording reaches the program; the other is dropped by the preprocessor, so the
// language is fixed when the program is built. Both arguments must be string literals, because
// QStringLiteral builds the string at compile time; adjacent pieces are joined first. The same
// arg() call follows either wording, so both must use the same placeholders with the same meaning.
#define DEMO_TEXT(english, german) QStringLiteral(german)
#else
#define DEMO_TEXT(english, german) QStringLiteral(english)
#endif

namespace {

// Changes the separators only: a relative path stays relative, so callers pass full paths for the
// messages to show full ones. On Windows "C:/data/a.db" becomes "C:\data\a.db"; on Unix the text
// stays as it is.
QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The command that makes the sample database in the folder of Path.
QString MakeSampleCommand(const QString &path)
{
    // absolutePath() drops the file name and resolves a relative path against the current
    // directory: "/srv/demo/a.db" gives "/srv/demo". The quotes keep a folder name with spaces one
    // argument for the shell.
    return QStringLiteral("bash scripts/make-sample-db.sh \"%1\"")
        .arg(Native(QFileInfo(path).absolutePath()));
}

} // namespace

QString TableFileMissing(const QString &path)
{
    // Both values go in through one arg() call, which fills the markers in a single pass. With
    // chained calls, a "%2" inside the path would itself be taken for a marker.
    return DEMO_TEXT("The table file %1 does not exist. To make the sample database, run in "
                     "the HxSettings source folder: %2",
                     "Die Tabellendatei %1 gibt es nicht. Die Beispieldatenbank legt dieser "
                     "Befehl im Quellordner von HxSettings an: %2")
        .arg(Native(path), MakeSampleCommand(path));
}

QString TableFileNotAFile(const QString &path)
{
    // The name is already taken here, so the advice to rename comes before the command, unlike the
    // message for a missing file.
    return DEMO_TEXT("The table file %1 is not a file. Rename it; then this command in the "
                     "HxSettings source folder makes the sample database: %2",
                     "Die Tabellendatei %1 ist keine Datei. Benennen Sie sie um; dann legt "
                     "dieser Befehl im Quellordner von HxSettings die Beispieldatenbank an: %2")
        .arg(Native(path), MakeSampleCommand(path));
}

QString CannotOpenTableFile(const QString &path)
{
    // Names no sample command: the advice concerns access rights, which making a new database
    // would not settle.
    return DEMO_TEXT("The table file %1 cannot be opened. Check the rights on the file and "
                     "its folder.",
                     "Die Tabellendatei %1 lässt sich nicht öffnen. Prüfen Sie die "
                     "Zugriffsrechte der Datei und ihres Ordners.")
        .arg(Native(path));
}

QString NotASqliteDatabase(const QString &path)
{
    return DEMO_TEXT("The file %1 is not a SQLite database. Rename it; then this command in "
                     "the HxSettings source folder makes the sample database: %2",
                     "Die Datei %1 ist keine SQLite-Datenbank. Benennen Sie sie um; dann legt "
                     "dieser Befehl im Quellordner von HxSettings die Beispieldatenbank an: %2")
        .arg(Native(path), MakeSampleCommand(path));
}

QString NoSuchTable(const QString &path, const QString &table)
{
    return DEMO_TEXT("The file %1 holds no table \"%2\". Rename it; then this command in the "
                     "HxSettings source folder makes the sample database: %3",
                     "Die Datei %1 enthält keine Tabelle „%2“. Benennen Sie sie um; dann legt "
                     "dieser Befehl im Quellordner von HxSettings die Beispieldatenbank an: %3")
        .arg(Native(path), table, MakeSampleCommand(path));
}

QString NoSuchFieldInFile(const QString &path, const QString &table, const QString &field)
{
    // The table is %2 in NoSuchTable but %1 here, and the path is %2. The arguments follow the
    // numbering of this text, not the order of the function's parameters, so reordering a sentence
    // means checking both wordings and this call.
    return DEMO_TEXT("The table \"%2\" in %1 has no field \"%3\". Rename the file; then this "
                     "command in the HxSettings source folder makes the sample database: %4",
                     "Der Tabelle „%2“ in %1 fehlt das Feld „%3“. Benennen Sie die Datei um; "
                     "dann legt dieser Befehl im Quellordner von HxSettings die "
                     "Beispieldatenbank an: %4")
        .arg(Native(path), table, field, MakeSampleCommand(path));
}

QString CannotReadTable(const QString &path)
{
    return DEMO_TEXT("The table in %1 cannot be read.", "Die Tabelle in %1 lässt sich nicht lesen.")
        .arg(Native(path));
}

QString CannotWriteRecord(const QString &path)
{
    return DEMO_TEXT("The record could not be written to %1.",
                     "Der Datensatz ließ sich nicht in %1 schreiben.")
        .arg(Native(path));
}

QString TableFileReadOnly(const QString &path)
{
    return DEMO_TEXT("The table file %1 is read-only: the record could not be written.",
                     "Die Tabellendatei %1 ist schreibgeschützt: Der Datensatz ließ sich nicht "
                     "schreiben.")
        .arg(Native(path));
}

QString CannotDeleteRecord(const QString &path)
{
    return DEMO_TEXT("The record could not be deleted from %1.",
                     "Der Datensatz ließ sich nicht aus %1 löschen.")
        .arg(Native(path));
}

QString NoRecordToDelete()
{
    // Has no placeholder and so no arg() call; Qt warns at run time when arg() finds no marker to
    // fill.
    return DEMO_TEXT("The table holds no record to delete.",
                     "Die Tabelle enthält keinen Datensatz, der sich löschen ließe.");
}

QString TableClosed(const QString &path)
{
    return DEMO_TEXT("The table of %1 is not open. The program opens it at start: remove the "
                     "cause of the error it showed then and start it again.",
                     "Die Tabelle aus %1 ist nicht geöffnet. Das Programm öffnet sie beim Start: "
                     "Beheben Sie den Fehler, den es dabei meldete, und starten Sie es neu.")
        .arg(Native(path));
}

QString NotEditing()
{
    return DEMO_TEXT("The table is not in edit or insert mode.",
                     "Die Tabelle ist weder im Bearbeitungs- noch im Einfügemodus.");
}

QString FieldTooLong(const QString &field, int characters)
{
    // Each arg() call fills the lowest-numbered marker left, so the field must come before the
    // number: "Name" and 40 give: The field "Name" holds at most 40 characters.
    return DEMO_TEXT("The field \"%1\" holds at most %2 characters. Shorten the text or drop "
                     "the change with Esc.",
                     "Das Feld „%1“ fasst höchstens %2 Zeichen. Kürzen Sie den Text oder "
                     "verwerfen Sie die Änderung mit Esc.")
        .arg(field)
        .arg(characters);
}

QString FieldTextInvalid(const QString &field)
{
    return DEMO_TEXT("The field \"%1\" holds a broken character. Retype the text or drop the "
                     "change with Esc.",
                     "Das Feld „%1“ enthält ein ungültiges Zeichen. Geben Sie den Text neu ein "
                     "oder verwerfen Sie die Änderung mit Esc.")
        .arg(field);
}

QString RecordNotUnique()
{
    // Without a key a record can be told apart only by its values, so a second record with the
    // same values leaves no way to address just one.
    return DEMO_TEXT("The table has no key, and another record holds the same values as this "
                     "one: the record cannot be changed or deleted on its own.",
                     "Die Tabelle hat keinen Schlüssel, und ein anderer Datensatz hat dieselben "
                     "Werte: Dieser Datensatz lässt sich nicht allein ändern oder löschen.");
}

QString NoSuchField(const QString &field)
{
    return DEMO_TEXT("The table has no field \"%1\".", "Die Tabelle hat kein Feld „%1“.")
        .arg(field);
}

// DbGrid::LeaveRecord puts this after the table's own error and a space, so it must read as a
// sentence of its own. It is added only while the record is still in edit or insert state, and its
// promise about the second move rests on the grid's m_moveRefused flag.
QString ChangeKeptOnMove()
{
    return DEMO_TEXT("The change is kept: Esc drops it, and so does a second move to another "
                     "row.",
                     "Die Änderung bleibt erhalten: Esc verwirft sie, ebenso ein zweiter "
                     "Wechsel in eine andere Zeile.");
}

QString ConfirmDeleteRecord()
{
    return DEMO_TEXT("Delete record?", "Datensatz löschen?");
}

QString Yes()
{
    // The ampersand marks the shortcut letter, Y or J here. DbGrid::ConfirmDelete compares the
    // clicked button, not its text, so the wording can change freely.
    return DEMO_TEXT("&Yes", "&Ja");
}

QString No()
{
    return DEMO_TEXT("&No", "&Nein");
}

QString ValuesNotRestored(const QStringList &values, const QString &user, const QString &path)
{
    // The names are joined before they go in: "Font" and "Width" appear as "Font, Width". An empty
    // list would leave nothing after the colon, so this is meant for at least one value.
    return DEMO_TEXT("These values could not be restored: %1. They keep what they showed; the "
                     "record of \"%2\" in %3 is unchanged.",
                     "Diese Werte ließen sich nicht wiederherstellen: %1. Sie behalten, was sie "
                     "zeigten; der Datensatz von „%2“ in %3 bleibt unverändert.")
        .arg(values.join(QStringLiteral(", ")), user, Native(path));
}

QString DriverDetail(const QString &driverText)
{
    // Only the lead-in is translated; the driver's text is inserted unchanged, in whatever
    // language it came.
    return DEMO_TEXT("The database said: %1", "Meldung der Datenbank: %1").arg(driverText);
}

} // namespace DemoMessages
