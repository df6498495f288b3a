#pragma once

#include <string>
#include <vector>

#include "app/calculation.h"

namespace sp {

// What a printed report says, in the words of the window: the inputs as the
// user typed them, the status line and the table. How it is laid out on paper
// is the printing side's business.
struct ReportContent {
    struct Field {
        std::string label;
        std::string value;
    };

    std::string title;
    std::vector<Field> inputs;  // the six fields and the mounting
    std::string status;
    bool hasPlan = false;  // whether the run drew a plan
    // Table columns: the header of the number column is named here, since the
    // window leaves it blank.
    std::vector<std::string> columnTitles;
};

ReportContent reportContent(const Inputs& inputs, const Calculation& calc);

}  // namespace sp
