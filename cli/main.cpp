// sounderplan-cli: the calculation of the window for scripts and checks. The
// field texts are taken as given (as if pasted: no keystroke filter) and run
// through the same core as the window.

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/calculation.h"
#include "coverage/coverage_survey.h"
#include "coverage/coverage_text.h"
#include "qt/locale_format.h"
#include "qt/plan_export.h"
#include "qt/qimage_canvas.h"

namespace {

constexpr int kExitLayout = 0;
constexpr int kExitMessage = 1;
constexpr int kExitNotANumber = 2;
constexpr int kExitUnwritable = 3;
constexpr int kExitUsage = 64;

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
  --plan FILE    записать план помещения (918 × 616) в файл; вид файла — по
                 расширению: .png (растр), .svg или .pdf (векторный чертёж)
  --report FILE  записать отчёт (исходные данные, результат, план, таблица)
                 в файл PDF формата A4
  --table FILE   записать таблицу координат в файл CSV (UTF-8, разделитель
                 списка по языковым настройкам: «;» при десятичной запятой)
  --check        проверить покрытие рассчитанного расположения: наименьший
                 уровень и где он, доля площади ниже требуемого уровня
                 (шум + 15 дБ), наибольший уровень и где он; выводится после
                 обычного вывода (в json — поле "check")
  --batch        читать наборы данных из стандартного ввода, по одному на строку:
                 семь полей через табуляцию (длина, ширина, высота, шум,
                 давление 0°, давление 90°, ceiling|wall); на каждую строку
                 выводится один объект JSON
  --help         эта справка

Вывод text: первая строка — строка состояния, затем по строке на оповещатель:
номер, X и Y через табуляцию.
Вывод json: {"status": …, "rows": [[номер, X, Y], …], "code": …, "error": …},
с --check ещё "check": {"required", "weakest", "shareBelow", "loudest"} или null,
если расположение не рассчитано.

Файлы записываются целиком или не записываются вовсе: запись идёт во временный
файл рядом, который заменяет прежний только по окончании. Если текст поля не
является числом, файлы не записываются.

Код завершения: 0 — расположение рассчитано; 1 — расчёт закончился сообщением;
2 — текст поля не является числом; 3 — файл не удалось записать;
64 — неверный вызов.
)";

struct Options {
    sp::Inputs inputs;
    bool json = false;
    bool batch = false;
    bool check = false;
    std::optional<std::string> plan;
    std::optional<std::string> report;
    std::optional<std::string> table;
};

std::optional<sp::Mounting> parseMounting(std::string_view text) {
    if (text == "ceiling") {
        return sp::Mounting::Ceiling;
    }
    if (text == "wall") {
        return sp::Mounting::Wall;
    }
    return std::nullopt;
}

int usageError(const std::string& what) {
    std::cerr << "sounderplan-cli: " << what << "\nПодробнее: sounderplan-cli --help\n";
    return kExitUsage;
}

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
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

std::string jsonResult(const sp::Calculation& calc, const sp::RunOutcome& outcome, bool check) {
    std::string out = "{\"status\": " + jsonString(calc.status()) + ", \"rows\": [";
    const sp::ResultTable& tab = calc.table();
    for (int row = 1; row < tab.rowCount(); ++row) {
        if (row > 1) {
            out += ", ";
        }
        out += "[" + jsonString(tab.cell(0, row)) + ", " + jsonString(tab.cell(1, row)) + ", " +
               jsonString(tab.cell(2, row)) + "]";
    }
    out += "], \"code\": " + std::to_string(exitCode(outcome)) + ", \"error\": ";
    out += outcome.kind == sp::RunOutcome::Kind::ConversionError ? jsonString(outcome.error)
                                                                 : std::string("null");
    if (check) {
        const auto survey = sp::surveyCoverage(calc);
        out += ", \"check\": " + (survey ? sp::surveyJson(*survey) : std::string("null"));
    }
    return out + "}";
}

void printText(const sp::Calculation& calc, bool check) {
    std::string out = calc.status() + "\n";
    const sp::ResultTable& tab = calc.table();
    for (int row = 1; row < tab.rowCount(); ++row) {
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
    std::fwrite(out.data(), 1, out.size(), stdout);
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

int runBatch(const sp::NumberFormat& format, bool check) {
    sp::NullCanvas canvas(sp::kPlanWidth, sp::kPlanHeight);
    sp::Calculation calc(format, canvas);
    calc.setHeader();
    int code = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto fields = splitTabs(line);
        const auto mounting = fields.size() == 7 ? parseMounting(fields[6]) : std::nullopt;
        if (!mounting) {
            const std::string error =
                "строка должна содержать семь полей через табуляцию, последнее — ceiling или wall";
            std::cout << "{\"status\": null, \"rows\": [], \"code\": " << kExitUsage
                      << ", \"error\": " << jsonString(error) << "}\n";
            code = kExitUsage;
            continue;
        }
        const sp::Inputs in{fields[0], fields[1], fields[2], fields[3],
                            fields[4], fields[5], *mounting};
        const sp::RunOutcome outcome = calc.Raschet(in);
        std::cout << jsonResult(calc, outcome, check) << '\n';
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.erase(eq);
        }
        if (name == "--help" || name == "-h") {
            std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
            return 0;
        }
        if (name == "--batch") {
            opt.batch = true;
            continue;
        }
        if (name == "--check") {
            opt.check = true;
            continue;
        }
        std::string* field = nullptr;
        std::optional<std::string>* file = nullptr;
        if (name == "--length") {
            field = &opt.inputs.length;
        } else if (name == "--width") {
            field = &opt.inputs.width;
        } else if (name == "--height") {
            field = &opt.inputs.height;
        } else if (name == "--noise") {
            field = &opt.inputs.noise;
        } else if (name == "--level0") {
            field = &opt.inputs.level0;
        } else if (name == "--level90") {
            field = &opt.inputs.level90;
        } else if (name == "--plan") {
            file = &opt.plan;
        } else if (name == "--report") {
            file = &opt.report;
        } else if (name == "--table") {
            file = &opt.table;
        } else if (name != "--mounting" && name != "--format") {
            return usageError("неизвестный параметр «" + name + "»");
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                return usageError("у параметра «" + name + "» нет значения");
            }
            value = args[++i];
        }
        if (field) {
            *field = *value;
        } else if (file) {
            if (value->empty()) {
                return usageError("у параметра «" + name + "» пустое имя файла");
            }
            *file = *value;
        } else if (name == "--mounting") {
            const auto m = parseMounting(*value);
            if (!m) {
                return usageError("--mounting принимает ceiling или wall");
            }
            opt.inputs.mounting = *m;
        } else if (name == "--format") {
            if (*value != "text" && *value != "json") {
                return usageError("--format принимает text или json");
            }
            opt.json = *value == "json";
        }
    }
    if (opt.plan && !sp::planFormatOf(QString::fromStdString(*opt.plan))) {
        return usageError("вид плана задаётся расширением файла: .png, .svg или .pdf");
    }
    if (opt.batch && (opt.plan || opt.report || opt.table)) {
        return usageError("--batch не записывает файлы");
    }

    const sp::NumberFormat format = sp::systemNumberFormat();
    if (opt.batch) {
        return runBatch(format, opt.check);
    }

    // The plan and the report need fonts, so a GUI application object
    // without a display; a table alone needs only Qt's Russian reasons when a
    // file cannot be written.
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<sp::Canvas> canvas;
    static int qtArgc = 1;
    static char qtName[] = "sounderplan-cli";
    static char* qtArgv[] = {qtName, nullptr};
    if (opt.plan || opt.report) {
        // Qt's remarks on its surroundings (no runtime folder, no display)
        // are no business of a script; only its errors get through.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg) {
                std::cerr << "sounderplan-cli: " << text.toStdString() << '\n';
            }
        });
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
        canvas = std::make_unique<sp::QImageCanvas>(sp::kPlanWidth, sp::kPlanHeight);
    } else {
        if (opt.table) {
            app = std::make_unique<QCoreApplication>(qtArgc, qtArgv);
        }
        canvas = std::make_unique<sp::NullCanvas>(sp::kPlanWidth, sp::kPlanHeight);
    }
    if (app) {
        sp::installRussianTranslations();
    }

    sp::Calculation calc(format, *canvas);
    calc.setHeader();
    const sp::RunOutcome outcome = calc.Raschet(opt.inputs);

    if (outcome.kind == sp::RunOutcome::Kind::ConversionError) {
        std::cerr << outcome.error << '\n';
    }
    if (opt.json) {
        std::cout << jsonResult(calc, outcome, opt.check) << '\n';
    } else {
        printText(calc, opt.check);
    }
    std::cout.flush();

    if (outcome.kind == sp::RunOutcome::Kind::ConversionError) {
        if (opt.plan || opt.report || opt.table) {
            std::cerr << "sounderplan-cli: расчёт не выполнен, файлы не записаны\n";
        }
        return kExitNotANumber;
    }
    bool written = true;
    const auto save = [&](const std::string& path, const QByteArray& bytes) {
        if (const auto error = sp::writeFileAtomically(QString::fromStdString(path), bytes)) {
            std::cerr << "sounderplan-cli: " << error->toStdString() << '\n';
            written = false;
        }
    };
    const sp::PlanSource source{opt.inputs, calc};
    if (opt.plan) {
        switch (*sp::planFormatOf(QString::fromStdString(*opt.plan))) {
            case sp::PlanFormat::Png:
                save(*opt.plan,
                     sp::planPng(calc.drawn() ? static_cast<sp::QImageCanvas&>(*canvas).image()
                                              : QImage()));
                break;
            case sp::PlanFormat::Svg:
                save(*opt.plan, sp::planSvg(source));
                break;
            case sp::PlanFormat::Pdf:
                save(*opt.plan, sp::planPdf(source));
                break;
        }
    }
    if (opt.report) {
        save(*opt.report, sp::reportPdf(source, QDate::currentDate()));
    }
    if (opt.table) {
        save(*opt.table, sp::tableCsvFile(calc));
    }
    return written ? exitCode(outcome) : kExitUnwritable;
}
