// Feeds arbitrary bytes to THxFormSettings::RestoreFromStream on a form with
// settings of every kind, scrambled ones included: damaged containers must
// raise the documented errors, never crash, hang or grow the stream.
//
//   runtime_components_fuzzer -detect_leaks=0 corpus-dir fuzz/runtime/components/corpus
// (fontconfig keeps caches that LeakSanitizer reports at exit).

#include "THxFormSettings.h"
#include "THxSetting.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSpinBox>

using namespace HxSetting;

namespace {

struct FuzzForm
{
    FuzzForm()
    {
        form.setObjectName("Form1");
        auto *check = new QCheckBox(&form);
        check->setObjectName("CheckBox1");
        auto *spin = new QSpinBox(&form);
        spin->setObjectName("SpinBox1");
        auto *edit = new QLineEdit(&form);
        edit->setObjectName("Edit1");
        settings = new THxFormSettings(&form);
        settings->setSaveLocation(hxslStream);
        settings->setFormSaveOpt(
            THxFormSaveOpt(hxfsLeft | hxfsTop | hxfsWidth | hxfsHeight | hxfsState));
        settings->setSettings({"", "CheckBox1.Checked", "", "False", //
                               "", "SpinBox1.Value", "", "False",    //
                               "", "Edit1.Text", "", "True",         //
                               "Counter", "", "", "False"});
        settings->Loaded();
    }
    QWidget form;
    THxFormSettings *settings;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Damaged records are reported in the log; at this rate that is noise.
    QLoggingCategory::setFilterRules(QStringLiteral("hx.settings.warning=false"));
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static FuzzForm fuzz;
    QByteArray bytes(reinterpret_cast<const char *>(Data), qsizetype(Size));
    const QByteArray original = bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    try {
        fuzz.settings->RestoreFromStream(&buffer);
    } catch (const hx::Exception &) {
    }
    if (bytes != original)
        std::abort(); // a restore never writes into the stream
    return 0;
}
