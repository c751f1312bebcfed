// The error of the demo's table layer, with the database driver's own text kept apart.

#pragma once

#include "hx/Exception.h"

// An error of the table layer: the table file, its records or a stream over a
// field. The message says what went wrong and what helps; the database
// driver's own text, if any, is kept apart as a detail.
class DbError : public hx::Exception
{
public:
    explicit DbError(const QString &message, const QString &detail = QString())
        : hx::Exception(message), m_detail(detail)
    {
    }

    const QString &detail() const noexcept { return m_detail; }

private:
    QString m_detail;
};
