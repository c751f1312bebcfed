// Every enumeration and set of the run-time unit: value kinds, roots, locations, MRU styles.

#pragma once

#include "HxSettingGlobal.h"

#include <QObject>

// Every enumeration and set of the run-time unit, in one place so that the
// namespace has a single meta-object that Designer and the property binding see.
namespace HxSetting {
Q_NAMESPACE_EXPORT(HXSETTING_EXPORT)

/// The kind of a setting's value; one byte in memory, a 32-bit integer when stored.
enum THxSmallVariantType : quint8 {
    hxsvNA = 0,
    hxsvString = 1,
    hxsvInteger = 2,
    hxsvFloat = 3,
    hxsvBoolean = 4,
    hxsvDateTime = 5,
    hxsvVariant = 6,
    hxsvStrings = 7,
};
Q_ENUM_NS(THxSmallVariantType)

/// The registry root a component keeps its values under (RegistryRootKey).
enum THxRootKeyType {
    hxrkCurrentUser,  ///< HKEY_CURRENT_USER, the user's own hive
    hxrkLocalMachine, ///< HKEY_LOCAL_MACHINE, the machine's hive
};
Q_ENUM_NS(THxRootKeyType)

/// Where a THxFormSettings keeps its values (SaveLocation).
enum THxSaveLocationType {
    hxslRegistry, ///< the registry, restored at the first show and saved at shutdown
    hxslStream,   ///< a stream the application gives SaveToStream() and RestoreFromStream()
    hxslStorage,  ///< a compound file given to SaveToStorage() and RestoreFromStorage()
    hxslUser,     ///< the application's OnUserSave and OnUserRestore handlers
};
Q_ENUM_NS(THxSaveLocationType)

/// One part of the form's state that a THxFormSettings keeps.
/// Ordinal n of the enumeration is the bit 1 << n of the set. hxfsNone names
/// the empty set, which Designer would otherwise not write to the form file
/// (the component would then get the full set back); it is no member.
enum THxFormSaveOpts {
    hxfsNone = 0x00,
    hxfsLeft = 0x01,
    hxfsTop = 0x02,
    hxfsWidth = 0x04,
    hxfsHeight = 0x08,
    hxfsState = 0x10,
};
/// The parts of the form's state a THxFormSettings keeps (FormSaveOpt).
Q_DECLARE_FLAGS(THxFormSaveOpt, THxFormSaveOpts)
Q_FLAG_NS(THxFormSaveOpt)

/// How the MRU list's entries read in the menu (MRUDisplay).
enum THxMRUDisplayType {
    hxmdFileOnly, ///< the file name alone
    hxmdFullPath, ///< the whole path
    hxmdAbbPath,  ///< the path, shortened in the middle to MRUMaxItemWidth pixels
};
Q_ENUM_NS(THxMRUDisplayType)

/// Where a THxAppSettings keeps its values (SaveLocation).
enum THxAppSaveLocType {
    hxalRegistry, ///< the registry, under the key "AppSettings"
    hxalUser,     ///< the application's OnUserSave and OnUserRestore handlers
};
Q_ENUM_NS(THxAppSaveLocType)

/// Which component the property manager dialog edits.
enum THxEditorStyle {
    hxesForm, ///< a THxFormSettings
    hxesApp,  ///< a THxAppSettings
};
Q_ENUM_NS(THxEditorStyle)

} // namespace HxSetting

Q_DECLARE_OPERATORS_FOR_FLAGS(HxSetting::THxFormSaveOpt)
