// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the exchange layer makes an XLSX workbook with libxlsxwriter, for the
// workbooks of one room and of a project alike.

#include <functional>

#include "project/bounded_file.h"

struct lxw_workbook;

namespace sp {

// A workbook that fill writes its sheets into, as bytes. libxlsxwriter writes
// to a named file only: a scratch file of our own in the temporary folder,
// read back and removed. It prints numbers with the C library, in the thread's
// locale, which under a Russian desktop would write "1,36" where the format
// wants "1.36": the thread takes the C locale while the workbook is made.
// Nothing but the reason, in Russian, when the workbook cannot be made: it
// follows "could not save the file …:".
FileBytes makeXlsx(const std::function<void(lxw_workbook*)>& fill);

}  // namespace sp
