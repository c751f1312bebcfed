// The base of every error the library raises: a message, also as UTF-8 for std::exception.

#pragma once

#include "hx/PlatformGlobal.h"

#include <exception>
#include <QString>
#include <string>

namespace hx {

/// The base of every error the library raises: a message and nothing else.
class HXPLATFORM_EXPORT Exception : public std::exception
{
public:
    /// An error with the given message.
    explicit Exception(const QString &message) : m_message(message), m_utf8(message.toStdString())
    {
    }
    ~Exception() override;

    /// The message, as the user reads it.
    const QString &message() const noexcept { return m_message; }
    /// The message in UTF-8, for code that knows only std::exception.
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

} // namespace hx
