#pragma once

#include "SettingsTestSupport.h"
#include "THxAppSettings.h"
#include "THxFormSettings.h"

#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStringList>
#include <QWidget>

namespace MruAppTest {

// The font every measurement of these tests is made with.
QFont PinnedFont();

using HxTest::ErrorLog;

// A form with a line edit, a spin box, a "File" menu holding two items of the
// developer's, and a form component "fstMain" that is still loading.
class MenuForm : public QWidget
{
public:
    explicit MenuForm(const QString &Name = "Form1");

    // The file-entry actions of the menu, in menu order.
    QList<QAction *> Entries() const;
    // The captions of the file entries.
    QStringList Captions() const;
    // How many of the menu's actions carry Tag.
    int CountTagged(int Tag) const;

    QLineEdit *Edit1;
    QSpinBox *SpinBox1;
    QMenu *mnuFile;
    HxSetting::THxFormSettings *fstMain;
};

// Adds Paths in reverse, so that the list reads as given, most recent first.
void AddAll(HxSetting::THxFormSettings *Settings, const QStringList &Paths);

} // namespace MruAppTest
