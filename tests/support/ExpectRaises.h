#pragma once

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <gtest/gtest.h>
#include <memory>
#include <QString>
#include <string>
#include <typeinfo>
#include <utility>

namespace HxTest {

inline std::string TypeName(const std::type_info &Type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? name.get() : Type.name();
}

} // namespace HxTest

// Runs Call and checks that it raises an E itself (not a class derived from
// it) whose message is Text. A failure is reported at the caller's line.
template <typename E, typename Call>
void ExpectRaises(Call &&Run, const QString &Text, const char *File = __builtin_FILE(),
                  int Line = __builtin_LINE())
{
    try {
        std::forward<Call>(Run)();
    } catch (const std::exception &Error) {
        if (typeid(Error) != typeid(E))
            ADD_FAILURE_AT(File, Line) << "raised " << HxTest::TypeName(typeid(Error)) << " \""
                                       << Error.what() << "\", not " << HxTest::TypeName(typeid(E));
        else if (QString::fromUtf8(Error.what()) != Text)
            ADD_FAILURE_AT(File, Line)
                << "raised \"" << Error.what() << "\"\n  expected \"" << Text.toStdString() << '"';
        return;
    }
    ADD_FAILURE_AT(File, Line) << "nothing raised; expected " << HxTest::TypeName(typeid(E))
                               << " \"" << Text.toStdString() << '"';
}

// The message of the E that Call raises, or "(nothing raised)", for checks of
// a message's parts (a system error text, a path of the test's own).
template <typename E, typename Call> QString RaisedMessage(Call &&Run)
{
    try {
        std::forward<Call>(Run)();
    } catch (const E &Error) {
        return QString::fromUtf8(Error.what());
    }
    return QStringLiteral("(nothing raised)");
}
