#pragma once

#include "gui/GuiApplication.h"

#include <QApplication>

// The one Qt application of the host tests, on the offscreen platform, made
// by the first test that needs widgets and kept to the end.
inline QApplication& QtTestApplication()
{
   static std::unique_ptr<QApplication> application = corvane_host::CreateApplication( true );
   return *application;
}
