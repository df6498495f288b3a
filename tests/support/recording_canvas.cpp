// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/recording_canvas.h"

namespace sp {

// Turns drawing calls into a list of Call entries, in order, so that a test can compare what was
// drawn. The setters also keep the current pen and brush, and record stamps these on each entry. A
// reset is counted but not listed: it empties the list and goes back to a black pen and a solid
// white brush.
void RecordingCanvas::reset() {
    calls_.clear();
    ++resets_;
    pen_ = kBlack;
    brushSolid_ = true;
    brush_ = kWhite;
}

// Overwrites any pen or brush in the entry, so a setter must change the members before it records.
void RecordingCanvas::record(Call call) {
    call.pen = pen_;
    call.brushSolid = brushSolid_;
    call.brush = brush_;
    calls_.push_back(std::move(call));
}

void RecordingCanvas::setPenColor(Rgb color) {
    pen_ = color;
    record({.op = Op::PenColor, .color = color});
}

void RecordingCanvas::setBrushColor(Rgb color) {
    brushSolid_ = true;
    brush_ = color;
    record({.op = Op::BrushColor, .color = color});
}

// brush_ keeps its last colour, so brush in later entries means something only while brushSolid is
// true.
void RecordingCanvas::setBrushClear() {
    brushSolid_ = false;
    record({.op = Op::BrushClear});
}

void RecordingCanvas::moveTo(int x, int y) {
    record({.op = Op::MoveTo, .x1 = x, .y1 = y});
}
void RecordingCanvas::lineTo(int x, int y) {
    record({.op = Op::LineTo, .x1 = x, .y1 = y});
}

void RecordingCanvas::rectangle(int x1, int y1, int x2, int y2) {
    record({.op = Op::Rectangle, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2});
}

void RecordingCanvas::ellipse(int x1, int y1, int x2, int y2) {
    record({.op = Op::Ellipse, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2});
}

// Copies the text, since the view's buffer may be gone when the test reads the entry.
void RecordingCanvas::textOut(int x, int y, std::string_view utf8) {
    record({.op = Op::TextOut, .x1 = x, .y1 = y, .text = std::string(utf8)});
}

std::vector<RecordingCanvas::Call> RecordingCanvas::callsOf(Op op) const {
    std::vector<Call> out;
    for (const auto& c : calls_) {
        if (c.op == op) {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace sp
