#pragma once
// Registry of the Qt Test classes of this binary. Each test file ends with
// PELLOMAR_UI_TEST(Class); main() runs the one named on the command line, or all.
#include <QObject>

#include <functional>
#include <memory>

using UiTestFactory = std::function<std::unique_ptr<QObject>()>;
int RegisterUiTest(const char* name, UiTestFactory factory);

#define PELLOMAR_UI_TEST(Class) \
    static const int Class##Registered = RegisterUiTest(#Class, [] { return std::make_unique<Class>(); })
