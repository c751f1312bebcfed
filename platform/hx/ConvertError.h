// The errors of a value that cannot be converted and of an index outside a list.

#pragma once

#include "hx/Exception.h"

namespace hx {

/// A text or variant that has no form in the type asked for.
class HXPLATFORM_EXPORT EConvertError : public Exception
{
public:
    /// Takes the message.
    using Exception::Exception;
    ~EConvertError() override;
};

/// An index outside a list, as a walk that runs out of path elements meets.
class HXPLATFORM_EXPORT EListError : public Exception
{
public:
    /// Takes the message.
    using Exception::Exception;
    ~EListError() override;
};

} // namespace hx
