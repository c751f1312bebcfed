/*
 * Settings pass through string lists here without effect: both readers ignore what they are given,
 * and both writers return an empty list.
 */
#include "THxFormSettings.h"
#include "THxSetting.h"

namespace HxSetting {

void THxSettings::setSettings(const QStringList &Values)
{
    ReadDFMSettings(Values);
}

void THxSettings::ReadDFMSettings(const QStringList &) {}
QStringList THxSettings::WriteDFMSettings() const
{
    return {};
}
void THxFormSettings::ReadDFMSettings(const QStringList &) {}
QStringList THxFormSettings::WriteDFMSettings() const
{
    return {};
}

} // namespace HxSetting
