/*
 * Asks Qt for the system locale's decimal separator and falls back to a comma when that is empty.
 */
#include "app/locale_format.h"

#include <QLocale>

namespace sp {

NumberFormat systemNumberFormat() {
    const QString separator = QLocale::system().decimalPoint();
    return NumberFormat{separator.isEmpty() ? std::string(",") : separator.toStdString()};
}

}  // namespace sp
