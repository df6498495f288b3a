// Placeholder until the window is built.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("SounderPlan"));
    label.show();
    return app.exec();
}
