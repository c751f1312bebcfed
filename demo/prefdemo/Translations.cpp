// The German translators of the program: the settings library's and Qt's.

#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace {

// Where the library's translations are: beside an installed program, else
// the build tree the program was built in.
QStringList SettingsTranslationFolders()
{
    return {QCoreApplication::applicationDirPath() +
                QStringLiteral("/../share/hxsettings/translations"),
            QStringLiteral(PREFDEMO_SETTINGS_TRANSLATIONS)};
}

} // namespace

void InstallGermanTranslations()
{
    static QTranslator qtTexts;
    static QTranslator settingsTexts;
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    for (const QString &folder : SettingsTranslationFolders()) {
        if (settingsTexts.load(QStringLiteral("hxsetting_de"), folder)) {
            QCoreApplication::installTranslator(&settingsTexts);
            break;
        }
    }
}
