// The dialogs' texts go through Qt's translation system: a translator changes them.
#include "DesignTestSupport.h"
#include "HxDesignHelp.h"
#include "HxSettingsEditors.h"

#include <memory>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTranslator>

using namespace HxSetting;
using namespace DesignTest;

namespace {

// Marks every text of the design-time library's contexts, so that a text left
// out of the translation system shows unmarked.
class MarkingTranslator : public QTranslator
{
public:
    // A QTranslator with no file loaded counts as empty, and installTranslator refuses an empty
    // one.
    bool isEmpty() const override { return false; }
    QString translate(const char *Context, const char *SourceText, const char *, int) const override
    {
        const QByteArray context(Context);
        if (context == "HxSetDesign" || context == "HxSetting::TfrmEditTHxSettings" ||
            context == "HxSetting::TfrmQuickSelect")
            return QStringLiteral("<%1>").arg(QString::fromUtf8(SourceText));
        // A null string means "not translated", so texts of other contexts, Qt's own among them,
        // stay as they are.
        return {};
    }
};

// What the form settings editor shows: its verb, the property manager's texts
// and those of the quick selection it opens, and a help topic.
QStringList ShownTexts(TestDesignForm &Form, RecordingDesigner &Designer)
{
    QStringList texts;
    // One callback serves both dialogs. For the property manager it opens the quick selection,
    // which enters the callback again and takes the path below the if; the manager is cancelled
    // after that returns. This makes two runs, and the texts arrive in the order they were shown.
    ScopedRunner runner([&](QDialog &Dialog) {
        texts << Dialog.windowTitle();
        if (auto *D = dynamic_cast<TfrmEditTHxSettings *>(&Dialog)) {
            texts << D->pgcMain->tabText(0) << D->lblSaveLocation->text()
                  << D->cbxSaveLocation->itemText(0) << D->btnOK->text() << D->mniWhatsThis->text();
            D->DoShowQuickEdit();
            D->btnCancel->click();
            return;
        }
        texts << Child<QPushButton>(&Dialog, "btnCancel")->text();
        Dialog.reject();
    });
    std::unique_ptr<TComponentEditor> editor =
        CreateComponentEditor(Form.HxFormSettings1, &Designer);
    texts << editor->GetVerb(0);
    editor->ExecuteVerb(0);
    EXPECT_EQ(runner.Runs, 2);
    // "Registry HKEY:" is 14 characters long, so the cut keeps just the start of the topic.
    texts << HelpText(2).left(14);
    return texts;
}

TEST(DialogTexts, FollowAnInstalledTranslatorAndAreEnglishWithout)
{
    const QStringList english = {QStringLiteral("HxFormSettings Editor"),
                                 QStringLiteral("THxFormSettings Property Manager"),
                                 QStringLiteral("General"),
                                 QStringLiteral("Save Settings to:"),
                                 QStringLiteral("Registry"),
                                 QStringLiteral("OK"),
                                 QStringLiteral("&What's This?"),
                                 QStringLiteral("Properties - Quick Selection"),
                                 QStringLiteral("Cancel"),
                                 QStringLiteral("Registry HKEY:")};
    QStringList marked;
    for (const QString &text : english)
        marked << QStringLiteral("<%1>").arg(text);
    // The mark in front takes one of the 14 characters, so the colon falls off and no closing mark
    // is seen.
    marked.last() = QStringLiteral("<Registry HKEY");

    ForgetDialogPlaces();
    TestDesignForm form;
    RecordingDesigner designer(&form);
    EXPECT_EQ(ShownTexts(form, designer), english);
    {
        MarkingTranslator translator;
        ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
        EXPECT_EQ(ShownTexts(form, designer), marked);
        QCoreApplication::removeTranslator(&translator);
    }
    // The editor and dialogs are created anew on each pass, so this shows that no translated text
    // outlives its translator.
    EXPECT_EQ(ShownTexts(form, designer), english);
    ForgetDialogPlaces();
}

} // namespace
