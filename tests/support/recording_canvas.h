// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "drawing/canvas.h"

namespace sp {

// A canvas that remembers every call, for tests and for counting work.
class RecordingCanvas : public Canvas {
public:
    enum class Op { PenColor, BrushColor, BrushClear, MoveTo, LineTo, Rectangle, Ellipse, TextOut };

    struct Call {
        Op op;
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        Rgb color{};
        std::string text{};
        // The pen and brush in force when the call was made.
        Rgb pen{};
        bool brushSolid = false;
        Rgb brush{};
    };

    RecordingCanvas(int width, int height) : width_(width), height_(height) {}

    int width() const override { return width_; }
    int height() const override { return height_; }

    void reset() override;
    void setPenColor(Rgb color) override;
    void setBrushColor(Rgb color) override;
    void setBrushClear() override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void textOut(int x, int y, std::string_view utf8) override;

    const std::vector<Call>& calls() const { return calls_; }
    // The calls of one kind, in order.
    std::vector<Call> callsOf(Op op) const;
    int resets() const { return resets_; }

private:
    void record(Call call);

    int width_;
    int height_;
    std::vector<Call> calls_;
    int resets_ = 0;
    Rgb pen_ = kBlack;
    bool brushSolid_ = true;
    Rgb brush_ = kWhite;
};

}  // namespace sp
