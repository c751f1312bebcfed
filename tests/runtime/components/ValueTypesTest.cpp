// Qt's common value types through every location: kept as text, exact on
// the way back.

#include "ComponentsTestSupport.h"
#include "hx/Registry.h"
#include "hx/Storage.h"
#include "LogCapture.h"

#include <gtest/gtest.h>
#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QKeySequence>
#include <QPalette>
#include <QRect>
#include <QTemporaryDir>
#include <QUrl>

using namespace HxSetting;
using namespace ComponentsTest;

namespace {

class ValueBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor Color MEMBER m_color)
    Q_PROPERTY(QFont Face MEMBER m_face)
    Q_PROPERTY(QSize Extent MEMBER m_extent)
    Q_PROPERTY(QPoint Spot MEMBER m_spot)
    Q_PROPERTY(QRect Area MEMBER m_area)
    Q_PROPERTY(QByteArray Bytes MEMBER m_bytes)
    Q_PROPERTY(qint64 Big MEMBER m_big)
    Q_PROPERTY(quint64 Huge MEMBER m_huge)
    Q_PROPERTY(QUrl Link MEMBER m_link)
    Q_PROPERTY(QKeySequence Keys MEMBER m_keys)
    Q_PROPERTY(QDateTime Stamp MEMBER m_stamp)
    Q_PROPERTY(QPalette Colors MEMBER m_colors)

public:
    using QWidget::QWidget;
    QColor m_color{Qt::red};
    QFont m_face;
    QSize m_extent{1, 1};
    QPoint m_spot;
    QRect m_area;
    QByteArray m_bytes{"designed"};
    qint64 m_big = 1;
    quint64 m_huge = 1;
    QUrl m_link;
    QKeySequence m_keys;
    QDateTime m_stamp{QDate(2000, 1, 1), QTime(0, 0), Qt::UTC};
    QPalette m_colors;
};

// Colors is not among the paths, since a QPalette is reported instead of kept; the last test binds
// it. The part before the dot must equal the object name ValueForm gives its box.
const QStringList Paths{"Values1.Color", "Values1.Face",  "Values1.Extent", "Values1.Spot",
                        "Values1.Area",  "Values1.Bytes", "Values1.Big",    "Values1.Huge",
                        "Values1.Link",  "Values1.Keys",  "Values1.Stamp"};

// Box and settings component are children of the form and die with it, so a test can keep one form
// to save from and another to restore into on the stack.
struct ValueForm : QWidget
{
    explicit ValueForm(const QStringList &Bound = Paths)
    {
        setObjectName("ValueForm");
        box = new ValueBox(this);
        box->setObjectName("Values1");
        fstMain = new THxFormSettings(this);
        fstMain->setObjectName("fstMain");
        fstMain->setCompanyName("HxTestValues");
        // This name and the form's object name appear again in the registry key the round-trip
        // test deletes, Software\HxTestValues\ValueForm, so they must change together.
        fstMain->setSaveLocation(hxslStream);
        fstMain->setFormSaveOpt({});
        QStringList settings;
        // A setting takes four strings in a row, with the property path second: the eleven default
        // paths give 44 strings.
        for (const QString &path : Bound)
            settings << "" << path << ""
                     << "False";
        fstMain->setSettings(settings);
        // Runs once the box has its name and the list is complete, because the paths refer to the
        // box by that name.
        fstMain->Loaded();
    }
    ValueBox *box;
    THxFormSettings *fstMain;
};

void SetValues(ValueBox &Box)
{
    Box.m_color = QColor(10, 20, 30, 40);
    Box.m_face = QFont("DejaVu Sans", 13, QFont::Bold, true);
    Box.m_extent = QSize(640, 480);
    Box.m_spot = QPoint(-5, 7);
    Box.m_area = QRect(1, 2, 300, 400);
    // The explicit length keeps the embedded NUL from ending the array. The bytes 0xff and 0x80
    // are not valid UTF-8, so this value cannot be kept as plain text.
    Box.m_bytes = QByteArray("a\0b\xff\x80 z", 6);
    // Below the 32-bit minimum of -2147483648; the unsigned value after it is above the qint64
    // maximum of 9223372036854775807. Narrowing either, or passing the second through a signed
    // type, would change it.
    Box.m_big = -9000000000;
    Box.m_huge = 18000000000000000000ULL;
    Box.m_link = QUrl("file:///tmp/a%20b.txt?x=1&y=%C3%BC#part");
    Box.m_keys = QKeySequence("Ctrl+Shift+K, Alt+F4");
    // The 250 milliseconds would be lost in a text form that stops at whole seconds.
    Box.m_stamp = QDateTime(QDate(2024, 2, 29), QTime(12, 30, 15, 250), Qt::UTC);
}

enum class Place { Registry, Stream, Storage, User };

// Supplies the last part of each parameterised test's name, so the texts must be distinct and made
// of letters, digits or underscores, as gtest requires.
const char *PlaceName(Place Where)
{
    switch (Where) {
    case Place::Registry:
        return "Registry";
    case Place::Stream:
        return "Stream";
    case Place::Storage:
        return "Storage";
    case Place::User:
        return "User";
    }
    return "?";
}

// The application's own store behind the user location: texts by path.
void AttachStore(THxFormSettings *Settings, QHash<QString, QString> &Store)
{
    // Store is captured by reference and must outlive the signals of Settings. The test declares
    // it before both forms, so they are destroyed first.
    QObject::connect(Settings, &THxSettings::OnUserSave, Settings,
                     [&Store](QObject *, THxSetting *Setting) {
                         if (!Setting->GetBoundProperty().isEmpty())
                             Store.insert(Setting->GetBoundProperty(), Setting->GetAsString());
                     });
    QObject::connect(Settings, &THxSettings::OnUserRestore, Settings,
                     [&Store](QObject *, THxSetting *Setting) {
                         // A path the store does not hold leaves the setting as it was.
                         if (Store.contains(Setting->GetBoundProperty()))
                             Setting->SetAsString(Store.value(Setting->GetBoundProperty()));
                     });
}

} // namespace

// Only the TEST_P cases use this fixture. They run as Locations/ValueTypes, so the plain TEST
// cases named ValueTypes form a suite of their own.
class ValueTypes : public ::testing::TestWithParam<Place>
{
};

TEST_P(ValueTypes, ComeBackExactlyFromEveryLocation)
{
    {
        // Values left by an earlier run could make a failed save look like a good one, so the key
        // is removed before anything is saved.
        hx::TRegistry registry(hx::HKEY_CURRENT_USER);
        registry.DeleteKey("Software\\HxTestValues\\ValueForm");
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("values.stg");
    QHash<QString, QString> store;
    QByteArray stream;

    ValueForm form;
    SetValues(*form.box);
    switch (GetParam()) {
    case Place::Registry:
        form.fstMain->SaveToRegistry();
        break;
    case Place::Stream:
        stream = Save(form.fstMain);
        break;
    case Place::Storage: {
        hx::IStoragePtr storage;
        // The storage is opened exclusively and goes out of scope with this case block, before the
        // same file is opened again for reading.
        ASSERT_TRUE(hx::SUCCEEDED(hx::StgCreateDocfile(
            file, hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE, storage)));
        form.fstMain->SaveToStorage(storage);
        break;
    }
    case Place::User:
        AttachStore(form.fstMain, store);
        form.fstMain->SaveToUser();
        break;
    }

    // A new form still holding its defaults, so the values compared below can match only if the
    // restore brought them over.
    ValueForm next;
    switch (GetParam()) {
    case Place::Registry:
        next.fstMain->RestoreFromRegistry();
        break;
    case Place::Stream:
        Restore(next.fstMain, stream);
        break;
    case Place::Storage: {
        hx::IStoragePtr storage;
        ASSERT_TRUE(hx::SUCCEEDED(
            hx::StgOpenStorage(file, hx::STGM_READ | hx::STGM_SHARE_DENY_WRITE, storage)));
        next.fstMain->RestoreFromStorage(storage);
        break;
    }
    case Place::User:
        AttachStore(next.fstMain, store);
        next.fstMain->RestoreFromUser();
        break;
    }
    const ValueBox &want = *form.box;
    const ValueBox &got = *next.box;
    EXPECT_EQ(got.m_color, want.m_color) << got.m_color.name(QColor::HexArgb).toStdString();
    EXPECT_EQ(got.m_face, want.m_face) << got.m_face.toString().toStdString();
    EXPECT_EQ(got.m_extent, want.m_extent);
    EXPECT_EQ(got.m_spot, want.m_spot);
    EXPECT_EQ(got.m_area, want.m_area);
    EXPECT_EQ(got.m_bytes, want.m_bytes) << got.m_bytes.toHex().toStdString();
    EXPECT_EQ(got.m_big, want.m_big);
    EXPECT_EQ(got.m_huge, want.m_huge);
    EXPECT_EQ(got.m_link, want.m_link) << got.m_link.toString().toStdString();
    EXPECT_EQ(got.m_keys, want.m_keys) << got.m_keys.toString().toStdString();
    EXPECT_EQ(got.m_stamp, want.m_stamp) << got.m_stamp.toString(Qt::ISODateWithMs).toStdString();
    // QDateTime compares points in time, so an equal instant in local time would pass the check
    // above; the time spec needs its own.
    EXPECT_EQ(got.m_stamp.timeSpec(), Qt::UTC);
}

INSTANTIATE_TEST_SUITE_P(Locations, ValueTypes,
                         ::testing::Values(Place::Registry, Place::Stream, Place::Storage,
                                           Place::User),
                         [](const ::testing::TestParamInfo<Place> &Info) {
                             return std::string(PlaceName(Info.param));
                         });

// The texts kept, in Qt's own forms where it has one; a byte array that is
// text is kept as that text, as it always was.
TEST(ValueTypes, AreKeptInTheirTextForms)
{
    ValueForm form;
    SetValues(*form.box);
    form.box->m_bytes = "plain text";
    const QByteArray stream = Save(form.fstMain);
    // Each text is looked for with the string kind in front of it, which proves the kind as well
    // as the wording. The colour, for example, is #280a141e: alpha 40 first, then 10, 20 and 30 in
    // hex.
    for (const QByteArray &text :
         {form.box->m_color.name(QColor::HexArgb).toUtf8(), form.box->m_face.toString().toUtf8(),
          QByteArray("@Size(640 480)"), QByteArray("@Point(-5 7)"),
          QByteArray("@Rect(1 2 300 400)"), QByteArray("plain text"), QByteArray("-9000000000"),
          QByteArray("18000000000000000000"), QByteArray("file:///tmp/a%20b.txt?x=1&y=%C3%BC#part"),
          QByteArray("Ctrl+Shift+K, Alt+F4")})
        EXPECT_TRUE(stream.contains(Le32(hxsvString) + Str(text))) << text.toStdString();

    // The two bytes 00 ff are not text, so they are kept as Base64, AP8=, inside a marker that
    // tells them from ordinary text.
    form.box->m_bytes = QByteArray("\0\xff", 2);
    EXPECT_TRUE(Save(form.fstMain).contains(Le32(hxsvString) + Str("@Base64(AP8=)")));
}

TEST(ValueTypes, APropertyOfAnotherTypeIsToldOnce)
{
    // Must exist before the form, so that warnings given while the settings are set up are counted
    // along with those of the save.
    LogCapture log("hx.settings", QtWarningMsg);
    // One palette and one colour: the single message expected must come from the palette, and the
    // colour must add none.
    ValueForm form({"Values1.Colors", "Values1.Color"});
    Save(form.fstMain);
    ASSERT_EQ(log.Messages.size(), 1) << log.Messages.join('\n').toStdString();
    EXPECT_TRUE(log.Messages.first().contains("\"Values1.Colors\""));
    EXPECT_TRUE(log.Messages.first().contains("\"QPalette\""));
}

#include "ValueTypesTest.moc"
