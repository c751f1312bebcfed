// The errors that settings, their lookup and the two settings components raise.

#pragma once

#include "hx/Exception.h"
#include "HxSettingGlobal.h"

namespace HxSetting {

/// Raised by THxSetting: conversions and stream records.
class HXSETTING_EXPORT EHxSettingException : public hx::Exception
{
public:
    using hx::Exception::Exception;
};

/// Raised by a setting lookup by name.
class HXSETTING_EXPORT EHxSettingsException : public hx::Exception
{
public:
    using hx::Exception::Exception;
};

/// Raised by THxFormSettings.
class HXSETTING_EXPORT EHxFormSettingsException : public hx::Exception
{
public:
    using hx::Exception::Exception;
};

/// Raised by THxAppSettings.
class HXSETTING_EXPORT EHxAppSettingsException : public hx::Exception
{
public:
    using hx::Exception::Exception;
};

} // namespace HxSetting
