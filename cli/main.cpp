// SPDX-License-Identifier: GPL-3.0-or-later
// sounderplan-cli: the calculation of the window for scripts and checks. The
// field texts are taken as given (as if pasted: no keystroke filter) and run
// through the same core as the window.

#include <unistd.h>
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "cli/floor_plan.h"
#include "cli/json_out.h"
#include "cli/line_reader.h"
#include "cli/ordered_map.h"
#include "core/calculation.h"
#include "coverage/coverage_survey.h"
#include "coverage/coverage_text.h"
#include "economy/economical_layout.h"
#include "project/project_file.h"
#include "project/project_results.h"
#include "qt/locale_format.h"
#include "qt/plan_export.h"
#include "qt/project_export.h"
#include "qt/qimage_canvas.h"

namespace {

using sp::cli::jsonArray;
using sp::cli::jsonBool;
using sp::cli::jsonInteger;
using sp::cli::jsonNumber;
using sp::cli::JsonObject;
using sp::cli::jsonString;
using sp::cli::JsonText;
using sp::cli::kJsonNull;

constexpr int kExitLayout = 0;
constexpr int kExitMessage = 1;
constexpr int kExitNotANumber = 2;
constexpr int kExitUnwritable = 3;
constexpr int kExitNoProject = 4;
constexpr int kExitUsage = 64;
constexpr int kMostJobs = 1024;

constexpr std::string_view kHelp =
    R"(Использование: sounderplan-cli [параметры]

Рассчитывает количество и расположение оповещателей для одного помещения
так же, как окно программы. Тексты полей берутся как есть (как при вставке).

  --length T     длина помещения, м (по умолчанию «5,5»)
  --width T      ширина помещения, м (по умолчанию «3»)
  --height T     высота подвеса оповещателя, м (по умолчанию «2,6»)
  --noise T      уровень шума в помещении, дБ (по умолчанию «60»)
  --level0 T     звуковое давление, дБ (1м, 0°) (по умолчанию «98»)
  --level90 T    звуковое давление, дБ (1м, 90°) (по умолчанию «90»)
  --mounting ceiling|wall   размещение: потолочное или настенное (по умолчанию ceiling)
  --format text|json        вид вывода (по умолчанию text)
  --plan FILE    записать план помещения в файл; вид файла — по расширению:
                 .png (растр 918 × 616), .svg или .pdf (векторный рисунок),
                 .dxf (чертёж для САПР в метрах, AutoCAD 2000: слои ROOM,
                 SOUNDERS, ZONES, LEVELS; ось Y направлена вверх, поэтому
                 чертёж зеркален плану окна сверху вниз)
  --plan-dimensions
                 к плану .svg или .pdf (--plan, --economical-plan) добавить,
                 как на плане отчёта, размеры сторон помещения и масштабную
                 линейку; план .png и .dxf остаётся прежним
  --report FILE  записать отчёт (исходные данные, результат, план с размерами
                 и масштабной линейкой, таблица) в файл PDF формата A4; с --economical в нём с новой страницы
                 ещё раздел экономного варианта: его строка, проверка
                 покрытия, план и таблица
  --table FILE   записать таблицу координат в файл; вид файла — по
                 расширению: .xlsx (книга Excel: координаты числами и лист
                 исходных данных), иначе CSV (UTF-8, разделитель списка по
                 языковым настройкам: «;» при десятичной запятой)
  --check        проверить покрытие рассчитанного расположения: наименьший
                 уровень и где он, доля площади ниже требуемого уровня
                 (шум + 15 дБ), наибольший уровень и где он; выводится после
                 обычного вывода (в json — поле "check")
  --economical   найти экономный вариант: наименьшее доказанное количество
                 оповещателей, при котором в каждой точке уровень одного
                 оповещателя не ниже требуемого (шум + 15 дБ) с запасом;
                 выводится в конце (в json — поле "economical")
  --margin DB    запас экономного варианта, дБ: число от 0 до 10 (по
                 умолчанию 0); задаётся только с --economical
  --economical-plan FILE
                 записать план экономного варианта, как --plan (те же виды
                 файлов); задаётся только с --economical; без расстановки —
                 план расчёта, как --plan
  --batch        читать наборы данных из стандартного ввода, по одному на строку:
                 семь полей через табуляцию (длина, ширина, высота, шум,
                 давление 0°, давление 90°, ceiling|wall); на каждую строку
                 выводится один объект JSON
  --jobs N       с --batch: число потоков расчёта, целое от 1 до 1024 (по
                 умолчанию — по числу ядер процессора); строки вывода идут в
                 порядке строк ввода при любом числе потоков
  --project FILE рассчитать все помещения файла проекта (.sounderplan); с ним
                 --report записывает отчёт по проекту: сводку, на первой
                 странице — основную надпись из свойств проекта (если они
                 заданы), и отчёт каждого помещения (с --economical за
                 каждым — раздел его экономного варианта); поля, --mounting,
                 --plan, --table и --batch с ним не задаются
  --summary FILE записать сводку проекта (с --project); вид файла — по
                 расширению: .csv (как --table) или .xlsx (книга Excel:
                 количества числами); с --economical ещё столбцы экономного
                 варианта: количество и запас
  --building-dxf FILE
                 с --project: записать расстановку на плане — один чертёж DXF
                 в координатах и единицах плана, из которого импортированы
                 помещения (слои ROOM: контуры и строки состояния, SOUNDERS:
                 блок SOUNDER с атрибутами N и ROOM, ZONES: зоны); с
                 --economical — экономные варианты; помещения, введённые
                 вручную, в чертёж не входят и перечисляются в stderr
  --building-plan FILE.png
                 с --project: нарисовать расстановку на плане в файл PNG
                 (1600 × 1000): контуры и названия помещений, оповещатели и
                 круги зон потолочных оповещателей, как на плане этажа окна
                 проекта
  --import-plan FILE
                 импортировать помещения из поэтажного плана DXF (AutoCAD R12
                 — 2018): каждый замкнутый прямоугольный контур на слоях
                 помещений — помещение, его название — тексты внутри контура;
                 вывод text: по строке на помещение (название, длина, ширина,
                 X и Y начала координат в единицах плана, угол оси X в
                 градусах против часовой стрелки), контуры, не ставшие
                 помещениями, — в stderr; вывод json: {"units", "rooms":
                 [{"name", "length", "width", "origin": [x, y], "angle"}],
                 "problems": [{"name", "reason"}]}; --height, --noise,
                 --level0, --level90 и --mounting задают остальные поля
                 каждого помещения
  --layer NAME   с --import-plan: слой помещений (можно несколько раз); без
                 него — слой с наибольшим числом замкнутых контуров (о нём
                 сказано в stderr)
  --plan-units mm|cm|m|in|ft
                 с --import-plan: единицы чертежа, если в нём они не указаны
                 ($INSUNITS) или указаны неверно
  --save-project FILE
                 с --import-plan: записать помещения в файл проекта
                 (.sounderplan) с их размещением на плане
  --help         эта справка
  --version      номер версии программы

Вывод text: первая строка — строка состояния, затем по строке на оповещатель:
номер, X и Y через табуляцию.
Вывод json: {"status": …, "rows": [[номер, X, Y], …], "code": …, "error": …},
с --check ещё "check": {"required", "weakest", "shareBelow", "loudest"} или null,
если расположение не рассчитано.
С --economical вывод text заканчивается строкой «Экономный вариант: …» (его
количество, количество по расчёту и запас; если меньшее количество не
доказано, вариант — рассчитанное расположение, о чём сказано в строке) и
строками его оповещателей: номер, X и Y через табуляцию, при настенном
размещении ещё направление оси оповещателя: +x, -x, +y или -y. В json —
"economical": {"count", "margin", "specified", "rows": [[номер, X, Y], …],
"weakest"} или null, если расположение не рассчитано; X и Y — точные числа
в метрах, "margin" — наименьший уровень минус требуемый, дБ.
С --project вывод text: по строке на помещение — название, количество
оповещателей (0 без расстановки) и строка состояния (или сообщение о тексте
поля, который не является числом) через табуляцию, с --check ещё запас
в дБ, с --economical ещё количество экономного варианта; последняя строка —
«Итого» и общее количество (с --economical и общее количество экономных
вариантов в его столбце). Вывод json: {"name": …,
"rooms": [{"name", "mounting", "status", "rows", "code", "error"}, …],
"total": …}, каждое помещение — как в --batch.

Файлы записываются целиком или не записываются вовсе: запись идёт во временный
файл рядом, который заменяет прежний только по окончании. Если текст поля не
является числом, файлы не записываются (кроме сводки и отчёта по проекту:
в них у такого помещения указана причина).

Код завершения: 0 — расположение рассчитано; 1 — расчёт закончился сообщением;
2 — текст поля не является числом; 3 — файл не удалось записать;
4 — файл проекта не прочитан или не является проектом; 64 — неверный вызов.
С --project — наибольший из кодов помещений, 3 или 4.
С --import-plan: 0 — импортировано хотя бы одно помещение; 3 — файл проекта
не удалось записать; 4 — план не прочитан или в нём нет ни одного помещения;
64 — единицы чертежа не указаны ни в нём, ни в --plan-units.
)";

// SP_VERSION is the project's version, handed in by the build.
constexpr std::string_view kVersionLine = "sounderplan-cli " SP_VERSION "\n";

struct Options {
    sp::Inputs inputs;
    bool fieldsGiven = false;  // a field's text or the mounting
    bool help = false;
    bool version = false;
    bool json = false;
    bool batch = false;
    bool check = false;
    bool economical = false;
    bool planDimensions = false;                   // on the vector plans
    double safetyMargin = sp::kLeastSafetyMargin;  // dB, of the economical layout
    // The batch's threads: every core unless --jobs says otherwise.
    unsigned jobs = std::max(1U, std::thread::hardware_concurrency());
    bool jobsGiven = false;
    std::optional<QString> plan;
    std::optional<QString> economicalPlan;
    std::optional<QString> report;
    std::optional<QString> table;
    std::optional<QString> project;
    std::optional<QString> summary;
    // Floor plans: a plan's rooms into a project, a project's sounders on
    // its plan.
    std::optional<QString> importPlan;
    std::optional<QString> saveProject;
    std::optional<QString> buildingDxf;
    std::optional<QString> buildingPlan;
    std::vector<std::string> layers;
    std::optional<sp::PlanUnits> planUnits;

    bool writesFiles() const {
        return plan || economicalPlan || report || table || summary || buildingDxf || buildingPlan;
    }
    // Whether a plan is drawn, and fonts are needed.
    bool drawsPlans() const { return plan || economicalPlan || report || buildingPlan; }
};

// What is wrong with a command line, for the user.
struct UsageError {
    std::string what;
};

// The options that carry a field's text or a file name, and where it goes.
struct FieldOption {
    const char* name;
    std::string sp::Inputs::*text;
};
constexpr FieldOption kFieldOptions[] = {
    {"length", &sp::Inputs::length}, {"width", &sp::Inputs::width},
    {"height", &sp::Inputs::height}, {"noise", &sp::Inputs::noise},
    {"level0", &sp::Inputs::level0}, {"level90", &sp::Inputs::level90},
};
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

std::optional<sp::Mounting> parseMounting(std::string_view text) {
    if (text == "ceiling") {
        return sp::Mounting::Ceiling;
    }
    if (text == "wall") {
        return sp::Mounting::Wall;
    }
    return std::nullopt;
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
    QStringList names{QStringLiteral("mounting"), QStringLiteral("format"),
                      QStringLiteral("margin"),   QStringLiteral("jobs"),
                      QStringLiteral("layer"),    QStringLiteral("plan-units")};
    for (const FieldOption& field : kFieldOptions) {
        names.append(QString::fromLatin1(field.name));
    }
    for (const FileOption& file : kFileOptions) {
        names.append(QString::fromLatin1(file.name));
    }
    return names;
}

// The floor plan's options: --import-plan with its layers, units and
// project, and --building-dxf with --project.
std::optional<UsageError> readPlanValues(const QCommandLineParser& parser, Options& opt) {
    for (const QString& layer : parser.values(QStringLiteral("layer"))) {
        opt.layers.push_back(layer.toStdString());
    }
    if (parser.isSet(QStringLiteral("plan-units"))) {
        opt.planUnits =
            sp::planUnitsOfKey(parser.value(QStringLiteral("plan-units")).toStdString());
        if (!opt.planUnits) {
            return UsageError{"--plan-units принимает mm, cm, m, in или ft"};
        }
    }
    if (opt.importPlan) {
        if (opt.batch || opt.project || opt.check || opt.economical || opt.planDimensions ||
            opt.plan || opt.economicalPlan || opt.report || opt.table || opt.buildingDxf) {
            return UsageError{
                "--import-plan задаётся только с --layer, --plan-units, --save-project, "
                "--format и полями --height, --noise, --level0, --level90, --mounting"};
        }
        if (opt.inputs.length != sp::Inputs{}.length || opt.inputs.width != sp::Inputs{}.width) {
            return UsageError{
                "длина и ширина помещений берутся из плана; с --import-plan они не "
                "задаются"};
        }
    } else if (opt.saveProject || !opt.layers.empty() || opt.planUnits) {
        return UsageError{"--layer, --plan-units и --save-project задаются только с --import-plan"};
    }
    if ((opt.buildingDxf || opt.buildingPlan) && !opt.project) {
        return UsageError{
            "--building-dxf и --building-plan записывают расстановку проекта на плане и "
            "задаются только с --project"};
    }
    if (opt.buildingPlan &&
        !opt.buildingPlan->endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        return UsageError{"--building-plan записывает рисунок PNG: имя файла с расширением .png"};
    }
    return std::nullopt;
}

// Takes the values of a parsed command line into the options; of a repeated
// option the last one counts. Nothing unless a value is wrong.
std::optional<UsageError> readValues(const QCommandLineParser& parser, Options& opt) {
    for (const auto& [name, text] : kFieldOptions) {
        if (parser.isSet(QString::fromLatin1(name))) {
            opt.inputs.*text = parser.value(QString::fromLatin1(name)).toStdString();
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
    if (parser.isSet(QStringLiteral("mounting"))) {
        const auto mounting = parseMounting(parser.value(QStringLiteral("mounting")).toStdString());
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
    if (parser.isSet(QStringLiteral("margin"))) {
        // A script may write the margin with either separator, whatever the
        // desktop's numbers: a point format reads both.
        const auto margin = sp::parseReal(parser.value(QStringLiteral("margin")).toStdString(),
                                          sp::NumberFormat{"."});
        if (!margin || *margin < sp::kLeastSafetyMargin || *margin > sp::kMostSafetyMargin) {
            return UsageError{"--margin принимает запас в дБ: число от 0 до 10"};
        }
        if (!opt.economical) {
            return UsageError{
                "--margin задаёт запас экономного варианта и задаётся только с "
                "--economical"};
        }
        opt.safetyMargin = *margin;
    }
    if (parser.isSet(QStringLiteral("jobs"))) {
        bool number = false;
        const int jobs = parser.value(QStringLiteral("jobs")).toInt(&number);
        if (!number || jobs < 1 || jobs > kMostJobs) {
            return UsageError{"--jobs принимает число потоков: целое от 1 до 1024"};
        }
        opt.jobs = static_cast<unsigned>(jobs);
        opt.jobsGiven = true;
    }
    for (const auto& plan : {opt.plan, opt.economicalPlan}) {
        if (plan && !sp::planFormatOf(*plan)) {
            return UsageError{"вид плана задаётся расширением файла: .png, .svg, .pdf или .dxf"};
        }
    }
    if (opt.planDimensions) {
        const auto vector = [](const std::optional<QString>& plan) {
            const auto format = plan ? sp::planFormatOf(*plan) : std::nullopt;
            return format == sp::PlanFormat::Svg || format == sp::PlanFormat::Pdf;
        };
        if (!vector(opt.plan) && !vector(opt.economicalPlan)) {
            return UsageError{
                "--plan-dimensions добавляет размеры к плану .svg или .pdf и задаётся только с "
                "--plan или --economical-plan такого вида"};
        }
    }
    if (opt.economicalPlan && !opt.economical) {
        return UsageError{
            "--economical-plan записывает план экономного варианта и задаётся только с "
            "--economical"};
    }
    if (opt.project) {
        if (opt.batch) {
            return UsageError{"--batch и --project не используются вместе"};
        }
        if (opt.plan || opt.economicalPlan || opt.table) {
            return UsageError{
                "--plan, --economical-plan и --table относятся к одному помещению; с --project "
                "записываются --summary и --report"};
        }
        if (opt.fieldsGiven) {
            return UsageError{
                "размеры, уровни и размещение помещений берутся из файла проекта; "
                "с --project они не задаются"};
        }
    } else if (opt.summary) {
        return UsageError{"--summary записывает сводку проекта и задаётся только с --project"};
    }
    if (auto error = readPlanValues(parser, opt)) {
        return error;
    }
    if (opt.summary && !sp::summaryFormatOf(*opt.summary)) {
        return UsageError{"вид сводки задаётся расширением файла: .csv или .xlsx"};
    }
    if (opt.batch && opt.writesFiles()) {
        return UsageError{"--batch не записывает файлы"};
    }
    if (opt.jobsGiven && !opt.batch) {
        return UsageError{"--jobs задаёт число потоков --batch и задаётся только с ним"};
    }
    return std::nullopt;
}

// Reads the command line, the program's name first. --help and --version
// answer whatever the values beside them, once the line can be read at all.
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
    return opt;
}

int usageError(const std::string& what) {
    std::cerr << "sounderplan-cli: " << what << "\nПодробнее: sounderplan-cli --help\n";
    return kExitUsage;
}

void printOut(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int exitCode(const sp::RunOutcome& outcome) {
    switch (outcome.kind) {
        case sp::RunOutcome::Kind::Layout:
            return kExitLayout;
        case sp::RunOutcome::Kind::Message:
            return kExitMessage;
        case sp::RunOutcome::Kind::ConversionError:
            return kExitNotANumber;
    }
    return kExitMessage;
}

JsonText jsonPoint(const sp::SurveyPoint& p) {
    return JsonObject()
        .add("x", jsonNumber(p.x))
        .add("y", jsonNumber(p.y))
        .add("level", jsonNumber(p.level))
        .add("combined", jsonNumber(p.combined))
        .text();
}

JsonText jsonCheck(const std::optional<sp::CoverageSurvey>& survey) {
    if (!survey) {
        return kJsonNull;
    }
    return JsonObject()
        .add("required", jsonNumber(survey->required))
        .add("weakest", jsonPoint(survey->weakest))
        .add("shareBelow", jsonNumber(survey->shareBelow))
        .add("loudest", jsonPoint(survey->loudest))
        .text();
}

// Where a wall sounder's axis points in the room's frame: a sounder in a
// corner could face either wall. Nothing for a ceiling sounder.
const char* axisText(sp::Facing facing) {
    switch (facing) {
        case sp::Facing::PlusX:
            return "+x";
        case sp::Facing::MinusX:
            return "-x";
        case sp::Facing::PlusY:
            return "+y";
        case sp::Facing::MinusY:
            return "-y";
        case sp::Facing::Down:
            break;
    }
    return nullptr;
}

// The economical layout of a run, searched for only when asked.
std::optional<sp::EconomicalLayout> economicalOf(const sp::Calculation& calc, const Options& opt) {
    return opt.economical ? sp::economicalLayout(calc, opt.safetyMargin) : std::nullopt;
}

// The positions are exact, not the table's rounded texts, so that a script
// can recompute the levels from them.
JsonText jsonEconomical(const std::optional<sp::EconomicalLayout>& layout) {
    if (!layout) {
        return kJsonNull;
    }
    std::vector<JsonText> rows;
    rows.reserve(layout->sounders.size());
    long long n = 0;
    for (const sp::Placement& p : layout->sounders) {
        std::vector<JsonText> row{jsonInteger(++n), jsonNumber(p.x), jsonNumber(p.y)};
        if (const char* axis = axisText(p.facing)) {
            row.push_back(jsonString(axis));
        }
        rows.push_back(jsonArray(row));
    }
    return JsonObject()
        .add("count", jsonInteger(static_cast<long long>(layout->sounders.size())))
        .add("margin", jsonNumber(sp::economicalMargin(*layout)))
        .add("specified", jsonBool(layout->isSpecified))
        .add("rows", jsonArray(rows))
        .add("weakest", jsonPoint(layout->survey.weakest))
        .text();
}

// The economical layout after the normal output: its status line and a line
// per sounder, as the table shows positions; nothing without a layout.
std::string economicalText(const std::optional<sp::EconomicalLayout>& layout, std::size_t specified,
                           const sp::NumberFormat& format) {
    if (!layout) {
        return {};
    }
    std::string out = "\n" + sp::economicalStatus(*layout, specified, format) + "\n";
    int n = 0;
    for (const sp::Placement& p : layout->sounders) {
        out += std::to_string(++n) + "\t" + sp::formatReal(sp::roundCents(p.x), format) + "\t" +
               sp::formatReal(sp::roundCents(p.y), format);
        if (const char* axis = axisText(p.facing)) {
            out += std::string("\t") + axis;
        }
        out += "\n";
    }
    return out;
}

JsonObject jsonResult(const sp::Calculation& calc, const sp::RunOutcome& outcome, bool check) {
    const sp::ResultTable& tab = calc.table();
    std::vector<JsonText> rows;
    rows.reserve(static_cast<std::size_t>(std::max(0, tab.rowCount() - 1)));
    for (int row = 1; row < tab.rowCount(); ++row) {
        rows.push_back(jsonArray({jsonString(tab.cell(0, row)), jsonString(tab.cell(1, row)),
                                  jsonString(tab.cell(2, row))}));
    }
    JsonObject result;
    result.add("status", jsonString(calc.status()))
        .add("rows", jsonArray(rows))
        .add("code", jsonInteger(exitCode(outcome)))
        .add("error", outcome.kind == sp::RunOutcome::Kind::ConversionError
                          ? jsonString(outcome.error)
                          : kJsonNull);
    if (check) {
        result.add("check", jsonCheck(sp::surveyCoverage(calc)));
    }
    return result;
}

// Each number is the shortest text that reads back as the same double, with
// a point whatever the locale.
void printJson(const JsonObject& object) {
    const std::string line = object.text() + '\n';
    printOut(line);
}

void printText(const sp::Calculation& calc, bool check,
               const std::optional<sp::EconomicalLayout>& economical) {
    std::string out = calc.status() + "\n";
    const sp::ResultTable& tab = calc.table();
    for (int row = 1; row < tab.rowCount(); ++row) {
        // A run that ends in a message leaves the table's first row numbered
        // and empty: there is no sounder to print.
        if (tab.cell(1, row).empty() && tab.cell(2, row).empty()) {
            continue;
        }
        out += tab.cell(0, row) + "\t" + tab.cell(1, row) + "\t" + tab.cell(2, row) + "\n";
    }
    if (check) {
        if (const auto survey = sp::surveyCoverage(calc)) {
            out += "\nПроверка покрытия\n";
            for (const std::string& line : sp::surveyLines(*survey, calc.numberFormat())) {
                out += line + "\n";
            }
        }
    }
    out += economicalText(economical, calc.placements().size(), calc.numberFormat());
    printOut(out);
}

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
    const auto mounting = fields.size() == 7 ? parseMounting(fields[6]) : std::nullopt;
    if (!mounting) {
        return std::nullopt;
    }
    return sp::Inputs{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], *mounting};
}

// A malformed line gets its object all the same, so that the output keeps
// one line for each line of input, and the run goes on. The lines are
// calculated on opt.jobs threads, each with a calculation of its own, and
// written in their order as they are done.
int runBatch(const sp::NumberFormat& format, const Options& opt) {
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
        calc->setHeader();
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
                result.add("economical", jsonEconomical(economicalOf(*calc, opt)));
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

// The application object that writing files needs, and nothing when no file
// is written. The plan and the report need fonts, so a GUI application
// object without a display; a table alone needs only Qt's Russian reasons
// when a file cannot be written.
std::unique_ptr<QCoreApplication> startQt(const Options& opt) {
    static int qtArgc = 1;
    static char qtName[] = "sounderplan-cli";
    static char* qtArgv[] = {qtName, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (opt.drawsPlans()) {
        // Qt's remarks on its surroundings (no runtime folder, no display)
        // are no business of a script; only its errors get through.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) {
                std::cerr << "sounderplan-cli: " << text.toStdString() << '\n';
            }
        });
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
    } else if (opt.table || opt.summary || opt.buildingDxf) {
        app = std::make_unique<QCoreApplication>(qtArgc, qtArgv);
    }
    if (app) {
        sp::installRussianTranslations();
    }
    return app;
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
            return sp::planSvg(source, extras);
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
    const auto save = [&](const QString& path, const sp::FileContent& content) {
        if (const auto error = sp::writeFileAtomically(path, content)) {
            std::cerr << "sounderplan-cli: " << error->toStdString() << '\n';
            written = false;
        }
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

// One calculation from the options: its output, then its files. A field that
// is not a number writes no file.
int runOne(const Options& opt, const sp::NumberFormat& format) {
    const auto app = startQt(opt);
    std::unique_ptr<sp::QImageCanvas> picture;
    if (opt.drawsPlans()) {
        picture = std::make_unique<sp::QImageCanvas>(sp::kPlanWidth, sp::kPlanHeight);
    }
    sp::NullCanvas blank(sp::kPlanWidth, sp::kPlanHeight);
    sp::Calculation calc(format, picture ? static_cast<sp::Canvas&>(*picture) : blank);
    calc.setHeader();
    const sp::RunOutcome outcome = calc.Raschet(opt.inputs);

    if (outcome.kind == sp::RunOutcome::Kind::ConversionError) {
        std::cerr << outcome.error << '\n';
    }
    const auto economical = economicalOf(calc, opt);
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
            std::cerr << "sounderplan-cli: расчёт не выполнен, файлы не записаны\n";
        }
        return kExitNotANumber;
    }
    // The economical layout's files show it as the window does: as a
    // calculation of its own, drawn on its own canvas.
    std::unique_ptr<sp::QImageCanvas> alternativePicture;
    std::unique_ptr<sp::Calculation> alternative;
    std::optional<Drawn> shownEconomical;
    if (economical && (opt.report || opt.economicalPlan)) {
        alternativePicture = std::make_unique<sp::QImageCanvas>(sp::kPlanWidth, sp::kPlanHeight);
        alternative = std::make_unique<sp::Calculation>(format, *alternativePicture);
        sp::showEconomical(*alternative, calc, *economical);
        shownEconomical.emplace(Drawn{*alternative, alternativePicture.get()});
    }
    return writeFiles(opt, Drawn{calc, picture.get()}, shownEconomical) ? exitCode(outcome)
                                                                        : kExitUnwritable;
}

// A room's name on a line of the text output: its tabs and line breaks
// would split the line, and become blanks.
std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

const char* mountingName(sp::Mounting mounting) {
    return mounting == sp::Mounting::Wall ? "wall" : "ceiling";
}

int roomCode(const sp::RoomResult& result) {
    return exitCode(sp::RunOutcome{result.kind, result.error});
}

// Every room of the project file, calculated on all threads: a line each and
// the total, or one JSON object; then the summary and the report. A room
// whose field is not a number keeps neither file from being written: it has
// its row and its page with the reason.
int runProject(const Options& opt, const sp::NumberFormat& format) {
    const sp::ProjectRead read = sp::loadProject(QFile::encodeName(*opt.project).toStdString());
    if (!read.project) {
        std::cerr << "sounderplan-cli: " << read.error << '\n';
        return kExitNoProject;
    }
    const sp::Project& project = *read.project;

    std::vector<sp::RoomResult> results;
    std::vector<JsonObject> rooms;
    const std::optional<double> economicalMargin =
        opt.economical ? std::optional<double>(opt.safetyMargin) : std::nullopt;
    if (opt.json) {
        // Each room's object is made while its calculation is alive, on the
        // thread that ran it, from the survey that its margin came from.
        rooms.resize(project.rooms.size());
        results = sp::calculateRooms(
            project.rooms, format,
            [&](std::size_t i, const sp::RoomCalculation& run) {
                JsonObject room = jsonResult(run.calc, run.outcome, false);
                if (opt.check) {
                    room.add("check", jsonCheck(run.survey));
                }
                if (opt.economical) {
                    room.add("economical", jsonEconomical(run.economical));
                }
                rooms[i] = std::move(room);
            },
            economicalMargin);
    } else {
        results = sp::calculateRooms(project.rooms, format, nullptr, economicalMargin);
    }

    int code = kExitLayout;
    for (const sp::RoomResult& result : results) {
        code = std::max(code, roomCode(result));
    }
    const sp::ProjectTotals totals = sp::projectTotals(results);
    if (opt.json) {
        std::vector<JsonText> array;
        array.reserve(rooms.size());
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            const sp::Room& room = project.rooms[i];
            rooms[i].add("name", jsonString(room.name));
            rooms[i].add("mounting", jsonString(mountingName(room.inputs.mounting)));
            array.push_back(rooms[i].text());
        }
        printJson(JsonObject()
                      .add("name", jsonString(project.name))
                      .add("rooms", jsonArray(array))
                      .add("total", jsonInteger(static_cast<long long>(totals.sounders))));
    } else {
        std::string out;
        for (std::size_t i = 0; i < results.size(); ++i) {
            const sp::RoomResult& r = results[i];
            out += oneLine(project.rooms[i].name) + "\t" + std::to_string(r.count) + "\t" +
                   oneLine(r.kind == sp::RunOutcome::Kind::ConversionError ? r.error : r.status);
            if (opt.check) {
                out += "\t";
                if (r.margin) {
                    out += sp::formatReal(sp::shownMargin(*r.margin), format);
                    if (sp::fallsShort(*r.margin)) {
                        out += " (требование не выполнено)";
                    }
                }
            }
            if (opt.economical) {
                out += "\t";
                if (r.economicalCount) {
                    out += std::to_string(*r.economicalCount);
                }
            }
            out += "\n";
        }
        out += "Итого\t" + std::to_string(totals.sounders);
        if (opt.economical) {
            // The total stands in the rooms' column of the economical counts.
            out += std::string(opt.check ? "\t\t\t" : "\t\t") +
                   std::to_string(totals.economicalSounders);
        }
        out += "\n";
        printOut(out);
    }
    std::fflush(stdout);

    if (!opt.writesFiles()) {
        return code;
    }
    const auto app = startQt(opt);
    bool written = true;
    const auto save = [&](const QString& path, const sp::FileContent& content) {
        if (const auto error = sp::writeFileAtomically(path, content)) {
            std::cerr << "sounderplan-cli: " << error->toStdString() << '\n';
            written = false;
        }
    };
    const QDate today = QDate::currentDate();
    if (opt.summary) {
        save(*opt.summary, sp::summaryFile(*sp::summaryFormatOf(*opt.summary), project, results,
                                           format, today, opt.economical));
    }
    if (opt.report) {
        save(*opt.report, sp::projectReportPdf(project, results, format, today, economicalMargin));
    }
    const auto margin = opt.economical ? std::optional(opt.safetyMargin) : std::nullopt;
    if (opt.buildingDxf && !sp::cli::writeBuildingDxf(*opt.buildingDxf, project, format, margin)) {
        written = false;
    }
    if (opt.buildingPlan &&
        !sp::cli::writeBuildingPlan(*opt.buildingPlan, project, format, margin)) {
        written = false;
    }
    return written ? code : kExitUnwritable;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args{QStringLiteral("sounderplan-cli")};
    for (int i = 1; i < argc; ++i) {
        args.append(QString::fromLocal8Bit(argv[i]));
    }
    const auto parsed = parseOptions(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        return usageError(error->what);
    }
    const Options& opt = std::get<Options>(parsed);
    if (opt.help) {
        printOut(kHelp);
        return 0;
    }
    if (opt.version) {
        printOut(kVersionLine);
        return 0;
    }
    const sp::NumberFormat format = sp::systemNumberFormat();
    if (opt.importPlan) {
        const QCoreApplication app(argc, argv);
        sp::installRussianTranslations();
        return sp::cli::importPlan(
            {*opt.importPlan, opt.layers, opt.planUnits, opt.inputs, opt.json, opt.saveProject},
            format);
    }
    if (opt.project) {
        return runProject(opt, format);
    }
    return opt.batch ? runBatch(format, opt) : runOne(opt, format);
}
