#include "Main.h"

#include <HxErrorReport.h>
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Qt's own texts (the edits' context menus, the message boxes' buttons) in
    // German too, where Debian's Qt translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    // Errors the settings component meets inside Qt's event delivery are shown
    // as the handlers' own errors are.
    HxSetting::SetErrorHandler([](QObject *, const QString &message) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                              message);
    });
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
