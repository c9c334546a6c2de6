// Compiled as logic code by the test that proves the guard: it must fail.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
