// A program outside the library's project, built against the installed package.
#include <HxSetting.h>
#include <QBuffer>
#include <QTextStream>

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

    // The umbrella header gives the components as well.
    const bool components =
        sizeof(THxFormSettings) > 0 && THxFormSettings::staticMetaObject.className();
    QTextStream(stdout) << "UniqueName=" << setting.GetUniqueName() << " value=" << value
                        << (components ? "" : " no components") << Qt::endl;
    return 0;
}
