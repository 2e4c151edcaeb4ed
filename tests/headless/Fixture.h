// A headless program for behaviour tests: the platform on the headless backend with a
// 1024x768 screen, and the two forms created as the program entry creates them.
#pragma once

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "platform/headless/HeadlessBackend.h"

#include <gtest/gtest.h>
#include <string>

class PlatformTest : public ::testing::Test {
protected:
    PlatformTest();
    ~PlatformTest() override;

    // Dispatches every queued event, with the idle step after each, as the message loop does.
    void Pump();

    platform::headless::HeadlessBackend backend;
    std::string FConfigHome; // XDG_CONFIG_HOME of the test, removed at its end
};

class ProgramTest : public PlatformTest {
protected:
    ProgramTest();

    // Client point (x, y) of the main window on the screen.
    platform::TPoint At(int x, int y) const { return {Form1->Left() + x, Form1->Top() + y}; }
    void ClickAt(int x, int y, platform::TMouseButton button = platform::TMouseButton::mbLeft);
    platform::HWND MainWindow() const { return Form1->Handle(); }

    // Finds a component of Form1 by name, failing the test when it is missing.
    template <class T> T* Find(const std::string& name) {
        auto* c = dynamic_cast<T*>(Form1->FindComponent(name));
        EXPECT_NE(c, nullptr) << "no component " << name;
        return c;
    }
};

// UTF-8 to Windows-1254 bytes, for checks that count bytes of that code page (hint lengths).
std::string Cp1254(const std::string& utf8);
