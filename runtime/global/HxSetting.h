#pragma once

/// \file HxSetting.h
/// Every public name of the run-time unit: include this header, link
/// HxSettings::HxSetting (CMake) or hxsettings (pkg-config).

/// \namespace HxSetting
/// The run-time library: the settings components THxFormSettings and
/// THxAppSettings, one kept value THxSetting, the stream primitives, the
/// compound-file wrapper THxStorage, the exceptions and the error handler.

/// \namespace hx
/// The platform types that the run-time's signatures name: the registry store
/// (TRegistry), compound files (IStorage, IStream, StgCreateDocfile, ...) and the
/// exception base hx::Exception.
#include "HxErrorReport.h"
#include "HxSettingExceptions.h"
#include "HxSettingGlobal.h"
#include "HxSettingTypes.h"
#include "HxSettingVersion.h"
#include "MRUList.h"
#include "PublishedProperties.h"
#include "StreamPrimitives.h"
#include "THxAppSettings.h"
#include "THxFormSettings.h"
#include "THxNameTable.h"
#include "THxSetting.h"
#include "THxSettings.h"
#include "THxStorage.h"
