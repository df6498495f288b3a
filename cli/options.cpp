// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"

#include <QCommandLineParser>
#include <sstream>

#include "core/room_fields.h"
#include "model/number_text.h"
#include "qt/plan_export.h"
#include "qt/project_export.h"

namespace sp::cli {

namespace {

constexpr int kMostJobs = 1024;

// The options that carry a file name, and where it goes; the fields' are
// those of kRoomFields.
struct FileOption {
    const char* name;
    std::optional<QString> Options::*path;
};
constexpr FileOption kFileOptions[] = {{"plan", &Options::plan},
                                       {"economical-plan", &Options::economicalPlan},
                                       {"report", &Options::report},
                                       {"table", &Options::table},
                                       {"project", &Options::project},
                                       {"summary", &Options::summary},
                                       {"import-plan", &Options::importPlan},
                                       {"save-project", &Options::saveProject},
                                       {"building-dxf", &Options::buildingDxf},
                                       {"building-plan", &Options::buildingPlan}};

QString latin1(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// An option as typed: the parser keeps its names without the dashes.
std::string typed(const QString& name) {
    return (name.size() == 1 ? "-" : "--") + name.toStdString();
}

// The parser explains its failures in English. Without an unknown option, a
// parse fails on a value missing after the last argument or on a value given
// to an option that takes none ("--check=1").
std::string parseFailure(const QCommandLineParser& parser, const QStringList& valued) {
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
        return "неизвестный параметр «" + typed(unknown.first()) + "»";
    }
    const QStringList given = parser.optionNames();
    if (!given.isEmpty() && valued.contains(given.last()) &&
        parser.values(given.last()).size() < given.count(given.last())) {
        return "у параметра «" + typed(given.last()) + "» нет значения";
    }
    return "--batch, --check, --economical, --plan-dimensions, --help и --version не принимают "
           "значения";
}

// The options that take a value, by name.
QStringList valuedOptions() {
    QStringList names{latin1(sp::kMountingKey),    QStringLiteral("format"),
                      QStringLiteral("margin"),    QStringLiteral("jobs"),
                      QStringLiteral("layer"),     QStringLiteral("name-layer"),
                      QStringLiteral("plan-units")};
    for (const sp::RoomField& field : sp::kRoomFields) {
        names.append(latin1(field.option));
    }
    for (const FileOption& file : kFileOptions) {
        names.append(QString::fromLatin1(file.name));
    }
    return names;
}

// A bound of a message as the constant holds it: "10", "0,5" is not needed.
std::string bound(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The fields, the file names, the mounting and the output's format.
std::optional<UsageError> readTexts(const QCommandLineParser& parser, Options& opt) {
    for (const sp::RoomField& field : sp::kRoomFields) {
        if (const QString name = latin1(field.option); parser.isSet(name)) {
            opt.inputs.*field.text = parser.value(name).toStdString();
            opt.fieldsGiven = true;
        }
    }
    for (const auto& [name, path] : kFileOptions) {
        if (parser.isSet(QString::fromLatin1(name))) {
            opt.*path = parser.value(QString::fromLatin1(name));
            if ((opt.*path)->isEmpty()) {
                return UsageError{"у параметра «--" + std::string(name) + "» пустое имя файла"};
            }
        }
    }
    if (const QString name = latin1(sp::kMountingKey); parser.isSet(name)) {
        const auto mounting = sp::mountingOfKey(parser.value(name).toStdString());
        if (!mounting) {
            return UsageError{"--mounting принимает ceiling или wall"};
        }
        opt.inputs.mounting = *mounting;
        opt.fieldsGiven = true;
    }
    if (parser.isSet(QStringLiteral("format"))) {
        const QString format = parser.value(QStringLiteral("format"));
        if (format != QStringLiteral("text") && format != QStringLiteral("json")) {
            return UsageError{"--format принимает text или json"};
        }
        opt.json = format == QStringLiteral("json");
    }
    return std::nullopt;
}

// The economical layout's margin and the batch's threads, within their
// bounds.
std::optional<UsageError> readNumbers(const QCommandLineParser& parser, Options& opt) {
    if (parser.isSet(QStringLiteral("margin"))) {
        // A script may write the margin with either separator, whatever the
        // desktop's numbers: a point format reads both.
        const auto margin = sp::parseReal(parser.value(QStringLiteral("margin")).toStdString(),
                                          sp::NumberFormat{"."});
        if (!margin || *margin < sp::kLeastSafetyMargin || *margin > sp::kMostSafetyMargin) {
            return UsageError{"--margin принимает запас в дБ: число от " +
                              bound(sp::kLeastSafetyMargin) + " до " +
                              bound(sp::kMostSafetyMargin)};
        }
        // The one rule between options that is told before the values
        // after it.
        if (!opt.economical) {
            return UsageError{
                "--margin задаёт запас экономного варианта и задаётся только с --economical"};
        }
        opt.safetyMargin = *margin;
    }
    if (parser.isSet(QStringLiteral("jobs"))) {
        bool number = false;
        const int jobs = parser.value(QStringLiteral("jobs")).toInt(&number);
        if (!number || jobs < 1 || jobs > kMostJobs) {
            return UsageError{"--jobs принимает число потоков: целое от 1 до " +
                              std::to_string(kMostJobs)};
        }
        opt.jobs = static_cast<unsigned>(jobs);
        opt.jobsGiven = true;
    }
    return std::nullopt;
}

// The kinds of the plans by their extensions, and the floor plan's layers
// and units as typed (the units are checked in their turn among the rules).
std::optional<UsageError> readKinds(const QCommandLineParser& parser, Options& opt) {
    for (const auto& plan : {opt.plan, opt.economicalPlan}) {
        const auto format = plan ? sp::planFormatOf(*plan) : std::nullopt;
        if (plan && (!format || (*format == sp::PlanFormat::Svg && !sp::kSvgPlans))) {
            return UsageError{
                sp::kSvgPlans ? "вид плана задаётся расширением файла: .png, .svg, .pdf или .dxf"
                              : "вид плана задаётся расширением файла: .png, .pdf или .dxf (план "
                                "в SVG версия для Windows не пишет)"};
        }
    }
    for (const QString& layer : parser.values(QStringLiteral("layer"))) {
        opt.layers.push_back(layer.toStdString());
    }
    for (const QString& layer : parser.values(QStringLiteral("name-layer"))) {
        opt.nameLayers.push_back(layer.toStdString());
    }
    if (parser.isSet(QStringLiteral("plan-units"))) {
        opt.planUnitsKey = parser.value(QStringLiteral("plan-units")).toStdString();
    }
    return std::nullopt;
}

// Takes the values of a parsed command line into the options, each checked
// on its own; of a repeated option the last one counts. Nothing unless a
// value is wrong.
std::optional<UsageError> readValues(const QCommandLineParser& parser, Options& opt) {
    for (const auto read : {readTexts, readNumbers, readKinds}) {
        if (auto error = read(parser, opt)) {
            return error;
        }
    }
    return std::nullopt;
}

bool vectorPlan(const std::optional<QString>& plan) {
    const auto format = plan ? sp::planFormatOf(*plan) : std::nullopt;
    return format == sp::PlanFormat::Svg || format == sp::PlanFormat::Pdf;
}

// How the options go together, and the values that are told in their turn
// among them: each rule names what it refuses, checked in order. Once they
// hold, at most one option chooses the mode.
struct Rule {
    bool (*broken)(const Options&);
    std::string_view message;
};
const Rule kRules[] = {
    {[](const Options& o) {
         return o.planDimensions && !vectorPlan(o.plan) && !vectorPlan(o.economicalPlan);
     },
     sp::kSvgPlans ? "--plan-dimensions добавляет размеры к плану .svg или .pdf и задаётся только "
                     "с --plan или --economical-plan такого вида"
                   : "--plan-dimensions добавляет размеры к плану .pdf и задаётся только с "
                     "--plan или --economical-plan такого вида"},
    {[](const Options& o) { return o.economicalPlan && !o.economical; },
     "--economical-plan записывает план экономного варианта и задаётся только с --economical"},
    {[](const Options& o) { return o.project && o.batch; },
     "--batch и --project не используются вместе"},
    {[](const Options& o) { return o.project && (o.plan || o.economicalPlan || o.table); },
     "--plan, --economical-plan и --table относятся к одному помещению; с --project "
     "записываются --summary и --report"},
    {[](const Options& o) { return o.project && o.fieldsGiven; },
     "размеры, уровни и размещение помещений берутся из файла проекта; с --project они не "
     "задаются"},
    {[](const Options& o) { return !o.project && o.summary; },
     "--summary записывает сводку проекта и задаётся только с --project"},
    {[](const Options& o) { return o.planUnitsKey && !sp::planUnitsOfKey(*o.planUnitsKey); },
     "--plan-units принимает mm, cm, m, in или ft"},
    {[](const Options& o) {
         return o.importPlan &&
                (o.batch || o.project || o.check || o.economical || o.planDimensions || o.plan ||
                 o.economicalPlan || o.report || o.table || o.buildingDxf);
     },
     "--import-plan задаётся только с --layer, --name-layer, --plan-units, --save-project, "
     "--format и полями "
     "--height, --noise, --level0, --level90, --mounting"},
    {[](const Options& o) {
         return o.importPlan &&
                (o.inputs.length != sp::Inputs{}.length || o.inputs.width != sp::Inputs{}.width);
     },
     "длина и ширина помещений берутся из плана; с --import-plan они не задаются"},
    {[](const Options& o) {
         return !o.importPlan &&
                (o.saveProject || !o.layers.empty() || !o.nameLayers.empty() || o.planUnitsKey);
     },
     "--layer, --name-layer, --plan-units и --save-project задаются только с --import-plan"},
    {[](const Options& o) { return (o.buildingDxf || o.buildingPlan) && !o.project; },
     "--building-dxf и --building-plan записывают расстановку проекта на плане и задаются "
     "только с --project"},
    {[](const Options& o) {
         return o.buildingPlan &&
                !o.buildingPlan->endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
     },
     "--building-plan записывает рисунок PNG: имя файла с расширением .png"},
    {[](const Options& o) { return o.summary && !sp::summaryFormatOf(*o.summary); },
     "вид сводки задаётся расширением файла: .csv или .xlsx"},
    {[](const Options& o) { return o.batch && o.writesFiles(); }, "--batch не записывает файлы"},
    {[](const Options& o) { return o.jobsGiven && !o.batch; },
     "--jobs задаёт число потоков --batch и задаётся только с ним"},
};

// The mode of options whose values were read; an error where they do not go
// together.
std::variant<Mode, UsageError> modeOf(const Options& opt) {
    for (const Rule& rule : kRules) {
        if (rule.broken(opt)) {
            return UsageError{std::string(rule.message)};
        }
    }
    if (opt.importPlan) {
        return Mode::ImportPlan;
    }
    if (opt.project) {
        return Mode::Project;
    }
    return opt.batch ? Mode::Batch : Mode::Room;
}

}  // namespace

std::variant<Options, UsageError> parseOptions(const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption batch(QStringLiteral("batch"));
    const QCommandLineOption check(QStringLiteral("check"));
    const QCommandLineOption economical(QStringLiteral("economical"));
    const QCommandLineOption planDimensions(QStringLiteral("plan-dimensions"));
    parser.addOptions({help, version, batch, check, economical, planDimensions});
    const QStringList valued = valuedOptions();
    for (const QString& name : valued) {
        // A value name is what makes an option take a value; the parser's
        // help, which would show it, is never printed.
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("T")));
    }

    if (!parser.parse(args)) {
        return UsageError{parseFailure(parser, valued)};
    }
    if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty()) {
        return UsageError{"неизвестный параметр «" + stray.first().toStdString() + "»"};
    }
    Options opt;
    opt.help = parser.isSet(help);
    opt.version = parser.isSet(version);
    opt.batch = parser.isSet(batch);
    opt.check = parser.isSet(check);
    opt.economical = parser.isSet(economical);
    opt.planDimensions = parser.isSet(planDimensions);
    if (opt.help || opt.version) {
        return opt;
    }
    if (auto error = readValues(parser, opt)) {
        return *std::move(error);
    }
    const auto mode = modeOf(opt);
    if (const auto* error = std::get_if<UsageError>(&mode)) {
        return *error;
    }
    opt.mode = std::get<Mode>(mode);
    if (opt.planUnitsKey) {
        opt.planUnits = sp::planUnitsOfKey(*opt.planUnitsKey);
    }
    return opt;
}

}  // namespace sp::cli
