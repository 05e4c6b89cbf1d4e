// The yardstick for start-up time: the least a Qt Widgets program does to
// show one empty dialog (with the argument "text": one line of text in it,
// which starts Qt's font system). Writes a line to descriptor 3 once it is
// shown, as the reader's transcript does.
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <cstring>

int main(int argc, char** argv) {
    bool text = argc > 1 && std::strcmp(argv[1], "text") == 0;
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.resize(405, 271);
    if (text) (new QLabel(QStringLiteral("Welcome to this issue..."), &dialog))->move(8, 8);
    dialog.show();
    static const char line[] = "{\"ev\":\"dialog\"}\n";
    if (::write(3, line, sizeof line - 1) < 0) return 1;
    return app.exec();
}
