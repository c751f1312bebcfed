#pragma once

#include "Main.h"
#include "SampleDatabase.h"

#include <memory>

// The real window over the working folder's prefs.db, shown offscreen.
class PrefDemoFixture : public SampleDatabase
{
protected:
    void TearDown() override;

    // Creates and shows the window; the errors it would show in a message box
    // are collected in messages, the database's own texts in details.
    void ShowWindow();
    // The two halves of ShowWindow, for a test that sets the table up between.
    void CreateWindow();
    void ShowCreatedWindow();
    void SelectUser(const QString &name);
    // Types into the current cell of the grid, as a user would: the first key
    // opens the in-place editor, the others go to it.
    void TypeInGrid(const QString &text);
    void ClickSave();
    void ClickRestore();
    void Click(QWidget *widget);

    std::unique_ptr<TForm1> form;
    QStringList messages;
    QStringList details;
    // The notices it would show in a warning message box.
    QStringList notices;
};
