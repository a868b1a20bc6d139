#pragma once

#include "gui/GuiApplication.h"

#include <QApplication>

// The one Qt application of the host tests, on the offscreen platform, made
// by the first test that needs widgets. It is never destroyed: destroyed at
// exit it would outlive Qt's own static objects.
inline QApplication& QtTestApplication()
{
   static QApplication* application = corvane_host::CreateApplication( true ).release();
   return *application;
}
