// Every message text of the run-time: English, German while the application
// has the library's German translator installed, English again without it.

#include "HxSettingExceptions.h"
#include "HxSettingMessages_p.h"
#include "THxFormSettings.h"
#include "THxSetting.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTranslator>
#include <QWidget>

using namespace HxSetting;

namespace {

// One message as the library returns it, with the wording expected in each language. A null German
// text means that the English one is expected there too.
struct Text
{
    QString Actual;
    const char *English;
    const char *German;
};

// The messages are fetched anew on each call, in the language active at that moment. Keeping the
// list in a static or across a change of translator would freeze its language.
std::vector<Text> Texts()
{
    return {
        {Messages::AsVariantArrays(), "THxSetting.AsVariant cannot accept variant arrays",
         "AsVariant akzeptiert keine variant arrays"},
        {Messages::AsBooleanFromDateTime(),
         "THxSetting.AsBoolean cannot convert from TDateTime type",
         "AsBoolean kann nicht von TDateTime konvertiert werden"},
        {Messages::AsBooleanFromStrings(), "THxSetting.AsBoolean cannot convert from TStrings type",
         "AsBoolean  kann nicht von tStrings konvertiert werden"},
        {Messages::AsIntegerFromDateTime(),
         "THxSetting.AsInteger cannot convert from TDateTime type",
         "AsInteger kann nicht von TDateTime konvertiert werden"},
        {Messages::AsIntegerFromStrings(), "THxSetting.AsInteger cannot convert from TStrings type",
         "AsInteger kann nicht von tStrings konvertiert werden"},
        {Messages::AsFloatFromStrings(), "THxSetting.AsFloat cannot convert from TStrings type",
         "AsFloat kann nicht von tStrings konvertiert werden"},
        {Messages::UnexpectedStreamContents(), "Unexpected stream contents",
         "Nichtverwendbare Stream-Inhalte"},
        {Messages::CannotChangeAtRunTime("SaveLocation"),
         "Cannot change SaveLocation property at run time",
         "SaveLocation property kann nicht zur Laufzeit geaendert werden"},
        {Messages::CannotChangeAtRunTime("CompanyName"),
         "Cannot change CompanyName property at run time",
         "CompanyName property kann nicht zur Laufzeit geaendert werden"},
        {Messages::CannotChangeAtRunTime("SoftwareName"),
         "Cannot change SoftwareName property at run time",
         "SoftwareName property kann nicht zur Laufzeit geaendert werden"},
        {Messages::CannotChangeAtRunTime("SoftwareVersion"),
         "Cannot change SoftwareVersion property at run time",
         "SoftwareVersion property kann nicht zur Laufzeit geaendert werdene"},
        {Messages::CannotChangeAtRunTime("RegistryRootKey"),
         "Cannot change RegistryRootKey property at run time",
         "RegistryRootKey property kann nicht zur Laufzeit geaendert werden"},
        {Messages::ParentMustBeForm(), "Parent must be a TCustomForm descendent",
         "Parent muss von tCustomForm abgeleitet sein"},
        {Messages::NotAtStreamLocation(), "Settings information not at current stream location",
         "Momentaner Stream beinhaltet keine Einstellungen"},
        {Messages::UnableToSaveStorageFile("/a/b.stg", "the disk is full"),
         "Unable to save the settings to the storage file \"/a/b.stg\": the disk is full",
         "Die Einstellungen konnten nicht in der Speicherdatei \"/a/b.stg\" gesichert werden: "
         "the disk is full"},
        {Messages::StreamNotWritable(),
         "Settings can only be saved into an open, writable, seekable stream",
         "Einstellungen können nur in einen geöffneten, beschreibbaren, "
         "positionierbaren Stream gesichert werden"},
        // Texts without a German form keep their English wording in German.
        {Messages::AsDateTimeFromBoolean(),
         "THxSetting.AsDateTime cannot convert from Boolean type", nullptr},
        {Messages::AsDateTimeFromInteger(),
         "THxSetting.AsDateTime cannot convert from Integer type", nullptr},
        {Messages::AsDateTimeFromStrings(),
         "THxSetting.AsDateTime cannot convert from TStrings type", nullptr},
        {Messages::NoSuchSetting("Width"), "No such setting: \"Width\"", nullptr},
        {Messages::UnableToCreateStorageFile(), "Unable to create storage file", nullptr},
    };
}

enum class Language { English, German };

// Calls Texts() itself, so the translator must be installed or removed before this is called, not
// after.
void ExpectEveryText(Language In)
{
    for (const Text &text : Texts()) {
        // Falls back to English when the entry has no German wording, which checks that an
        // untranslated message is still returned in full.
        const char *expected = In == Language::German && text.German ? text.German : text.English;
        // The table holds UTF-8, as in "können", so it has to be decoded before the comparison.
        EXPECT_EQ(text.Actual, QString::fromUtf8(expected));
    }
}

// The translator an application installs, from the folder the build puts it in.
class GermanTranslator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // HX_TRANSLATIONS_DIR is a string literal set by the build. If the file cannot be loaded,
        // the fatal assertion in SetUp() keeps the test body from running, so a missing
        // translation is reported once and not as a mismatch for each message.
        ASSERT_TRUE(
            Translator.load(QStringLiteral("hxsetting_de"), QStringLiteral(HX_TRANSLATIONS_DIR)))
            << "no hxsetting_de.qm in " HX_TRANSLATIONS_DIR;
        ASSERT_TRUE(QCoreApplication::installTranslator(&Translator));
    }
    // Puts the application back to English for the tests that follow, even when a test stopped
    // early. Removing a translator that the test has already taken out does no harm; the call just
    // returns false.
    void TearDown() override { QCoreApplication::removeTranslator(&Translator); }

    QTranslator Translator;
};

// Uses no fixture and relies on no German translator being installed at this point.
TEST(Messages, EveryTextInEnglishWithoutATranslator)
{
    ExpectEveryText(Language::English);
}

TEST_F(GermanTranslator, EveryTextInGermanWhileInstalledAndEnglishAfter)
{
    ExpectEveryText(Language::German);
    // The same translator object stays loaded but no longer applies, so the second pass shows that
    // no German text was remembered from the first.
    QCoreApplication::removeTranslator(&Translator);
    ExpectEveryText(Language::English);
}

// As an application meets a message: raised by the component it uses.
TEST_F(GermanTranslator, ARaisedErrorSpeaksTheInstalledLanguage)
{
    QWidget form;
    // The component belongs to the form, which stands on the stack and deletes it at the end of
    // the test.
    auto *settings = new HxSetting::THxFormSettings(&form);
    settings->AddSetting(QStringLiteral("Recent"));
    HxSetting::THxSetting *setting = settings->GetSetting(QStringLiteral("Recent"));
    // A list of strings cannot be converted to a boolean, so the getter called below has to raise
    // an error.
    setting->SetAsStrings({QStringLiteral("a")});
    // The conversion is tried again on each call, so the message is made in the language active
    // then. Called once with the translator and once without, it must give two different texts.
    const auto message = [setting] {
        try {
            (void)setting->GetAsBoolean();
        } catch (const HxSetting::EHxSettingException &error) {
            return error.message();
        }
        // Reached only if no exception came; the comparison then fails with a text that says why.
        return QStringLiteral("nothing raised");
    };
    EXPECT_EQ(message(), QStringLiteral("AsBoolean  kann nicht von tStrings konvertiert werden"));
    // Only the translator changes between the two checks; the setting and its value stay the same.
    QCoreApplication::removeTranslator(&Translator);
    EXPECT_EQ(message(), QStringLiteral("THxSetting.AsBoolean cannot convert from TStrings type"));
}

} // namespace
