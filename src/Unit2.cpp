/*
 * Fills the memory labels when FormCreate runs and takes Close out of the window's system menu.
 */
#include "Unit2.h"

#include "platform/MemoryStatus.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"

using namespace platform;

TForm2* Form2 = nullptr;

namespace {
constexpr const char* TotalPattern = "#,###\" KB\"";
// Exactly 1/1024: 1048576 bytes give 1024.
constexpr double BytesToKB = 0.0009765625;
} // namespace

TForm2::TForm2(TComponent* AOwner) : TForm(AOwner) {
    LoadLayout();
}

void TForm2::FormCreate(TObject*) {
    MEMORYSTATUS ms;
    GlobalMemoryStatus(&ms);
    Label3->SetCaption(FormatFloat(TotalPattern, static_cast<double>(ms.dwTotalPhys) * BytesToKB));
    Label4->SetCaption(Format("%d %%", {ms.dwMemoryLoad}));
    // The upper labels repeat the lower ones' text, or the etched pairs would not match.
    Label7->SetCaption(FormatFloat(TotalPattern, static_cast<double>(ms.dwTotalPhys) * BytesToKB));
    Label8->SetCaption(Format("%d %%", {ms.dwMemoryLoad}));
    DeleteMenu(GetSystemMenu(Handle(), false), SC_CLOSE, MF_BYCOMMAND);
}
