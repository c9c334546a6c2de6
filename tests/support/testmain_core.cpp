/*
 * Runs the registered test classes with just a QCoreApplication in place.
 */
#include "testregistry.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return testing::runRegisteredTests(argc, argv);
}
