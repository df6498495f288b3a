// SPDX-License-Identifier: GPL-3.0-or-later
// sounderplan-cli: the calculation of the window for scripts and checks. The
// field texts are taken as given (as if pasted: no keystroke filter) and run
// through the same core as the window.

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <iostream>
#include <string>
#include <variant>

#include "cli/console.h"
#include "cli/exit_code.h"
#include "cli/floor_plan.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/project_run.h"
#include "cli/room_run.h"
#include "cli/run_output.h"
#include "qt/locale_format.h"

namespace {

// Returns the exit code rather than exiting, so main can pass it straight on.
int usageError(const std::string& what) {
    sp::cli::complain() << what << "\nПодробнее: sounderplan-cli --help\n";
    return sp::cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    sp::cli::prepareConsole();
    QStringList args = sp::cli::commandLineArguments(argc, argv);
    // front() below needs an element, so an empty list gets a placeholder for the program's name,
    // which the parser skips.
    if (args.isEmpty()) {
        args.append(QString());
    }
    args.front() = QStringLiteral("sounderplan-cli");
    const auto parsed = sp::cli::parseOptions(args);
    if (const auto* error = std::get_if<sp::cli::UsageError>(&parsed)) {
        return usageError(error->what);
    }
    // The error case has returned above, so this get cannot throw; the reference stays valid while
    // parsed lives, to the end of main.
    const sp::cli::Options& opt = std::get<sp::cli::Options>(parsed);
    // Tested before the mode, since parseOptions returns early for --help and --version, leaving
    // mode at Room and the other values unread. With both given, help wins.
    if (opt.help) {
        sp::cli::printOut(sp::cli::kHelp);
        return 0;
    }
    if (opt.version) {
        sp::cli::printOut(sp::cli::kVersionLine);
        return 0;
    }
    const sp::NumberFormat format = sp::systemNumberFormat();
    switch (opt.mode) {
        case sp::cli::Mode::ImportPlan: {
            // Only this branch makes the application object here; it exists before the
            // translations are installed and lives until importPlan has returned.
            const QCoreApplication app(argc, argv);
            sp::installRussianTranslations();
            // The dereference holds because modeOf chooses ImportPlan only when importPlan is set.
            return sp::cli::importPlan({*opt.importPlan, opt.layers, opt.nameLayers, opt.planUnits,
                                        opt.inputs, opt.json, opt.saveProject},
                                       format);
        }
        case sp::cli::Mode::Project:
            return sp::cli::runProject(opt, format);
        case sp::cli::Mode::Batch:
            return sp::cli::runBatch(opt, format);
        case sp::cli::Mode::Room:
            break;
    }
    return sp::cli::runOne(opt, format);
}
