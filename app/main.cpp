#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include "app/tform3.h"
#include "app/visual_style.h"
#include "qt/locale_format.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/sounderplan.png")));
    sp::loadInterfaceFonts();
    sp::installRussianTranslations();

    const QString style = QString::fromLatin1(sp::kVisualStyleName);
    if (!sp::applyVisualStyle(app, style)) {
        QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), sp::styleNotFoundText(style));
    }

    sp::TForm3 Form3(sp::systemNumberFormat());
    Form3.show();
    return QApplication::exec();
}
