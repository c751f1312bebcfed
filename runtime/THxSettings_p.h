#pragma once

// Internal to the library: the state shared by both settings components.

#include "THxSettings.h"

namespace HxSetting {

class THxSettingsPrivate
{
    Q_DECLARE_PUBLIC(THxSettings)

public:
    THxSettingsPrivate() = default;
    virtual ~THxSettingsPrivate();
    THxSettingsPrivate(const THxSettingsPrivate &) = delete;
    THxSettingsPrivate &operator=(const THxSettingsPrivate &) = delete;

    // The machine's registered organization, or an empty name.
    void ReadDefaultCompanyName();

    THxSettings *q_ptr = nullptr;

    QList<THxSetting *> FSettings;
    bool FShutdownDone = false;
    QString FCompanyName;
    QString FSoftwareName;
    QString FSoftwareVersion;
    THxRootKeyType FRegistryRootKey = hxrkCurrentUser;
    bool FDesigning = false;
    int FAssigning = 0;
    bool FLoading = true;
    bool FLoadedDone = false;
};

} // namespace HxSetting
