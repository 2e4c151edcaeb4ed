#include "Project1.h"

#include "ProgramStyles.h"
#include "Unit1.h"
#include "Unit2.h"
#include "remote/CommandLine.h"

using namespace platform;

int Project1() {
    CreateProgram();
    return RunProgram();
}

int Project1Picking(TextSource source) {
    CreateProgram();
    Application->SetShowMainFormAtRun(false);
    Form1->Sakla1->Click();
    const remote::Picked picked = Form1->OpenPicker(source);
    if (picked == remote::Picked::NoText)
        return remote::AnswerPicked(picked, source == TextSource::Selection
                                                ? remote::SelectionSource
                                                : remote::ClipboardSource);
    return RunProgram();
}

void CreateProgram() {
    Application->Initialize();
    Application->SetTitle("Korvel Vado Duvo");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    // The user's files that could not be read, said once the window can own the error box.
    SayStyleErrors();
    // The shortcut keys dialog is made when it is first opened.
}

int RunProgram() {
    Application->Run();
    return 0;
}
