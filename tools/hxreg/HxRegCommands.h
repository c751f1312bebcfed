// The commands of the registry tool and the exit codes they return.

#pragma once

#include "hx/Registry.h"

#include <QStringList>
#include <QTextStream>

// The commands of hxreg. Each returns the process's exit code and reports
// problems on the error stream.
namespace HxReg {

enum ExitCode {
    Success = 0,
    NotFound = 1,   // the key or value does not exist
    UsageError = 2, // bad arguments: command, key name, value name, type, data
    FileError = 3,  // a hive file or an import file that cannot be read or written
};

struct Context
{
    hx::RootKey Root = hx::HKEY_CURRENT_USER;
    QTextStream &Out;
    QTextStream &Err;
};

int Query(Context &Ctx, const QString &Key, const QStringList &Value);
// Prints the data of one value and nothing else; NotFound, with a message
// on the error stream, when the key or the value does not exist.
int Get(Context &Ctx, const QString &Key, const QString &Name);
int Add(Context &Ctx, const QString &Key, const QStringList &NameTypeData);
int Delete(Context &Ctx, const QString &Key, const QStringList &Value);
int Export(Context &Ctx, const QStringList &Key);
int Import(Context &Ctx, const QString &FileName);

} // namespace HxReg
