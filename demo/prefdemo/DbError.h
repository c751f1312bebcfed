#pragma once

#include "core/Exception.h"

// An error of the table layer: the table file, its records or a stream over a field.
class DbError : public hx::Exception
{
public:
    using hx::Exception::Exception;
};
