#include "THxFormSettings.h"
#include "THxSetting.h"

namespace HxSetting {

void THxFormSettings::SaveToRegistry() {}
void THxFormSettings::RestoreFromRegistry() {}
void THxFormSettings::SaveToStream(QIODevice *, const QString &) {}
void THxFormSettings::RestoreFromStream(QIODevice *) {}
void THxFormSettings::SaveToStorage(const std::shared_ptr<hx::IStorage> &, const QString &) {}
void THxFormSettings::RestoreFromStorage(const std::shared_ptr<hx::IStorage> &) {}
void THxFormSettings::SaveToUser() {}
void THxFormSettings::RestoreFromUser() {}

} // namespace HxSetting
