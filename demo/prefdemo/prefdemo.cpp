// The demo program's start: German texts, an error handler, and the "Database Sample" window.

#include "Main.h"
#include "Translations.h"

#include <HxErrorReport.h>
#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    InstallGermanTranslations();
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
