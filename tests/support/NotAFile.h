// What a user's shell can leave where a file of ours belongs: a FIFO, a
// socket's name, a folder or a device, made for the refusal tests.
#pragma once

#include <ostream>
#include <QString>
#include <string>

namespace NotAFileTest {

enum class Kind { Fifo, Socket, Folder, Device };

struct NotAFile
{
    Kind What;
    const char *Words; // as the refusal names it: "a FIFO", ...
    const char *Name;  // the test case's name
};

// The four kinds, for INSTANTIATE_TEST_SUITE_P.
inline constexpr NotAFile Kinds[] = {{Kind::Fifo, "a FIFO", "Fifo"},
                                     {Kind::Socket, "a socket", "Socket"},
                                     {Kind::Folder, "a folder", "Folder"},
                                     {Kind::Device, "a character device", "Device"}};

inline std::string CaseName(const NotAFile &Param)
{
    return Param.Name;
}

// Keeps the parameter's bytes out of the test names CTest lists.
inline void PrintTo(const NotAFile &Param, std::ostream *Out)
{
    *Out << Param.Words;
}

// Makes Path that kind of thing; false with errno set when it cannot (only
// root may make a device).
bool MakeNotAFile(Kind What, const QString &Path);

} // namespace NotAFileTest
