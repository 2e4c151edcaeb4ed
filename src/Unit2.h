// The About dialog: the program's name, programmer, platforms and price, and the machine's
// memory as it was at start-up. Each line of text is an etched pair of labels; Button1 is the
// only way out.
#pragma once

#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/StdCtrls.h"

class TForm2 : public platform::TForm {
public:
    platform::TPanel* Panel1;
    platform::TImage* Image1;
    platform::TLabel* Label1;
    platform::TLabel* Label2;
    platform::TLabel* Label3;
    platform::TLabel* Label4;
    platform::TLabel* Label5;
    platform::TLabel* Label6;
    platform::TLabel* Label7;
    platform::TLabel* Label8;
    platform::TLabel* Label9;
    platform::TLabel* Label10;
    platform::TLabel* Label11;
    platform::TLabel* Label12;
    platform::TImage* Image2;
    platform::TLabel* Label13;
    platform::TLabel* Label14;
    platform::TLabel* Label15;
    platform::TLabel* Label16;
    platform::TBevel* Bevel1;
    platform::TPanel* Panel2;
    platform::TButton* Button1;

    void FormCreate(platform::TObject* Sender);

    explicit TForm2(platform::TComponent* AOwner);

private:
    void LoadLayout();
};

extern TForm2* Form2;
