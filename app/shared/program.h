// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QApplication;

namespace sp {

class Workspace;

// The program as its user starts it, on the application object made first:
// its name, icon and desktop entry, the interface fonts, Qt's Russian texts
// and the visual style, then the two windows over the user's settings and
// recovery folder, the calculator shown and an unsaved project offered back.
// A project file named first on the command line (as a file manager passes
// it) opens in the project window. It lives while the application runs.
class Program {
public:
    explicit Program(QApplication& app);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Workspace& workspace() const { return *workspace_; }

private:
    std::unique_ptr<Workspace> workspace_;
};

}  // namespace sp
