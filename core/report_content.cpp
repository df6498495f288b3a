// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calculation.h"

#include "model/table_text.h"

namespace sp {

ReportContent reportContent(const Inputs& in, const Calculation& calc) {
    ReportContent report;
    report.title = "Расчёт количества и размещения оповещателей";
    report.inputs = {
        {"Длина помещения, м", in.length},
        {"Ширина помещения, м", in.width},
        {"Высота подвеса оповещателя, м", in.height},
        {"Уровень шума в помещении, дБ", in.noise},
        {"Звуковое давление, дБ (1м, 0°)", in.level0},
        {"Звуковое давление, дБ (1м, 90°)", in.level90},
        {"Размещение", in.mounting == Mounting::Ceiling ? "Потолочное" : "Настенное"},
    };
    report.status = calc.status();
    report.hasPlan = calc.drawn();
    const ResultTable& tab = calc.table();
    report.columnTitles = {std::string(kNumberColumnTitle), tab.cell(1, 0), tab.cell(2, 0)};
    return report;
}

}  // namespace sp
