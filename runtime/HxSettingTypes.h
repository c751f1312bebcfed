#pragma once

#include "HxSettingGlobal.h"

#include <QObject>

// Every enumeration and set of the run-time unit, in one place so that the
// namespace has a single meta-object that Designer and the property binding see.
namespace HxSetting {
Q_NAMESPACE_EXPORT(HXSETTING_EXPORT)

// The kind of a setting's value; one byte in memory, a 32-bit integer when stored.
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

enum THxRootKeyType { hxrkCurrentUser, hxrkLocalMachine };
Q_ENUM_NS(THxRootKeyType)

enum THxSaveLocationType { hxslRegistry, hxslStream, hxslStorage, hxslUser };
Q_ENUM_NS(THxSaveLocationType)

// Ordinal n of the enumeration is the bit 1 << n of the set. hxfsNone names
// the empty set, which Designer would otherwise not write to the form file
// (the component would then get the full set back); it is no member.
enum THxFormSaveOpts {
    hxfsNone = 0x00,
    hxfsLeft = 0x01,
    hxfsTop = 0x02,
    hxfsWidth = 0x04,
    hxfsHeight = 0x08,
    hxfsState = 0x10,
};
Q_DECLARE_FLAGS(THxFormSaveOpt, THxFormSaveOpts)
Q_FLAG_NS(THxFormSaveOpt)

enum THxMRUDisplayType { hxmdFileOnly, hxmdFullPath, hxmdAbbPath };
Q_ENUM_NS(THxMRUDisplayType)

enum THxAppSaveLocType { hxalRegistry, hxalUser };
Q_ENUM_NS(THxAppSaveLocType)

enum THxEditorStyle { hxesForm, hxesApp };
Q_ENUM_NS(THxEditorStyle)

} // namespace HxSetting

Q_DECLARE_OPERATORS_FOR_FLAGS(HxSetting::THxFormSaveOpt)
