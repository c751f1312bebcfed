/*
 * Builds the form that the menu tests work on and reads its menu back. The constructor leaves
 * fstMain without a menu and without a call to Loaded, so a test can still choose both; afterwards
 * Entries picks the file entries by their tag, and Captions builds on Entries.
 */
#include "MruAppTestSupport.h"

#include "MRUList.h"

#include <gtest/gtest.h>
#include <QAction>

using namespace HxSetting;

namespace MruAppTest {

QFont PinnedFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixels instead of points keep the measured widths independent of the screen's resolution.
    font.setPixelSize(12);
    font.setKerning(false);
    return font;
}

MenuForm::MenuForm(const QString &Name)
{
    setObjectName(Name);
    setFont(PinnedFont());
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    SpinBox1 = new QSpinBox(this);
    SpinBox1->setObjectName("SpinBox1");
    SpinBox1->setRange(0, 1000);
    mnuFile = new QMenu(this);
    mnuFile->setObjectName("mnuFile");
    mnuFile->addAction("&Open...");
    mnuFile->addAction("E&xit");
    fstMain = new THxFormSettings(this);
    fstMain->setObjectName("fstMain");
    fstMain->setSaveLocation(hxslStream);
    fstMain->setFormSaveOpt({});
}

QList<QAction *> MenuForm::Entries() const
{
    QList<QAction *> entries;
    for (QAction *action : mnuFile->actions())
        if (MRUActionTag(action) == MRUFileEntryTag)
            entries.append(action);
    return entries;
}

QStringList MenuForm::Captions() const
{
    QStringList captions;
    for (QAction *action : Entries())
        captions.append(action->text());
    return captions;
}

int MenuForm::CountTagged(int Tag) const
{
    int count = 0;
    for (QAction *action : mnuFile->actions())
        count += MRUActionTag(action) == Tag;
    return count;
}

void AddAll(THxFormSettings *Settings, const QStringList &Paths)
{
    // The index is signed: an empty list starts at -1 and skips the loop.
    for (qsizetype i = Paths.size() - 1; i >= 0; --i)
        Settings->MRUAdd(Paths.at(i));
}

} // namespace MruAppTest
