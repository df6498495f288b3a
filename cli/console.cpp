// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console.h"

#include <iostream>

#ifdef _WIN32
// windows.h first: shellapi.h needs what it declares.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#endif

namespace sp::cli {

// Handles the tool's dealings with the terminal: it decodes the arguments into QStrings, prepares
// the standard streams and starts each message on stderr with one prefix. The console's former
// code page is the only state kept, shared between the preparation and the exit handler that puts
// it back.
std::ostream& complain() {
    return std::cerr << "sounderplan-cli: ";
}

QStringList commandLineArguments(int argc, char** argv) {
    QStringList args;
#ifdef _WIN32
    static_cast<void>(argc);
    static_cast<void>(argv);
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int i = 0; i < count; ++i) {
            args.append(QString::fromWCharArray(wide[i]));
        }
        // The pointers and the strings lie in one block, so a single call frees both once QString
        // has copied the text.
        LocalFree(wide);
    }
#else
    for (int i = 0; i < argc; ++i) {
        args.append(QString::fromLocal8Bit(argv[i]));
    }
#endif
    return args;
}

#ifdef _WIN32
namespace {

UINT consoleBefore = 0;

void restoreConsole() {
    SetConsoleOutputCP(consoleBefore);
}

}  // namespace
#endif

void prepareConsole() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR ||
        GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR) {
        consoleBefore = GetConsoleOutputCP();
        // Zero means the code page could not be read; the handler is registered only after a
        // change that succeeded.
        if (consoleBefore != 0 && consoleBefore != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
            std::atexit(restoreConsole);
        }
    }
#endif
}

}  // namespace sp::cli
