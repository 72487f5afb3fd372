#include "app/VocataApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    CVocataApp vocata;
    return vocata.Run();
}
