#pragma once

// Every public name of the run-time unit.
#include "HxErrorReport.h"
#include "HxSettingExceptions.h"
#include "HxSettingGlobal.h"
#include "HxSettingMessages.h"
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
