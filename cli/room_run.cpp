// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/room_run.h"

#include <unistd.h>
#include <QDate>
#include <QImage>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/console.h"
#include "cli/exit_code.h"
#include "cli/files.h"
#include "cli/line_reader.h"
#include "cli/ordered_map.h"
#include "cli/run_output.h"
#include "core/calculation.h"
#include "core/room_fields.h"
#include "economy/economical_layout.h"
#include "economy/room_alternative.h"
#include "qt/plan_export.h"
#include "qt/qimage_canvas.h"

namespace sp::cli {

namespace {

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// The seven fields of a --batch line, or nothing for a malformed line.
std::optional<sp::Inputs> batchInputs(std::string line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    const auto fields = splitTabs(line);
    const auto mounting = fields.size() == 7 ? sp::mountingOfKey(fields[6]) : std::nullopt;
    if (!mounting) {
        return std::nullopt;
    }
    return sp::Inputs{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], *mounting};
}

// A plan file of the calculation in the format of its extension; picture is
// the plan as drawn on the calculation's own canvas.
// extras are what the vector plans add.
sp::FileContent planFile(const QString& path, const sp::Inputs& inputs, const sp::Calculation& calc,
                         const sp::QImageCanvas& picture, sp::PlanExtras extras) {
    const sp::PlanSource source{inputs, calc};
    switch (*sp::planFormatOf(path)) {
        case sp::PlanFormat::Png:
            return sp::planPng(calc.drawn() ? picture.image() : QImage());
        case sp::PlanFormat::Svg:
#if SP_SVG_PLANS
            return sp::planSvg(source, extras);
#else
            // Refused with the options: this build writes no SVG.
            break;
#endif
        case sp::PlanFormat::Pdf:
            return sp::planPdf(source, extras);
        case sp::PlanFormat::Dxf:
            return sp::planDxfFile(calc);
    }
    return QByteArray();
}

// What a run shows, with the canvas it drew its plan on.
struct Drawn {
    const sp::Calculation& calc;
    const sp::QImageCanvas* picture;
};

// Writes the files asked for; false when one of them could not be written,
// with the reason on stderr. The run's picture is there when a plan or a
// report is asked for; economical, the run's economical layout shown as a
// calculation with its picture, when it was searched for and found: its plan
// goes to --economical-plan, and it is a section of the report.
bool writeFiles(const Options& opt, const Drawn& run, const std::optional<Drawn>& economical) {
    bool written = true;
    const auto save = [&written](const QString& path, const sp::FileContent& content) {
        written = saveFile(path, content) && written;
    };
    const sp::Calculation& calc = run.calc;
    const sp::PlanSource source{opt.inputs, calc};
    const sp::PlanExtras extras =
        opt.planDimensions ? sp::PlanExtras::Dimensions : sp::PlanExtras::None;
    if (opt.plan) {
        save(*opt.plan, planFile(*opt.plan, opt.inputs, calc, *run.picture, extras));
    }
    if (opt.economicalPlan) {
        // Without a layout there is no alternative: the run's own plan.
        const Drawn& shown = economical ? *economical : run;
        save(*opt.economicalPlan,
             planFile(*opt.economicalPlan, opt.inputs, shown.calc, *shown.picture, extras));
    }
    if (opt.report) {
        save(*opt.report, sp::reportPdf(sp::PlanSource{opt.inputs, calc,
                                                       economical ? &economical->calc : nullptr},
                                        QDate::currentDate()));
    }
    if (opt.table) {
        if (sp::tableFormatOf(*opt.table) == sp::TableFormat::Xlsx) {
            save(*opt.table, sp::tableXlsxFile(source, QDate::currentDate()));
        } else {
            save(*opt.table, sp::tableCsvFile(calc));
        }
    }
    return written;
}

}  // namespace

// One calculation from the options: its output, then its files. A field that
// is not a number writes no file.
int runOne(const Options& opt, const sp::NumberFormat& format) {
    const auto app = startQt(opt);
    // The economical layout's files show it as the window does: as a
    // calculation of its own, drawn on its own picture.
    std::unique_ptr<sp::QImageCanvas> picture;
    std::unique_ptr<sp::QImageCanvas> alternativePicture;
    if (opt.drawsPlans()) {
        picture = std::make_unique<sp::QImageCanvas>(sp::kPlanWidth, sp::kPlanHeight);
    }
    const bool showsEconomical = opt.economical && (opt.report || opt.economicalPlan);
    if (showsEconomical) {
        alternativePicture = std::make_unique<sp::QImageCanvas>(sp::kPlanWidth, sp::kPlanHeight);
    }
    const sp::RoomAlternative room(opt.inputs, format, opt.economicalMargin(),
                                   {picture.get(), alternativePicture.get()});
    const sp::Calculation& calc = room.run();
    const sp::RunOutcome& outcome = room.outcome();
    const std::optional<sp::EconomicalLayout>& economical = room.economical();

    if (outcome.kind == sp::RunOutcome::Kind::ConversionError) {
        std::cerr << outcome.error << '\n';
    }
    if (opt.json) {
        JsonObject result = jsonResult(calc, outcome, opt.check);
        if (opt.economical) {
            result.add("economical", jsonEconomical(economical));
        }
        printJson(result);
    } else if (outcome.kind != sp::RunOutcome::Kind::ConversionError) {
        // A field that is no number has no result to print: its error went
        // to stderr, and the wait text would only look like one.
        printText(calc, opt.check, economical);
    }
    std::fflush(stdout);

    if (outcome.kind == sp::RunOutcome::Kind::ConversionError) {
        if (opt.writesFiles()) {
            complain() << "расчёт не выполнен, файлы не записаны\n";
        }
        return kExitNotANumber;
    }
    std::optional<Drawn> shownEconomical;
    if (showsEconomical && room.alternative()) {
        shownEconomical.emplace(Drawn{*room.alternative(), alternativePicture.get()});
    }
    return writeFiles(opt, Drawn{calc, picture.get()}, shownEconomical) ? exitCode(outcome)
                                                                        : kExitUnwritable;
}

int runBatch(const Options& opt, const sp::NumberFormat& format) {
    // Set by whichever thread meets a malformed line; read once all are done.
    std::atomic<bool> malformed{false};
    // The threads take the lines in bundles of those already read (the first
    // waits for the input, the others do not), so that handing them over
    // costs little beside their calculation; a bundle is its lines joined
    // by '\n', which no line holds.
    constexpr int kLinesPerBundle = 16;
    sp::cli::LineReader input(STDIN_FILENO);
    const auto read = [&input]() -> std::optional<std::string> {
        std::optional<std::string> bundle = input.next();
        for (int i = 1; bundle && i < kLinesPerBundle; ++i) {
            const std::optional<std::string> line = input.nextReady();
            if (!line) {
                break;
            }
            *bundle += '\n';
            *bundle += *line;
        }
        return bundle;
    };
    const auto makeConverter = [&]() -> sp::cli::Converter {
        auto canvas = std::make_shared<sp::NullCanvas>(sp::kPlanWidth, sp::kPlanHeight);
        auto calc = std::make_shared<sp::Calculation>(format, *canvas);
        const auto convertLine = [canvas, calc, &opt, &malformed](std::string_view line) {
            const auto inputs = batchInputs(std::string(line));
            if (!inputs) {
                malformed = true;
                return JsonObject()
                           .add("status", kJsonNull)
                           .add("rows", jsonArray({}))
                           .add("code", jsonInteger(kExitUsage))
                           .add("error", jsonString("строка должна содержать семь полей через "
                                                    "табуляцию, последнее — ceiling или wall"))
                           .text() +
                       '\n';
            }
            JsonObject result = jsonResult(*calc, calc->Raschet(*inputs), opt.check);
            if (opt.economical) {
                result.add("economical",
                           jsonEconomical(sp::economicalLayout(*calc, *opt.economicalMargin())));
            }
            return result.text() + '\n';
        };
        return [convertLine](const std::string& bundle) {
            std::string out;
            std::string_view rest = bundle;
            while (true) {
                const std::size_t end = rest.find('\n');
                out += convertLine(rest.substr(0, end));
                if (end == std::string_view::npos) {
                    return out;
                }
                rest.remove_prefix(end + 1);
            }
        };
    };
    // Some thousands of lines a thread in hand keep every thread busy past a
    // slow line (a large room's rows take as long as two thousand ordinary
    // lines), and the outputs waiting for it are bounded in bytes.
    sp::cli::mapInOrder(
        read, makeConverter, [](const std::string& out) { printOut(out); }, opt.jobs,
        std::size_t{4096 / kLinesPerBundle} * opt.jobs);
    return malformed ? kExitUsage : 0;
}

}  // namespace sp::cli
