// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/project.h"

namespace sp::testing_support {

// A project's details with every field said, for title blocks.
inline ProjectDetails schoolDetails() {
    ProjectDetails details;
    details.object = "Школа № 5";
    details.address = "ул. Ленина, 1";
    details.organisation = "ООО «Сигнал»";
    details.designer = "Иванов";
    details.checker = "Петров";
    details.code = "24-017-СО";
    details.stage = "Р";
    return details;
}

}  // namespace sp::testing_support
