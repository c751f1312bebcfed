/*
 * Drives a TForm1 through real mouse and key events and records in lists what it would show in
 * message boxes, so that nothing modal blocks a test. The window is created first, then shown and
 * activated; the helpers that select, type and click need both steps done. Whatever the window
 * reports meanwhile lands in the recorders set at its creation.
 */
#include "PrefDemoFixture.h"

#include "Table.h"
#include "Translations.h"

#include <QApplication>
#include <QSqlTableModel>
#include <QTest>

void PrefDemoFixture::TearDown()
{
    // The window goes while the test's folder is still the working folder; the base class then
    // switches back.
    form.reset();
    SampleDatabase::TearDown();
}

void PrefDemoFixture::ShowWindow()
{
    CreateWindow();
    ShowCreatedWindow();
}

void PrefDemoFixture::CreateWindow()
{
    // As the program does at its start.
    InstallGermanTranslations();
    form = std::make_unique<TForm1>();
    form->SetExceptionDisplay([this](QWidget *, const QString &message, const QString &detail) {
        messages << message;
        details << detail;
    });
    form->SetNoticeDisplay([this](QWidget *, const QString &message) { notices << message; });
}

void PrefDemoFixture::ShowCreatedWindow()
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void PrefDemoFixture::SelectUser(const QString &name)
{
    DbGrid *grid = form->DBGrid1;
    auto *model = qobject_cast<QSqlTableModel *>(grid->model());
    ASSERT_TRUE(model);
    const int column = model->fieldIndex(QStringLiteral("UserName"));
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, column);
        if (model->data(index).toString() == name) {
            // visualRect is in viewport coordinates, so the viewport gets the click, not the grid.
            // With duplicate names the first row wins.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(index).center());
            ASSERT_EQ(form->tblPreferences->CurrentRow(), row);
            return;
        }
    }
    FAIL() << "no row for " << name.toStdString();
}

void PrefDemoFixture::TypeInGrid(const QString &text)
{
    QTest::keyClick(form->DBGrid1, text.at(0).toLatin1());
    QWidget *editor = QApplication::focusWidget();
    // Fails if the first key opened no editor inside the grid.
    ASSERT_TRUE(editor && form->DBGrid1->isAncestorOf(editor));
    QTest::keyClicks(editor, text.mid(1));
}

void PrefDemoFixture::Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

void PrefDemoFixture::ClickSave()
{
    Click(form->Button2);
}

void PrefDemoFixture::ClickRestore()
{
    Click(form->Button3);
}
