// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calculation.h"

#include "core/room_fields.h"
#include "model/table_text.h"

namespace sp {

// Gathers a run into plain texts, walking kRoomFields for the inputs and taking the status, header
// cells and sides from calc, so in must be what calc ran on.
ReportContent reportContent(const Inputs& in, const Calculation& calc) {
    ReportContent report;
    report.title = "Расчёт количества и размещения оповещателей";
    for (const RoomField& field : kRoomFields) {
        report.inputs.push_back({std::string(field.label), in.*field.text});
    }
    report.inputs.push_back({std::string(kMountingLabel), mountingText(in.mounting)});
    report.status = calc.status();
    report.hasPlan = calc.drawn();
    const ResultTable& tab = calc.table();
    // cell takes the column before the row; row 0 is the header.
    report.columnTitles = {std::string(kNumberColumnTitle), tab.cell(1, 0), tab.cell(2, 0)};
    // A run stopped by a failed check has not written its sides into the state, so they are read
    // only with a plan.
    if (report.hasPlan) {
        const CalcState& st = calc.state();
        const NumberFormat& format = calc.numberFormat();
        report.axesNote =
            "Начало координат — угол, показанный на плане слева вверху; "
            "X — вдоль большей стороны (" +
            formatReal(st.a, format) + " м), Y — вдоль меньшей (" + formatReal(st.b, format) +
            " м).";
    }
    return report;
}

}  // namespace sp
