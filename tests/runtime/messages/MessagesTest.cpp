// Every message text of the run-time, in the build this program links: the
// library's English texts, or the German texts of the demo's build.

#include "HxSettingMessages.h"

#include <gtest/gtest.h>

using namespace HxSetting;

namespace {

// One message in both languages; which column counts is decided when this program is compiled.
struct Text
{
    // Filled by calling the message function while the table is built, so names and reasons passed
    // as arguments are already in place.
    QString Actual;
    const char *English;
    // Null where the message has no German form; the check then falls back to the English text.
    const char *German;
};

TEST(Messages, EveryTextOfThisBuild)
{
    // The comparison is exact down to spaces and spelling, so a wording changed in the library has
    // to be changed here as well. Nothing lists the messages automatically: a new one is tested
    // only once it has a row. A reason passed in is inserted as it comes, which is why "the disk
    // is full" also ends the German text about saving.
    const Text texts[] = {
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
        // Texts without a German form keep their English wording in both builds.
        {Messages::AsDateTimeFromBoolean(),
         "THxSetting.AsDateTime cannot convert from Boolean type", nullptr},
        {Messages::AsDateTimeFromInteger(),
         "THxSetting.AsDateTime cannot convert from Integer type", nullptr},
        {Messages::AsDateTimeFromStrings(),
         "THxSetting.AsDateTime cannot convert from TStrings type", nullptr},
        {Messages::NoSuchSetting("Width"), "No such setting: \"Width\"", nullptr},
        {Messages::UnableToCreateStorageFile(), "Unable to create storage file", nullptr},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every differing text.
    for (const Text &text : texts) {
#ifdef HX_EXPECT_GERMAN
        // The macro only picks the expected column. It has to agree with the language the linked
        // library was built in, or the rows with a German text fail.
        const char *expected = text.German ? text.German : text.English;
#else
        // The German column is ignored in this build, including the rows where it is null.
        const char *expected = text.English;
#endif
        // The literals are narrow strings and are decoded as UTF-8 before the comparison with the
        // QString.
        EXPECT_EQ(text.Actual, QString::fromUtf8(expected));
    }
}

} // namespace
