#pragma once

#include "HxErrorReport.h"

#include <QStringList>

// Pieces shared by the suites that run the settings components.
namespace HxTest {

// Collects what the components report through the error hook while it lives.
class ErrorLog
{
public:
    ErrorLog();
    ~ErrorLog();
    QStringList Messages;

private:
    HxSetting::THxErrorHandler FPrevious;
};

} // namespace HxTest
