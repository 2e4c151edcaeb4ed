#include "Fixture.h"

#include "ProgramStyles.h"
#include "Project1.h"
#include "textconv/Cp1254.h"

#include <cstdlib>
#include <filesystem>

using namespace platform;

PlatformTest::PlatformTest() {
    // The program writes the user's configuration (its autostart entry): never the real one.
    char dir[] = "/tmp/vadoduvo-config.XXXXXX";
    if (mkdtemp(dir))
        FConfigHome = dir;
    setenv("XDG_CONFIG_HOME", FConfigHome.c_str(), 1);
    // The styles load anew, from this configuration.
    SetStyleLoader(nullptr);
    RegisterProgramResources();
    backend.SetScreenSize(1024, 768);
    InitPlatform(backend);
}

PlatformTest::~PlatformTest() {
    DonePlatform();
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(FConfigHome, ignored);
}

void PlatformTest::Pump() {
    while (backend.Pending())
        Application->HandleMessage();
}

// The program as it starts, up to its message loop, which the tests run step by step.
ProgramTest::ProgramTest() {
    CreateProgram();
    Application->ShowMainForm();
}

void ProgramTest::ClickAt(int x, int y, TMouseButton button) {
    TPoint p = At(x, y);
    backend.Click(p.X, p.Y, button);
    Pump();
}

std::string Cp1254(const std::string& utf8) {
    auto bytes = textconv::Utf8ToCp1254(utf8);
    EXPECT_TRUE(bytes.has_value()) << utf8;
    return bytes.value_or("");
}
