// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "drawing/canvas.h"

namespace sp::testing_support {

// Counts the drawing calls since the last reset, remembering nothing else,
// so that runs of a hundred thousand sounders stay cheap to check.
class CountingCanvas : public Canvas {
public:
    CountingCanvas(int width, int height) : width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    void reset() override { calls_ = 0; }
    void setPenColor(Rgb) override { ++calls_; }
    void setBrushColor(Rgb) override { ++calls_; }
    void setBrushClear() override { ++calls_; }
    void moveTo(int, int) override { ++calls_; }
    void lineTo(int, int) override { ++calls_; }
    void rectangle(int, int, int, int) override { ++calls_; }
    void ellipse(int, int, int, int) override { ++calls_; }
    void textOut(int, int, std::string_view) override { ++calls_; }

    std::size_t calls() const { return calls_; }

private:
    int width_;
    int height_;
    std::size_t calls_ = 0;
};

}  // namespace sp::testing_support
