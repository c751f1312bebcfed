// A program outside the library's project, built against the installed package:
// a setting kept in the registry and in a compound file, through the platform
// types that the library's signatures name.
#include <HxSettings/hx/Registry.h>
#include <HxSettings/hx/Storage.h>
#include <HxSettings/HxSetting.h>
#include <QBuffer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

qint32 ThroughRegistry(qint32 Value)
{
    const QString base = QStringLiteral("Software\\Consumer");
    {
        HxSetting::THxSetting setting;
        setting.SetName(QStringLiteral("Counter"));
        setting.SetAsInteger(Value);
        hx::TRegistry registry;
        setting.SaveToRegistry(registry, base);
    }
    HxSetting::THxSetting setting;
    setting.SetName(QStringLiteral("Counter"));
    hx::TRegistry registry;
    setting.RestoreFromRegistry(registry, base);
    return setting.GetAsInteger();
}

QString ThroughStorage(const QString &FileName, const QString &Text)
{
    hx::IStoragePtr storage;
    if (hx::FAILED(hx::StgCreateDocfile(
            FileName, hx::STGM_CREATE | hx::STGM_READWRITE | hx::STGM_SHARE_EXCLUSIVE, storage)))
        return QStringLiteral("no storage");
    HxSetting::THxSetting saved;
    saved.SetName(QStringLiteral("Title"));
    saved.SetAsString(Text);
    saved.SaveToStorage(storage);
    HxSetting::THxSetting restored;
    restored.SetName(QStringLiteral("Title"));
    restored.RestoreFromStorage(storage);
    return restored.GetAsString();
}

// The version macros work in the preprocessor, as QT_VERSION's do.
#if !defined(HXSETTINGS_VERSION) || HXSETTINGS_VERSION < HXSETTINGS_VERSION_CHECK(1, 0, 0)
#error "HxSettings 1.0.0 or later is needed"
#endif
static_assert(HXSETTINGS_VERSION == HXSETTINGS_VERSION_CHECK(HXSETTINGS_VERSION_MAJOR,
                                                             HXSETTINGS_VERSION_MINOR,
                                                             HXSETTINGS_VERSION_PATCH));

// The number and the text say the same.
QString VersionText()
{
    const QString text = QStringLiteral(HXSETTINGS_VERSION_STR);
    const int number = HXSETTINGS_VERSION;
    const QString fromNumber =
        QStringLiteral("%1.%2.%3").arg(number >> 16).arg((number >> 8) & 0xff).arg(number & 0xff);
    return fromNumber == text ? text : text + QStringLiteral(" but ") + fromNumber;
}

} // namespace

int main()
{
    using namespace HxSetting;

    THxSetting setting;
    setting.SetName(QStringLiteral("Edit1.Text"));
    setting.SetAsInteger(42);

    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadWrite);
    StreamWriteInteger(&stream, setting.GetAsInteger());
    stream.seek(0);
    qint32 value = 0;
    if (!StreamReadInteger(&stream, value))
        return 1;

    // The platform's errors reach the program as the exception base.
    QString raised;
    try {
        hx::TRegistry registry;
        registry.OpenKey(QStringLiteral("Software\\Consumer"), true);
        registry.ReadInteger(QStringLiteral("Missing"));
    } catch (const hx::Exception &error) {
        raised = error.message();
    }

    QTemporaryDir folder;
    // The umbrella header gives the components as well.
    const bool components =
        sizeof(THxFormSettings) > 0 && THxFormSettings::staticMetaObject.className();
    QTextStream(stdout) << "UniqueName=" << setting.GetUniqueName() << " value=" << value
                        << " registry=" << ThroughRegistry(7)
                        << " storage=" << ThroughStorage(folder.filePath("c.stg"), "Ledger")
                        << " raised=" << raised << " version=" << VersionText()
                        << (components ? "" : " no components") << Qt::endl;
    return 0;
}
