// The demo's main window, whose three controls keep their values per user in a table.

#pragma once

#include "TableField.h"
#include "ui_Main.h"

#include <functional>
#include <QWidget>

class Table;

// The "Database Sample" window: a list of users and three controls whose
// values are kept per user, as one settings stream in the user's record.
class TForm1 : public QWidget, public Ui::Form1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Shows an error that a handler raised: its message, and the database
    // driver's own text as a detail when there is one. A message box by default.
    using ExceptionDisplay =
        std::function<void(QWidget *form, const QString &message, const QString &detail)>;
    void SetExceptionDisplay(ExceptionDisplay display) { m_exceptionDisplay = std::move(display); }
    // Shows a notice that is no error: a restore that could not read every
    // value. A warning message box by default.
    using NoticeDisplay = std::function<void(QWidget *form, const QString &message)>;
    void SetNoticeDisplay(NoticeDisplay display) { m_noticeDisplay = std::move(display); }

    Table *tblPreferences;
    TableField tblPreferencesUserName;
    TableField tblPreferencesPreferences;

public slots:
    void Button2Click();
    void Button3Click();

protected:
    void FormShow();
    void FormClose();
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    template <typename Handler> void RunHandler(Handler handler);
    void ShowException(const QString &message, const QString &detail);
    void FitFontToCaptions();

    ExceptionDisplay m_exceptionDisplay;
    NoticeDisplay m_noticeDisplay;
};
