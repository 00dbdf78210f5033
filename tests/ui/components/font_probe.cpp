// Registers the module's fonts in a fresh process (registration happens once per process) and exits
// 0 when every font loaded. The console lines go to Qt's default message handler, on stderr.
#include "components/Fonts.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return ekyc::Fonts::registerAll() ? 0 : 1;
}
