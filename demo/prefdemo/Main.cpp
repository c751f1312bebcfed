// The "Database Sample" window: each user's settings saved into and restored from their record.

#include "Main.h"

#include "BlobStream.h"
#include "DbError.h"
#include "DemoMessages.h"
#include "Table.h"

#include <HxSetting.h>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>

namespace {

const int UserNameSize = 20;
// The window's outer position; uic keeps only the size of a form's geometry.
const QPoint FormPosition(251, 280);

// Fonts close to the designed one in width, tried before the system's
// substitute; the first one installed is taken.
const QStringList FontFamilies{
    QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
    QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans")};
// Below this no font is made smaller to fit a caption.
const int SmallestFontPixels = 8;

void ShowInMessageBox(QWidget *form, const QString &message, const QString &detail)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message,
                    QMessageBox::Ok, form);
    if (!detail.isEmpty())
        box.setInformativeText(DemoMessages::DriverDetail(detail));
    box.exec();
}

void ShowNoticeInMessageBox(QWidget *form, const QString &message)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), message, QMessageBox::Ok,
                    form);
    box.exec();
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent), tblPreferences(new Table(this)),
      tblPreferencesUserName(tblPreferences, QStringLiteral("UserName")),
      tblPreferencesPreferences(tblPreferences, QStringLiteral("Preferences")),
      m_exceptionDisplay(ShowInMessageBox), m_noticeDisplay(ShowNoticeInMessageBox)
{
    tblPreferences->setObjectName(QStringLiteral("tblPreferences"));
    tblPreferences->SetDatabaseName(QStringLiteral("prefs.db"));
    tblPreferences->SetTableName(QStringLiteral("prefs"));
    tblPreferences->SetRequiredFields(
        {tblPreferencesUserName.FieldName(), tblPreferencesPreferences.FieldName()});
    tblPreferences->SetFieldSize(tblPreferencesUserName.FieldName(), UserNameSize);

    setupUi(this);
    move(FormPosition);
    FitFontToCaptions();
    // Labels fit themselves to their captions, whatever font stands in for the
    // designed one.
    Label1->adjustSize();
    Label2->adjustSize();
    DBGrid1->SetTable(tblPreferences);
    connect(DBGrid1, &DbGrid::ErrorRaised, this, &TForm1::ShowException);
}

// The designed font is rarely installed, and the system's stand-in for it may
// be wider: the form takes a font of similar width if there is one, and makes
// it smaller until every button's caption fits with the button's margins.
void TForm1::FitFontToCaptions()
{
    QFont designed = font();
    designed.setFamilies(FontFamilies);
    designed.setPixelSize(QFontInfo(font()).pixelSize());
    setFont(designed);
    const QList<QAbstractButton *> buttons{Button1, Button2, Button3, CheckBox1};
    auto fits = [&] {
        for (const QAbstractButton *button : buttons) {
            if (button->sizeHint().width() > button->width())
                return false;
        }
        return true;
    };
    QFont smaller = font();
    while (!fits() && smaller.pixelSize() > SmallestFontPixels) {
        smaller.setPixelSize(smaller.pixelSize() - 1);
        setFont(smaller);
    }
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    RunHandler([this] { FormClose(); });
    QWidget::closeEvent(event);
}

void TForm1::FormShow()
{
    tblPreferences->Open();
}

void TForm1::FormClose()
{
    tblPreferences->Close();
}

// Saves the three settings into the current user's record.
void TForm1::Button2Click()
{
    RunHandler([this] {
        tblPreferences->Edit();
        BlobStream stream(tblPreferencesPreferences, BlobStream::Mode::Write);
        fstMain->SaveToStream(&stream);
        tblPreferencesPreferences.SetModified(true);
        tblPreferences->Post();
    });
}

// Restores the three settings from the current user's record and leaves the
// record as it was. A failed restore leaves it in the edit state.
void TForm1::Button3Click()
{
    RunHandler([this] {
        tblPreferences->Edit();
        BlobStream stream(tblPreferencesPreferences, BlobStream::Mode::ReadWrite);
        fstMain->RestoreFromStream(&stream);
        tblPreferences->Cancel();
        // The values that were read are shown; the user learns which were not.
        const QStringList unread = fstMain->UnreadableRecords();
        if (!unread.isEmpty() && m_noticeDisplay)
            m_noticeDisplay(
                this, DemoMessages::ValuesNotRestored(
                          unread,
                          tblPreferences->FieldValue(tblPreferencesUserName.FieldName()).toString(),
                          tblPreferences->FilePath()));
    });
}

// Qt lets no exception through its event loop: a handler's error is shown here
// and the program goes on.
template <typename Handler> void TForm1::RunHandler(Handler handler)
{
    try {
        handler();
    } catch (const DbError &error) {
        ShowException(error.message(), error.detail());
    } catch (const hx::Exception &error) {
        ShowException(error.message(), QString());
    } catch (const std::exception &error) {
        ShowException(QString::fromUtf8(error.what()), QString());
    }
}

void TForm1::ShowException(const QString &message, const QString &detail)
{
    if (m_exceptionDisplay)
        m_exceptionDisplay(this, message, detail);
}
